/*
 * Routes the FFmpeg libraries' log output to a replaceable sink through a single process-wide
 * callback. One static Route holds the sink and the highest level passed on, under a mutex;
 * SetRoute replaces both and installs Callback. Callback filters by level, formats each piece,
 * gathers pieces per thread until a line break, then calls the sink under the mutex, so sink calls
 * never overlap.
 */
#include "media/LibraryLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

struct Route {
    std::mutex mutex;
    LibraryLogSink sink;
    int maxLevel = AV_LOG_QUIET;
};

Route& TheRoute()
{
    static Route route;
    return route;
}

// A library may write one line in several calls; each thread gathers its
// own pieces until the line break.
thread_local std::string pendingLine;
// av_log_format_line2 updates this flag, so the piece after a line break gets the context prefix
// again.
thread_local int printPrefix = 1;

void Callback(void* avcl, int level, const char* format, va_list args)
{
    Route& route = TheRoute();
    {
        std::lock_guard lock(route.mutex);
        // The lock is released before formatting so that other threads are not held up.
        if (!route.sink || level > route.maxLevel) return;
    }
    char piece[1024];
    va_list copy;
    // The copy leaves the caller's argument list untouched for any later use.
    va_copy(copy, args);
    // A piece longer than the 1024-byte buffer is cut short.
    av_log_format_line2(avcl, level, format, copy, piece, int(sizeof piece), &printPrefix);
    va_end(copy);
    pendingLine += piece;
    if (pendingLine.empty() || pendingLine.back() != '\n') return;
    pendingLine.pop_back();
    std::lock_guard lock(route.mutex);
    // The sink is checked again, since it may have been removed after the first check.
    if (route.sink) route.sink(pendingLine);
    pendingLine.clear();
}

int LevelOf(LibraryLogDetail detail)
{
    switch (detail) {
    case LibraryLogDetail::Errors: return AV_LOG_ERROR;
    case LibraryLogDetail::Warnings: return AV_LOG_WARNING;
    case LibraryLogDetail::Info: return AV_LOG_INFO;
    case LibraryLogDetail::Verbose: return AV_LOG_VERBOSE;
    }
    // Reached only by a value outside the enum.
    return AV_LOG_INFO;
}

void SetRoute(LibraryLogSink sink, int maxLevel)
{
    Route& route = TheRoute();
    const bool any = bool(sink);
    {
        std::lock_guard lock(route.mutex);
        route.sink = std::move(sink);
        route.maxLevel = maxLevel;
    }
    // The libraries skip building lines above their own level.
    av_log_set_level(any ? maxLevel : AV_LOG_QUIET);
    // Installed even when silencing; Callback then drops every line because the sink is empty.
    av_log_set_callback(Callback);
}

} // namespace

void RouteLibraryLog(LibraryLogSink sink, LibraryLogDetail detail) { SetRoute(std::move(sink), LevelOf(detail)); }

void SilenceLibraryLog() { SetRoute(nullptr, AV_LOG_QUIET); }

void ShowLibraryLog(LibraryLogDetail detail)
{
    RouteLibraryLog([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }, detail);
}
