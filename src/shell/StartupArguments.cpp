/*
 * Sets up the window program's command line and turns its positional arguments into files to add.
 * Names that exist on disk go through FilesToAdd, and names that exist as nothing go to the
 * optional missing list.
 */
#include "shell/StartupArguments.h"

#include "shell/FileDrop.h"

#include <QCommandLineParser>
#include <QFileInfo>

void SetUpStartupParser(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Converts video files into other formats."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("Video files or folders of video files to add to the list."),
                                 QStringLiteral("[FILE...]"));
}

QStringList StartupFiles(const QCommandLineParser& parser, QStringList* missing)
{
    QStringList existing;
    for (const QString& argument : parser.positionalArguments()) {
        // Only existence is tested here, so a folder passes as well as a file. With a null missing
        // list, absent names are dropped without a trace.
        if (QFileInfo::exists(argument)) existing << argument;
        else if (missing) *missing << argument;
    }
    return FilesToAdd(existing);
}
