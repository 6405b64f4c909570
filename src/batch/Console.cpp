/*
 * Writes the batch program's messages to standard error and keeps the progress line a terminal
 * redraws apart from whole lines. Progress returns to the line's start, writes over it and erases
 * what the old drawing left. progressShown_ records that a drawing is on screen, so Line wipes it
 * first and EndProgress ends it with a line break so that it stays.
 */
#include "batch/Console.h"

#include "media/FileNameBytes.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Return to the line's start / erase to its end.
const QString kReturn = QStringLiteral("\r");
const QString kEraseRest = QStringLiteral("\x1b[K");

} // namespace

void PrintTo(std::FILE* stream, const QString& text)
{
    // File names go out as the bytes they came in as.
    std::fputs(FileNameBytes(text).constData(), stream);
    std::fflush(stream);
}

Console::Console(bool quiet) : quiet_(quiet), terminal_(::isatty(STDERR_FILENO) == 1) {}

int Console::Width() const
{
    winsize size{};
    // An 80-column terminal gives 79. When the size cannot be read, for instance because standard
    // error is not a terminal, 79 is used.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col - 1;
    return 79;
}

void Console::Line(const QString& text)
{
    ClearProgress();
    PrintTo(stderr, text + QLatin1Char('\n'));
}

void Console::Error(const QString& text) { Line(QStringLiteral("varnel-cli: ") + text); }

void Console::Progress(const QString& line)
{
    PrintTo(stderr, kReturn + line + kEraseRest);
    progressShown_ = true;
}

void Console::EndProgress(const QString& line)
{
    PrintTo(stderr, kReturn + line + kEraseRest + QLatin1Char('\n'));
    progressShown_ = false;
}

void Console::ClearProgress()
{
    // Nothing is written when no progress drawing is on screen, so calling Line repeatedly adds no
    // stray returns.
    if (!progressShown_) return;
    PrintTo(stderr, kReturn + kEraseRest);
    progressShown_ = false;
}
