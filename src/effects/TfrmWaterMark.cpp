/*
 * Runs the watermark and effects dialog for one source record. On its first show it loads the
 * controls from the record, probes the file for its length and frame size, and starts the preview
 * player. When the player cannot start, it falls back to a black frame so the items still load.
 * Frames from the player go through feed_ on the player's thread, and a queued ApplyPresented
 * moves the latest picture and the items' visibility into the view on the window's thread. OK
 * writes the items and effect values back into the record, and done tears everything down once,
 * guarded by closed_.
 */
#include "effects/TfrmWaterMark.h"

#include "effects/FrameEffects.h"
#include "effects/WaterMarkHelpers.h"
#include "effects/WmGraphics.h"
#include "effects/WmItemDelegate.h"
#include "effects/WmItemListModel.h"
#include "effects/WmLayerView.h"
#include "media/TAVProbe.h"
#include "media/player/TFFPlayer.h"
#include "platform/ShellActions.h"
#include "platform/Themes.h"
#include "shell/GlobalObject.h"
#include "shell/TextHelpers.h"
#include "shell/TlvFilesRecord.h"
#include "tools/Tracker2.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

// Showing and closing the window, its player and preview, and the effects.

void TfrmWaterMark::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent fires on every show; shown_ makes FormShow run only on the first.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TfrmWaterMark::FormShow()
{
    ApplyCurrentTheme(this);
    suiPageControl1->setCurrentIndex(0);
    // Called directly because setting a tab widget to the index it already has emits no change,
    // and the view, preview and feed still need setting for page 0.
    suiPageControl1Change(0);

    trcTextHoriz->setRange(0, 100);
    trcTextVert->setRange(0, 100);
    // The spin boxes' text is made read-only, so their values change only through the arrows.
    for (QSpinBox* spin : {spedtBrightness, spedtContrast, spedtSaturation, spedtExposure, spedtAutoadjust})
        spin->findChild<QLineEdit*>()->setReadOnly(true); // arrows only

    // The list holds the sizes 7 to 70, so index 19 at the call below selects size 26.
    for (int size = 7; size <= 70; ++size) suiFontSizeCmb->addItem(QString::number(size));
    trcBrightness->setValue(record_.Brightness);
    trcContrast->setValue(record_.Contrast);
    trcSaturation->setValue(record_.Saturation);
    trcExposure->setValue(record_.Exposure);
    EffectSliderChange(); // neutral values move no slider, and the feed must know them all
    chkProcessText->setChecked(record_.ProcessText);
    chkProcessImage->setChecked(record_.ProcessImage);
    feed_.SetCrop({record_.CropTop, record_.CropLeft, record_.CropBottom, record_.CropRight});

    suiFontCmb->setCurrentIndex(0);
    suiFontSizeCmb->setCurrentIndex(19);
    suiColorBoxcmb->setCurrentIndex(12);
    suiColorBoxbackground->setCurrentIndex(2);
    trcTextTran->setValue(125);
    trcTextTranChange();
    rb1->setChecked(true);

    // The stream's own length, until the player reports the file's.
    TAVProbe probe;
    QSize frameSize;
    // Length and size are taken only when the default stream is a video stream.
    if (probe.LoadFile(record_.SourceFile) && probe.StreamCount() > 0 &&
        probe.IsVideoStream(probe.DefaultVideoStream())) {
        TVideoStreamInfo info;
        if (probe.GetVideoStreamInfo(-1, info)) {
            // A probe reporting no duration leaves Duration as it was.
            if (info.Duration > 0) Duration = info.Duration;
            frameSize = QSize(info.Width, info.Height);
        }
    }

    setWindowTitle(WaterMarkCaption(record_.SourceFile));

    bool playing = false;
    // The libraries are loaded once from the LibAV folder beside the application; playback is
    // tried only if they are loaded.
    if (TFFPlayer::LibrariesLoaded() || TFFPlayer::LoadLibraries(QApplication::applicationDirPath() + "/LibAV"))
        playing = FFPlayer->OpenAndPlay(record_.SourceFile, imgPreview);
    if (playing) {
        btnPlay->setEnabled(false);
        btnPause->setEnabled(true);
    } else {
        // Without a preview the items must still be there, or OK would store
        // an empty list over the file's items.
        if (frameSize.isValid() && !frameSize.isEmpty()) {
            // The black frame is set only when the probe gave a positive size; otherwise Restore
            // runs against the view as it stands.
            QImage black(frameSize, QImage::Format_RGB888);
            black.fill(Qt::black);
            ImgView->SetFrame(black);
        }
        Restore();
    }
}

void TfrmWaterMark::suiPageControl1Change(int page)
{
    const bool watermark = page == 0;
    ImgView->setVisible(watermark);
    imgPreview->setVisible(!watermark);
    feed_.SetItemsShown(watermark);
    if (watermark) ImgView->raise();
}

