/*
 * Picks destination paths for converted files. UsableOutputFolder settles the folder, falling back
 * to the default and storing it. A DestinationNamer then adds "_(new)" or "_(new_N)" until the
 * name is free both on disk and among the names that namer has already handed out. DestinationName
 * uses a fresh namer for each call. PlannedDestinations shares one namer across a list and never
 * touches the folder.
 */
#include "shell/DestinationNames.h"

#include "media/FileNameBytes.h"
#include "platform/Dialogs.h"
#include "platform/SystemFolders.h"
#include "shell/Settings.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

QString UsableOutputFolder(ConverterSettings& settings, Dialogs& dialogs, QWidget* parent)
{
    QString folder = settings.OutPutDir();
    // An empty setting goes straight to the fallback, as does a path that is neither a folder nor
    // creatable. mkpath also creates the missing parents.
    if (!folder.isEmpty() && (QFileInfo(folder).isDir() || QDir().mkpath(folder))) return folder;
    const QString fallback = DefaultOutputFolder();
    dialogs.Message(parent,
                    QStringLiteral("Cannot create output directory:") + folder +
                        QStringLiteral(".It will create default directory ") + fallback + QStringLiteral("!"),
                    QStringLiteral("Warning"), MessageIcon::Warning);
    QDir().mkpath(fallback);
    // Storing the fallback means that once it exists, later calls return it without showing the
    // message again.
    settings.SetOutPutDir(fallback);
    return fallback;
}

bool DestinationNamer::IsTaken(const QString& path) const
{
    // lstat: a link to nothing takes the name as well. The name goes as
    // bytes, so a source named in another encoding is checked as itself.
    struct stat status {};
    return handedOut_.contains(path) || ::lstat(FileNameBytes(path).constData(), &status) == 0;
}

QString DestinationNamer::NameInFolder(const QString& sourcePath, const QString& suffix, QString folder)
{
    // Makes sure the folder ends in exactly one separator before the base name is appended.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    // completeBaseName drops only the last extension. For example, source "/in/a.b.flv" in folder
    // "/out" gives base "/out/a.b".
    const QString base = folder + QFileInfo(sourcePath).completeBaseName();
    QString candidate = base + QStringLiteral("_(new)") + suffix;
    // With suffix ".mp4", tries "/out/a.b_(new).mp4", then "_(new_1)", "_(new_2)" and so on, until
    // a candidate is free.
    for (int n = 1; IsTaken(candidate); ++n)
        candidate = base + QStringLiteral("_(new_%1)").arg(n) + suffix;
    // Remembering the result makes a second source with the same base name get "_(new_1)" even
    // though nothing has been written yet.
    handedOut_.insert(candidate);
    return candidate;
}

QString DestinationNamer::Name(const QString& sourcePath, const QString& suffix, ConverterSettings& settings,
                               Dialogs& dialogs, QWidget* parent)
{
    return NameInFolder(sourcePath, suffix, UsableOutputFolder(settings, dialogs, parent));
}

QString DestinationName(const QString& sourcePath, const QString& suffix, ConverterSettings& settings,
                        Dialogs& dialogs, QWidget* parent)
{
    // A fresh namer remembers nothing, so two calls made before either file exists can return the
    // same path.
    DestinationNamer namer;
    return namer.Name(sourcePath, suffix, settings, dialogs, parent);
}

QStringList PlannedDestinations(const QStringList& sources, const QString& suffix, const QString& folder)
{
    // One namer for the whole list keeps duplicate source names apart, in the order the sources
    // are given.
    DestinationNamer namer;
    QStringList names;
    for (const QString& source : sources) names << namer.NameInFolder(source, suffix, folder);
    return names;
}
