/*
 * Finds the folders the program reads from and writes to: the config and documents folders by
 * shell folder id, the default and fallback output folders, and the installed data folder. Each
 * has an environment or home-folder fallback. CanWriteTo and IsOnReadOnlyMedia test a folder on
 * disk for callers choosing where output may go.
 */
#include "platform/SystemFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryFile>

namespace {

QString WithTrailingSlash(QString path)
{
    // An empty path stays empty, so a missing location still reads as none instead of as "/".
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

QString HomeFolder()
{
    // $HOME, when set and not empty, takes precedence over Qt's home path.
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty()) return QString::fromLocal8Bit(home);
    return QDir::homePath();
}

} // namespace

QString SpecialFolderPath(int shellFolderId)
{
    switch (shellFolderId) {
    case kCsidlCommonAppData: {
        // Example: VARNEL_CONFIG_DIR=/tmp/cfg gives "/tmp/cfg/"; with it unset, the result is the
        // config location plus "/varnel/".
        const QByteArray overridden = qgetenv("VARNEL_CONFIG_DIR");
        if (!overridden.isEmpty()) return WithTrailingSlash(QString::fromLocal8Bit(overridden));
        QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (folder.isEmpty()) return QString();
        return WithTrailingSlash(folder + QStringLiteral("/varnel"));
    }
    case kCsidlPersonal:
        return WithTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    default:
        return QString();
    }
}

bool CanWriteTo(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    // QTemporaryFile replaces XXXXXX with a unique part. The probe is removed here by hand, so a
    // failed removal also gives false.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("DAXXXXXX.tmp")));
    probe.setAutoRemove(false);
    if (!probe.open()) return false;
    const QString name = probe.fileName();
    probe.close();
    return QFile::remove(name);
}

QString DefaultOutputFolder()
{
    QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (videos.isEmpty()) videos = HomeFolder() + QStringLiteral("/Videos");
    return QDir::cleanPath(videos + QStringLiteral("/varnel"));
}

QString PerUserOutputFolder()
{
    return QDir::cleanPath(HomeFolder() + QStringLiteral("/varnel"));
}

bool IsOnReadOnlyMedia(const QString& folder)
{
    const QStorageInfo storage(folder);
    // Only iso9660 and udf count. A read-only mount of any other file system, or a path whose
    // storage cannot be found, gives false.
    if (!storage.isValid() || !storage.isReadOnly()) return false;
    const QByteArray type = storage.fileSystemType();
    return type == "iso9660" || type == "udf";
}

QString InstalledDataFolder()
{
    const QString beside =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" VARNEL_DATA_FROM_BINDIR));
    if (QFileInfo::exists(beside + QStringLiteral("/varnelformat.ini"))) return beside;
    const QByteArray fromEnvironment = qgetenv("VARNEL_SOURCE_DATA_DIR");
    if (!fromEnvironment.isEmpty()) return QString::fromLocal8Bit(fromEnvironment);
    return QStringLiteral(VARNEL_SOURCE_DATA_DIR);
}
