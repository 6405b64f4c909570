#pragma once

#include <functional>
#include <string>

// The FFmpeg libraries write their own log lines ("[aac @ 0x...] Qavg: ...")
// straight to standard error unless told otherwise. These route them.

// How much of the log to pass on, least first.
enum class LibraryLogDetail { Errors, Warnings, Info, Verbose };

// One whole log line of the libraries, without its line break.
using LibraryLogSink = std::function<void(const std::string& line)>;

// Lines up to detail go to sink, which may be called from any thread (one
// call at a time); an empty sink drops every line.
void RouteLibraryLog(LibraryLogSink sink, LibraryLogDetail detail);
// Drops every line.
void SilenceLibraryLog();
// Writes lines up to detail to standard error.
void ShowLibraryLog(LibraryLogDetail detail);
