#pragma once

#include "platform/SystemFolders.h"

#include <QString>

#include <functional>

class Dialogs;
class QWidget;

// The output folder chooser: the desktop's own folder dialog, in which a path
// can be typed and new folders made. A folder on read-only removable media
// (a CD or DVD) cannot be chosen: the user is told and the dialog comes back.
class TfmDirectory {
public:
    // Shows a folder dialog; the folder picked, or empty when cancelled.
    using FolderDialog = std::function<QString(QWidget* parent, const QString& caption, const QString& startFolder)>;
    using MediaCheck = std::function<bool(const QString& folder)>;

    explicit TfmDirectory(Dialogs& dialogs, FolderDialog folderDialog = ShowFolderDialog,
                          MediaCheck isOnReadOnlyMedia = IsOnReadOnlyMedia);

    // Shows the dialog until a usable folder is picked or it is cancelled, and
    // returns that folder (empty when cancelled). An empty caption gives
    // "Please select an output directory:"; an empty start folder gives the
    // folder picked last, else the home folder.
    QString Execute(QWidget* parent, const QString& caption, const QString& startFolder);
    // The folder of the last Execute; empty after a cancel.
    const QString& Path() const { return path_; }

    // The platform's folder dialog (Qt's own where the desktop offers none,
    // then in the program's theme).
    static QString ShowFolderDialog(QWidget* parent, const QString& caption, const QString& startFolder);

private:
    Dialogs& dialogs_;
    FolderDialog folderDialog_;
    MediaCheck isOnReadOnlyMedia_;
    QString path_;
    QString lastPicked_;
};
