/*
 * Copies the picture edits of the selected row in the source list onto every other checked row,
 * once the user confirms, and reports the outcome in the status line. VideoFrameSize probes a file
 * for the frame size of its video stream. The source's size and each target's size both go to
 * CopyPictureEdits, so the copied edits are placed for each target's own frame. A target whose
 * size cannot be read is left as it was and named in the status text. All copies are made while
 * one FileListModel::Batch on the list's model is alive.
 */
#include "effects/MainWindowApplyEdits.h"

#include "effects/ApplyEdits.h"
#include "media/TAVProbe.h"
#include "platform/Dialogs.h"
#include "shell/SourceFileList.h"
#include "shell/TfrmMain.h"

#include <QAction>
#include <QFileInfo>

QSize VideoFrameSize(const QString& path)
{
    TAVProbe probe;
    // A file that cannot be opened gives an invalid QSize, which callers treat as unreadable.
    if (!probe.LoadFile(path)) return {};
    TVideoStreamInfo info;
    const bool found = probe.GetVideoStreamInfo(-1, info);
    // The probe's file is closed before the result is built, whether or not a stream was found.
    probe.CloseFile();
    // A zero or negative dimension also counts as unreadable: a reported 0 x 480 gives an invalid
    // size, not a size of 0 x 480.
    return found && info.Width > 0 && info.Height > 0 ? QSize(info.Width, info.Height) : QSize();
}

MainWindowApplyEdits::MainWindowApplyEdits(TfrmMain& window, Dialogs& dialogs)
    : QObject(&window), main_(window), dialogs_(dialogs)
{
    connect(main_.actApplyEdits, &QAction::triggered, this, &MainWindowApplyEdits::ApplyEditsClick);
}

void MainWindowApplyEdits::ApplyEditsClick()
{
    SourceFileList& files = main_.Files();
    const int selected = files.SelectedRow();
    const TlvFilesRecord* source = files.Record(selected);
    if (!source) return;
    const QString sourceName = QFileInfo(source->SourceFile).fileName();
    std::vector<int> targets;
    // The selected row is left out even when it is checked, so the source is never copied onto
    // itself.
    for (int row : files.CheckedRows())
        if (row != selected) targets.push_back(row);
    if (targets.empty()) {
        main_.ShowStatus(QStringLiteral("Check the files that should get the edits of %1.").arg(sourceName));
        return;
    }
    const QString question =
        QStringLiteral("Replace the crop, zoom, effects and watermarks of %1 checked file(s) with those of \"%2\"?")
            .arg(targets.size())
            .arg(sourceName);
    // No is the default button, and any answer but Yes leaves every record untouched.
    if (dialogs_.Ask(&main_, question, QStringLiteral("Warning"), MessageIcon::Question,
                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // The source is probed only after the user agrees; if its size is unreadable, no target is
    // changed.
    const QSize sourceFrame = VideoFrameSize(source->SourceFile);
    if (!sourceFrame.isValid()) {
        main_.ShowStatus(QStringLiteral("Edits not applied: the picture size of %1 cannot be read.").arg(sourceName));
        return;
    }
    QStringList unreadable;
    int applied = 0;
    FileListModel::Batch batch(files.Model());
    for (int row : targets) {
        TlvFilesRecord* target = files.Record(row);
        // Rows marked missing are not probed and go straight to the unreadable list.
        const QSize frame = files.IsMissing(row) ? QSize() : VideoFrameSize(target->SourceFile);
        if (!frame.isValid()) {
            unreadable << QFileInfo(target->SourceFile).fileName();
            continue;
        }
        CopyPictureEdits(*source, sourceFrame, *target, frame);
        files.RecordEdited(row);
        ++applied;
    }
    QString status = QStringLiteral("Edits of %1 applied to %2 file(s).").arg(sourceName).arg(applied);
    if (!unreadable.isEmpty())
        status += QStringLiteral(" Left as they were (picture size unreadable): ") + unreadable.join(QStringLiteral(", "));
    main_.ShowStatus(status);
}
