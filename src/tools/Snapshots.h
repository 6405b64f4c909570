#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ConverterSettings;
class Dialogs;
class QWidget;

// The four files a snapshot may write, in the order they are written.
inline const QString kSnapshotFullBmp = QStringLiteral("Snapshot_full.bmp");
inline const QString kSnapshotSmallBmp = QStringLiteral("Snapshot_small.bmp");
inline const QString kSnapshotFullJpg = QStringLiteral("Snapshot_full.jpg");
inline const QString kSnapshotSmallJpg = QStringLiteral("Snapshot_small.jpg");

// The size of the preview panel, which is also the size of a small snapshot.
inline constexpr QSize kPreviewPanelSize(256, 183);

// The picture on screen stretched to the panel's size, aspect ratio not kept.
QImage SmallSnapshot(const QImage& full, QSize panelSize = kPreviewPanelSize);

// The snapshot folder, created when missing. A folder that cannot be created
// is replaced, after a warning, by the default folder, which is then stored.
QString UsableSnapshotFolder(ConverterSettings& settings, Dialogs& dialogs, QWidget* parent);

// Writes the full-size and the small picture as the snapshot settings ask:
// each of the four files only when both its size and its format are on, JPEG
// at the stored quality. Each file replaces the previous snapshot of that name
// only once it is written whole. Returns the folder written to, or nothing
// when a file could not be written; that error has then been shown and the
// files after it are not written.
std::optional<QString> SaveSnapshots(const QImage& full, const QImage& small, ConverterSettings& settings,
                                     Dialogs& dialogs, QWidget* parent);
// The names of the files a snapshot writes with these settings, in the
// order they are written; empty when the settings turn every file off.
QStringList SnapshotFileNames(const ConverterSettings& settings);
// The status line after a snapshot: where it went and which files.
QString SnapshotSavedText(const QString& folder, const QStringList& names);
// The same with the program's converter INI and dialogs; report hears the
// SnapshotSavedText of a snapshot that was written.
std::optional<QString> SaveSnapshots(const QImage& full, const QImage& small, QWidget* parent = nullptr,
                                     const std::function<void(const QString&)>& report = {});
