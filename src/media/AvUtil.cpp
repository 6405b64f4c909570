/*
 * Turns FFmpeg error codes and printf formats into std::string, and converts text by the
 * FileNameBytes rule.
 */
#include "media/AvUtil.h"

#include "media/FileNameBytes.h"

#include <cstdarg>
#include <cstdio>

std::string AvErrorText(int errnum)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(errnum, buf, sizeof buf);
    return buf;
}

std::string Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    // The length is measured on a copy because one vsnprintf uses up a va_list. The size + 1
    // counts the terminator the string has room for.
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    va_end(args);
    return out;
}

std::string ToFfmpegPath(const QString& path) { return FileNameBytes(path).toStdString(); }

std::string EngineText(const QString& text) { return FileNameBytes(text).toStdString(); }

QString FromEngineText(const std::string& text) { return FileNameFromBytes(QByteArray::fromStdString(text)); }
