#pragma once

#include <QString>

#include <cstdio>

// Writes text in the local encoding and flushes at once, so that lines of
// standard output and standard error keep their order in a shared log.
void PrintTo(std::FILE* stream, const QString& text);

// What goes to standard error: the progress line a terminal redraws in
// place, and whole lines that must not land in the middle of it.
class Console {
public:
    explicit Console(bool quiet);

    bool Quiet() const { return quiet_; }
    // True when standard error is a terminal.
    bool Terminal() const { return terminal_; }
    // Columns a progress line may take without wrapping.
    int Width() const;

    void Line(const QString& text);
    // "varnel-cli: " + text.
    void Error(const QString& text);
    void Progress(const QString& line);
    // The last drawing of a progress line, which then stays.
    void EndProgress(const QString& line);
    void ClearProgress();

private:
    bool quiet_;
    bool terminal_;
    bool progressShown_ = false;
};
