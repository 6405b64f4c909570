#pragma once

#include <QStringList>

class QCommandLineParser;

// The window program's command line: help, version and the files or folders
// to put on the list.
void SetUpStartupParser(QCommandLineParser& parser);

// The files to add for the parsed command line, folders as the video files
// inside them; names that exist as nothing are put in missing.
QStringList StartupFiles(const QCommandLineParser& parser, QStringList* missing = nullptr);
