#pragma once

#include "conversion/RunSummary.h"
#include "conversion/RunTimes.h"
#include "shell/PictureBox.h"

#include <QDialog>
#include <QImage>
#include <QList>

#include <cstdint>
#include <functional>
#include <vector>

class Dialogs;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class ShutdownCountdown;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;
class TFFmpegVCL;

// Shown modally for a whole run: showing it starts the engine, closing it for
// any reason stops it. With several files at once it shows a line and a bar
// for each running file; at the end it shows what became of every file until
// it is closed.
class TfrmProgress : public QDialog {
    Q_OBJECT
public:
    // picture is read at every timer tick; it belongs to the main window.
    // dialogs asks before a stray key or the title bar ends a run.
    TfrmProgress(QWidget* mainWindow, TFFmpegVCL& engine, const QImage& picture, Dialogs& dialogs);
    ~TfrmProgress() override;

    // Prepares the window for a run and shows it until it is closed: the
    // engine runs `atOnce` tasks at a time; taskLengths are the tasks' source
    // microseconds (0 when unknown) for the run's times.
    int Run(int atOnce = 1, std::vector<int64_t> taskLengths = {});

    // Reports of the run, from whoever owns it.
    void TaskStarted(int task, const QString& file);
    void TaskProgress(int task, int64_t position, int64_t length, int percent);
    void TaskEnded(int task);
    // The run went to its end: the summary replaces the picture, and with
    // shutDown the countdown starts; at zero shutDownNow runs.
    void ShowSummary(const std::vector<FileOutcome>& outcomes, bool shutDown);
    bool SummaryShown() const;
    // Seconds of the shutdown countdown and the length of its tick.
    int CountdownSeconds = 30;
    int CountdownTickMs = 1000;
    std::function<void()> shutDownNow;
    RunTimes& Times() { return times_; }

    void btnPauseClick();
    void btnResumeClick();
    void btnCancelClick();
    void imgbtnSnapClick();
    void Timer1Timer();

    // The main window's hidden Pause and Resume buttons, kept in step.
    QPushButton* mainPause = nullptr;
    QPushButton* mainResume = nullptr;
    // Writes the full-size and the box-size snapshot.
    std::function<void(const QImage& full, const QImage& small)> SaveSnapshots;

    PictureBox* imgPreview;
    QLabel* lblTime;
    QLabel* lblLength;
    QLabel* lblSize;
    QLabel* lblProgress;
    QLabel* lblOutput;
    QProgressBar* progbarFile;
    QCheckBox* ckShutDown;
    QCheckBox* ckOpen;
    QPushButton* btnPause;
    QPushButton* btnResume;
    QPushButton* btnCancel;
    QToolButton* imgbtnSnap;
    QTimer* Timer1;
    QLabel* lblElapsed;
    QLabel* lblSpeed;
    QLabel* lblLeft;
    QProgressBar* progbarRun;
    // One line and bar for each file converting now, when several do.
    struct Lane {
        int task = -1;
        QLabel* name = nullptr;
        QProgressBar* bar = nullptr;
    };
    std::vector<Lane> lanes;
    QPlainTextEdit* txtSummary;
    QLabel* lblCountdown;
    QPushButton* btnCancelShutdown;
    QPushButton* btnClose;
    ShutdownCountdown* countdown;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

public slots:
    // Escape and the title bar's close button: asks first while converting.
    void reject() override;

private:
    void SetPauseButtons(bool paused);
    void Arrange(int laneCount);
    void ShowTimes();
    Lane* LaneOf(int task);
    QWidget* timesCaptions_[4] = {};

    TFFmpegVCL& engine_;
    const QImage& picture_;
    Dialogs& dialogs_;
    bool starting_ = false;
    int atOnce_ = 1;
    int currentTask_ = -1;
    QLabel* progressCaption_ = nullptr;
    RunTimes times_;
    QList<QWidget*> fileRows_;
};