// ---- Player ------------------------------------------------------------------

void TfrmWaterMark::FFPlayerFileOpen(int64_t ADuration, int AFrameWidth, int AFrameHeight, int& AScreenWidth,
                                     int& AScreenHeight)
{
    // The preview's screen size is handed back to the player through the out parameters.
    AScreenWidth = 440;
    AScreenHeight = 330;
    // The hook stays off while the range, view and items are restored, and is turned on again only
    // after Restore.
    FFPlayer->SetHook(false);
    Duration = ADuration;
    lblLength->setText(QStringLiteral("Duration:    ") + FormatTimestamp(ADuration));
    lblPTS->setText(QStringLiteral("0.0"));
    trcRange->SetMin(0);
    // The range slider counts whole seconds: 90 500 000 microseconds gives a maximum of 90.
    trcRange->SetMax(int(ADuration / 1000000));
    trcRange->SetPositionL(0);
    trcRange->SetPositionU(trcRange->Max());
    // The preview slider has one step per pixel of its width, at least 1, which trcPreviewRelease
    // turns into a fraction of Duration.
    trcPreview->setMaximum(std::max(1, trcPreview->width()));
    trcPreview->setValue(0);
    trcPreview->setEnabled(ADuration > 0);
    if (AFrameWidth > 0 && AFrameHeight > 0) {
        trcTextHoriz->setRange(0, AFrameWidth);
        trcTextVert->setRange(0, AFrameHeight);
        // The view's frame is replaced only when its size differs from the file's.
        if (ImgView->FrameSize() != QSize(AFrameWidth, AFrameHeight)) {
            QImage black(AFrameWidth, AFrameHeight, QImage::Format_RGB888);
            black.fill(Qt::black);
            ImgView->SetFrame(black);
        }
    }
    Restore();
    FFPlayer->SetHook(true);
}

void TfrmWaterMark::FFPlayerHook(Bitmap24& ABitmap, int64_t APTS)
{
    // The view belongs to the window's thread: the feed keeps the latest
    // picture, and one queued call at a time fetches it.
    if (feed_.Process(ABitmap, APTS))
        QMetaObject::invokeMethod(this, &TfrmWaterMark::ApplyPresented, Qt::QueuedConnection);
}

void TfrmWaterMark::ApplyPresented()
{
    std::optional<WmPreviewFeed::Presented> presented = feed_.Take();
    // Calls still queued after done find closed_ set and do nothing.
    if (closed_ || !presented || presented->frame.isNull()) return;
    ImgView->SetFrame(presented->frame);
    // Visibility worked out against rows that have changed since is dropped;
    // the next frame brings it for the rows as they are.
    if (presented->rangesVersion != feed_.RangesVersion() || int(presented->visible.size()) != EntryCount()) return;
    for (int row = 0; row < EntryCount(); ++row)
        if (WmLayer* layer = Entry(row)->Layer) layer->setVisible(presented->visible[size_t(row)]);
    emit previewFramePresented(presented->pts);
}

void TfrmWaterMark::FFPlayerPosition(int64_t APTS)
{
    lblPTS->setText(QStringLiteral("Time:    ") + FormatTimestamp(APTS));
}

void TfrmWaterMark::FFPlayerState(int AState)
{
    // Only the end-of-file state is handled; the player is rewound to 0 and paused, so Play starts
    // again from the beginning.
    if (AState != psEnd) return;
    // Dropped before the seek: the picture the seek lands on may reach the
    // feed before this handler is done, and is the one to keep.
    feed_.DropHeldFrame();
    trcPreview->setValue(0);
    FFPlayer->SeekTo(TFFPlayer::kSeekAnyFrame, false, 0);
    FFPlayer->PausePlayback();
    btnPlay->setEnabled(true);
    btnPause->setEnabled(false);
    trcPreview->setEnabled(false);
}

Bitmap24 TfrmWaterMark::FrameBitmapCopy() const
{
    return feed_.HeldFrame();
}

bool TfrmWaterMark::HasFrameBitmap() const
{
    return feed_.HasHeldFrame();
}

void TfrmWaterMark::playClick()
{
    FFPlayer->ResumePlayback();
    btnPlay->setEnabled(false);
    btnPause->setEnabled(true);
    trcPreview->setEnabled(true);
}

void TfrmWaterMark::pauseClick()
{
    FFPlayer->PausePlayback();
    btnPlay->setEnabled(true);
    btnPause->setEnabled(false);
    trcPreview->setEnabled(true);
}

