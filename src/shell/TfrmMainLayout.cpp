#include "shell/TfrmMain.h"

#include "shell/SourceFileList.h"
#include "shell/WindowGeometry.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The main window's layout: the toolbar on top, the list and the preview
// sharing the middle, the output format and folder with the large Start
// button at the bottom.

namespace {

// The size the window was drawn for, and the shares of the list and the
// preview in any width gained beyond it.
constexpr QSize kDesignedSize(786, 480);
constexpr int kListShare = 496;
constexpr int kPreviewShare = 268;

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, int spacing = 4)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    for (QWidget* widget : widgets) row->addWidget(widget);
    return row;
}

} // namespace

void TfrmMain::LayOutControls(QWidget* central)
{
    auto* tools = new QHBoxLayout(toolbarArea);
    tools->setContentsMargins(6, 0, 6, 0);
    tools->setSpacing(2);
    for (QToolButton* button : {btnAdd, btnRemove, btnClear, btnEdit, btnSettings, btnStart, btnExit}) {
        button->setFixedSize(64, 51);
        tools->addWidget(button);
    }
    tools->addStretch(1);
    toolbarArea->setFixedHeight(51);

    // The player's panel takes the room of the preview column; the bar,
    // times and buttons under it keep their size.
    auto* previewFrame = central->findChild<QFrame*>(QStringLiteral("previewFrame"));
    pan1->setMinimumSize(256, 183);
    pan1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    trcPreview->setFixedWidth(213);
    for (QToolButton* button : {imgbtnPlay, imgbtnPAuse, imgbtnStop, imgbtnSnap}) button->setFixedSize(30, 30);
    trcVolume->setFixedWidth(62);
    auto* times = Row({lblTime});
    times->addStretch(1);
    times->addWidget(lblPTS);
    auto* buttons = Row({imgbtnPlay, imgbtnPAuse, imgbtnStop, imgbtnSnap}, 2);
    buttons->addStretch(1);
    buttons->addWidget(trcVolume);
    buttons->addWidget(ckMute);
    auto* preview = new QVBoxLayout(previewFrame);
    preview->setContentsMargins(6, 6, 6, 6);
    preview->setSpacing(4);
    preview->addWidget(pan1, 1);
    preview->addWidget(trcPreview, 0, Qt::AlignHCenter);
    preview->addLayout(times);
    preview->addLayout(buttons);
    previewFrame->setMinimumWidth(kPreviewShare);

    lvFiles->setMinimumSize(240, 120);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(4);
    middle->addWidget(lvFiles, kListShare);
    middle->addWidget(previewFrame, kPreviewShare);

    lblOutputFormat->setFixedWidth(100);
    lblOutputDirectory->setFixedWidth(100);
    for (QLineEdit* box : {edt1, edDirectory}) box->setFixedSize(310, 24);
    imgbtn1->setFixedSize(24, 24);
    btnFormatSettings->setFixedSize(80, 24);
    btnBrows->setFixedSize(60, 24);
    btnOpen->setFixedSize(60, 24);
    btnStartLarge->setFixedSize(150, 56);
    auto* format = Row({lblOutputFormat, edt1, imgbtn1});
    format->addSpacing(22);
    format->addWidget(btnFormatSettings);
    format->addStretch(1);
    auto* folder = Row({lblOutputDirectory, edDirectory, btnBrows, btnOpen});
    folder->addStretch(1);
    auto* fields = new QVBoxLayout;
    fields->setSpacing(8);
    fields->addLayout(format);
    fields->addLayout(folder);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(fields, 1);
    bottom->addWidget(btnStartLarge, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 4, 10, 8);
    layout->setSpacing(6);
    layout->addWidget(toolbarArea);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    auto* keeper = new WindowGeometryKeeper(
        this, QStringLiteral("mainWindow"), kDesignedSize,
        {[this] { return files_->ColumnWidths(); }, [this](const QList<int>& widths) { files_->SetColumnWidths(widths); }});
    // The settings go with the global object as the window closes: the
    // geometry is stored before that.
    connect(this, &TfrmMain::exitConfirmed, keeper, &WindowGeometryKeeper::Save);
    // The list is gone before the window hides for the last time.
    connect(this, &TfrmMain::destroying, keeper, [this, keeper] { removeEventFilter(keeper); });
}
