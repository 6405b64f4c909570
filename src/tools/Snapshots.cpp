/*
 * Writes preview snapshots to the snapshot folder named in the converter settings. SaveSnapshots
 * first settles on a folder through UsableSnapshotFolder. It then writes the full and small
 * pictures as BMP and JPEG, as the settings ask, each through WritePicture. SnapshotFileNames and
 * SnapshotSavedText build the report of those same files. The overload without settings opens them
 * from the global object's path, or from the default file name when that object is gone.
 */
#include "tools/Snapshots.h"

#include "platform/Dialogs.h"
#include "platform/SystemFolders.h"
#include "shell/AppException.h"
#include "shell/GlobalObject.h"
#include "shell/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>

namespace {

// Writes through a temporary file so that a failed write leaves the previous
// snapshot of that name as it was. Returns the reason of a failure.
QString WritePicture(const QImage& picture, const QString& path, const char* format, int quality)
{
    if (picture.isNull()) return QStringLiteral("there is no picture");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    QImageWriter writer(&file, format);
    // A negative quality leaves the writer's default in place; the BMP entries pass -1.
    if (quality >= 0) writer.setQuality(quality);
    // BMP files are written 24 bits deep, the depth of the pictures themselves.
    const QImage image = picture.convertToFormat(QImage::Format_RGB888);
    // A failed encode discards the temporary file, so nothing of this write reaches the path.
    if (!writer.write(image)) {
        file.cancelWriting();
        return writer.errorString();
    }
    // A full disk shows only when QSaveFile's buffer is flushed; commit()
    // alone would still put the cut-off picture in place.
    if (!file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

} // namespace

QImage SmallSnapshot(const QImage& full, QSize panelSize)
{
    if (full.isNull()) return {};
    // Both sides are forced to the given size, so the picture's shape can change.
    return full.scaled(panelSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString UsableSnapshotFolder(ConverterSettings& settings, Dialogs& dialogs, QWidget* parent)
{
    const QString folder = settings.SnapOutPutDir();
    // An empty or uncreatable folder falls back to the default output folder. That folder is then
    // stored in the settings, so later snapshots start from it.
    if (!folder.isEmpty() && (QFileInfo(folder).isDir() || QDir().mkpath(folder))) return folder;
    const QString fallback = DefaultOutputFolder();
    dialogs.Message(parent,
                    QStringLiteral("Cannot create output directory:") + folder +
                        QStringLiteral(".It will create default directory ") + fallback + QStringLiteral("!"),
                    QStringLiteral("Warning"), MessageIcon::Warning);
    QDir().mkpath(fallback);
    settings.SetSnapOutPutDir(fallback);
    return fallback;
}

std::optional<QString> SaveSnapshots(const QImage& full, const QImage& small, ConverterSettings& settings,
                                     Dialogs& dialogs, QWidget* parent)
{
    const QString folder = UsableSnapshotFolder(settings, dialogs, parent);
    const bool fullSize = settings.SnapFullSize();
    const bool smallSize = settings.SnapSmallSize();
    const bool bmp = settings.SnapBmp();
    const bool jpg = settings.SnapJpg();
    // A stored compression outside 1..100 is pulled into range: 0 writes at 1, and 150 writes at
    // 100.
    const int quality = std::clamp(settings.JpgCmp(), 1, 100);
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');

    const struct {
        bool wanted;
        const QImage& picture;
        const QString& name;
        const char* format;
        int quality;
    } files[] = {
        {fullSize && bmp, full, kSnapshotFullBmp, "BMP", -1},
        {smallSize && bmp, small, kSnapshotSmallBmp, "BMP", -1},
        {fullSize && jpg, full, kSnapshotFullJpg, "JPEG", quality},
        {smallSize && jpg, small, kSnapshotSmallJpg, "JPEG", quality},
    };
    // Files are written in table order, and the first failure ends the run. Files already written
    // stay on disk, the error is shown and no folder is returned.
    for (const auto& file : files) {
        if (!file.wanted) continue;
        const QString path = prefix + file.name;
        const QString error = WritePicture(file.picture, path, file.format, file.quality);
        if (!error.isEmpty()) {
            ShowAppException(QStringLiteral("Cannot write the snapshot file ") + path + QStringLiteral(": ") + error,
                             false);
            return std::nullopt;
        }
    }
    // The folder is returned even when the settings want no file at all.
    return folder;
}

QStringList SnapshotFileNames(const ConverterSettings& settings)
{
    // Lists the names under the same conditions and in the same order as the table in
    // SaveSnapshots. The names come from the settings, not from what was actually written.
    const bool fullSize = settings.SnapFullSize();
    const bool smallSize = settings.SnapSmallSize();
    QStringList names;
    if (settings.SnapBmp()) {
        if (fullSize) names << kSnapshotFullBmp;
        if (smallSize) names << kSnapshotSmallBmp;
    }
    if (settings.SnapJpg()) {
        if (fullSize) names << kSnapshotFullJpg;
        if (smallSize) names << kSnapshotSmallJpg;
    }
    return names;
}

QString SnapshotSavedText(const QString& folder, const QStringList& names)
{
    if (names.isEmpty())
        return QStringLiteral("No snapshot written: the preferences turn off every snapshot size or format.");
    return QStringLiteral("Snapshot saved in %1: %2").arg(folder, names.join(QStringLiteral(", ")));
}

std::optional<QString> SaveSnapshots(const QImage& full, const QImage& small, QWidget* parent,
                                     const std::function<void(const QString&)>& report)
{
    // The report is sent only after every wanted file was written, and only when a callback is
    // given.
    ConverterSettings settings(GlobalObject() ? GlobalObject()->ConverterIniPath() : kConverterIniName);
    std::optional<QString> folder = SaveSnapshots(full, small, settings, AppDialogs(), parent);
    if (folder && report) report(SnapshotSavedText(*folder, SnapshotFileNames(settings)));
    return folder;
}
