/*
 * Runs the output-folder picker through two injected functions: one shows the dialog and one tests
 * for read-only media, so either can be replaced. Execute loops until a picked folder passes the
 * test or the user cancels. It remembers the last accepted folder as the start for a later call
 * given no start folder.
 */
#include "shell/TfmDirectory.h"

#include "platform/Dialogs.h"
#include "platform/Themes.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

TfmDirectory::TfmDirectory(Dialogs& dialogs, FolderDialog folderDialog, MediaCheck isOnReadOnlyMedia)
    : dialogs_(dialogs), folderDialog_(std::move(folderDialog)), isOnReadOnlyMedia_(std::move(isOnReadOnlyMedia))
{
}

QString TfmDirectory::Execute(QWidget* parent, const QString& caption, const QString& startFolder)
{
    const QString title = caption.isEmpty() ? QStringLiteral("Please select an output directory:") : caption;
    QString start = startFolder;
    // An explicit start folder wins; otherwise the last accepted folder, and only before any
    // acceptance the home folder.
    if (start.isEmpty()) start = lastPicked_.isEmpty() ? QDir::homePath() : lastPicked_;
    for (;;) {
        path_ = folderDialog_(parent, title, start);
        // An empty result is a cancel: path_ is left empty and lastPicked_ keeps its earlier
        // folder.
        if (path_.isEmpty()) return path_;
        if (!isOnReadOnlyMedia_(path_)) break;
        dialogs_.Message(parent, QStringLiteral("Output folder cannot be located in CD-ROM.Please select another folder."),
                         QApplication::applicationDisplayName(), MessageIcon::Information);
        // The dialog reopens at the rejected folder, so the user starts from where they were.
        start = path_;
    }
    lastPicked_ = path_;
    return path_;
}

QString TfmDirectory::ShowFolderDialog(QWidget* parent, const QString& caption, const QString& startFolder)
{
    QFileDialog dialog(parent, caption, startFolder);
    dialog.setObjectName(QStringLiteral("TfmDirectory"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    ApplyCurrentTheme(&dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    // value(0) yields an empty string when nothing is selected, which Execute takes as a cancel.
    return QDir::cleanPath(dialog.selectedFiles().value(0));
}
