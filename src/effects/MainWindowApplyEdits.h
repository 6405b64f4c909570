#pragma once

#include <QObject>
#include <QSize>
#include <QString>

class Dialogs;
class TfrmMain;

// The frame size of a video file; an invalid size when it cannot be read.
QSize VideoFrameSize(const QString& path);

// "Apply edits to checked files": the selected row's crop, zoom, effects and
// watermark items go to every other checked row, placed for each row's frame.
class MainWindowApplyEdits : public QObject {
public:
    MainWindowApplyEdits(TfrmMain& window, Dialogs& dialogs);

    void ApplyEditsClick();

private:
    TfrmMain& main_;
    Dialogs& dialogs_;
};