void TfrmWaterMark::trcPreviewRelease()
{
    if (trcPreview->maximum() <= 0) return;
    // Value 220 of maximum 440 gives 0.5, so with a Duration of 60 000 000 the seek goes to 30 000
    // 000.
    const double fraction = double(trcPreview->value()) / trcPreview->maximum();
    FFPlayer->SeekTo(0, false, int64_t(fraction * double(Duration)));
}

bool TfrmWaterMark::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == trcPreview && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A left click lands the slider at the clicked pixel and seeks at once; the event still
        // goes on to QDialog's filter.
        if (mouse->button() == Qt::LeftButton && trcPreview->isEnabled()) {
            trcPreview->setValue(QStyle::sliderValueFromPosition(trcPreview->minimum(), trcPreview->maximum(),
                                                                 int(mouse->position().x()), trcPreview->width()));
            trcPreviewRelease();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Effects -----------------------------------------------------------------

void TfrmWaterMark::EffectSliderChange()
{
    feed_.SetEffects({trcBrightness->value(), trcContrast->value(), trcSaturation->value(), trcExposure->value()});
    RenderStill();
}

void TfrmWaterMark::RenderStill()
{
    // The still is redrawn only while the player is paused or idle and a frame is held.
    if (!FFPlayer->IsPausedOrIdle() || !HasFrameBitmap()) return;
    // The passes work on a copy, so the held frame stays unadjusted and repeated slider moves do
    // not compound.
    Bitmap24 still = FrameBitmapCopy();
    const int b = trcBrightness->value(), c = trcContrast->value(), s = trcSaturation->value(),
              e = trcExposure->value();
    // At neutral values both passes are skipped and the copy is shown as it is.
    if (EffectsAreActive(b, c, s, e)) {
        ApplyColorAdjust(still, b, c, s);
        ApplyExposure(still, float(e));
    }
    ImgView->SetFrame(ImageFromBitmap(still));
    ImgView->show();
    ImgView->raise();
}

void TfrmWaterMark::btnResetClick()
{
    // These equal the neutral values in FrameEffects.h; sliders and spin boxes are set separately.
    trcBrightness->setValue(255);
    trcContrast->setValue(0);
    trcSaturation->setValue(255);
    trcExposure->setValue(0);
    spedtBrightness->setValue(255);
    spedtContrast->setValue(0);
    spedtSaturation->setValue(255);
    spedtExposure->setValue(0);
    chkProcessText->setChecked(false);
    chkProcessImage->setChecked(false);
}

// ---- Closing -------------------------------------------------------------------

void TfrmWaterMark::btnHelpClick()
{
    // The help address comes from the global object when there is one, else from a fixed fallback.
    const QString base = GlobalObject() ? GlobalObject()->HelpUrl() : QStringLiteral("https://varnel.example.org/help/");
    OpenWebPage(base + QStringLiteral("watermark.html"));
}

void TfrmWaterMark::btnOkClick()
{
    // Editing is ended before WriteBack so that a change still being typed is stored too.
    lsbox->EndEditing();
    WriteBack();
    record_.Brightness = trcBrightness->value();
    record_.Contrast = trcContrast->value();
    record_.Saturation = trcSaturation->value();
    record_.Exposure = trcExposure->value();
    record_.ProcessText = chkProcessText->isChecked();
    record_.ProcessImage = chkProcessImage->isChecked();
    // The hook is turned off before the player closes, so no later frame reaches the feed.
    FFPlayer->SetHook(false);
    FFPlayer->ClosePlayback(true);
    accept();
}

void TfrmWaterMark::btnCancelClick()
{
    // Cancel resumes a paused or idle player before closing it; done later closes it again without
    // resuming.
    CloseWindow(true);
    reject();
}

void TfrmWaterMark::CloseWindow(bool resumeFirst)
{
    FFPlayer->SetHook(false);
    // The player resumes before it closes only when resumeFirst is set and it is paused or idle.
    if (resumeFirst && FFPlayer->IsPausedOrIdle()) FFPlayer->ResumePlayback();
    FFPlayer->SetOnHook(nullptr);
    FFPlayer->ClosePlayback(resumeFirst);
}

void TfrmWaterMark::done(int result)
{
    // done can be reached more than once; after the first call it only passes the result on to
    // QDialog.
    if (closed_) {
        QDialog::done(result);
        return;
    }
    closed_ = true;
    CloseWindow(false);
    // The player closes before the held frame is dropped, and the layers are deleted and their
    // pointers cleared before the entries go.
    feed_.DropHeldFrame();
    lsbox->EndEditing();
    ImgView->DropOutline();
    for (int row = 0; row < EntryCount(); ++row) {
        ImgView->DeleteLayer(Entry(row)->Layer);
        Entry(row)->Layer = nullptr;
    }
    while (EntryCount() > 0) Items->Remove(EntryCount() - 1);
    QDialog::done(result);
}
