// The watermark window's preview: items shown in their time ranges while
// playing and paused, the crop outline, and the effects following their
// controls live and stored by OK.
#include "effects/FrameEffects.h"
#include "effects/TfrmWaterMark.h"
#include "effects/WmGraphics.h"
#include "effects/WmItemListModel.h"
#include "effects/WmLayerView.h"
#include "media/player/TFFPlayer.h"
#include "shell/TlvFilesRecord.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"
#include "WaterMarkTestSupport.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

// Drives the watermark window through its preview. Each test opens the window on a record with
// OpenOn, works the controls or the player, then checks the view's picture, the layers' visibility
// or the record. While paused the window holds a frame bitmap; the tests rebuild the expected
// picture by running ApplyColorAdjust and ApplyExposure on a copy of it and compare pixels with
// the view. Playback tests listen to previewFramePresented and check each layer's visibility
// against the timestamp of the frame being shown. The record's effect fields are checked after
// btnOkClick writes the controls' values back.
class WaterMarkPreviewTest : public QObject {
    Q_OBJECT

private slots:
    void effectValuesShowAndStore()
    {
        TestEnvironment env;
        TlvFilesRecord record;
        // The clip's frames are all identical key frames, so the held picture does not depend on
        // where the pause lands; an empty path means ffmpeg failed, and the check stops the test
        // there.
        record.SourceFile = StillBarsClip();
        QVERIFY(!record.SourceFile.isEmpty());
        // Brightness 300 lies above the 255 that Reset restores later, and on opening both the
        // slider and the spin box must show it unchanged.
        record.Brightness = 300;
        record.Contrast = -40;
        record.Saturation = 10;
        record.Exposure = 99;
        record.ProcessText = true;
        auto window = OpenOn(record, env.dialogs);
        QCOMPARE(window->trcBrightness->value(), 300);
        QCOMPARE(window->spedtBrightness->value(), 300);
        QCOMPARE(window->spedtContrast->value(), -40);
        QCOMPARE(window->spedtExposure->value(), 99);
        QVERIFY(window->chkProcessText->isChecked());

        // While paused, a slider change shows the held frame adjusted.
        window->pauseClick();
        QTRY_VERIFY_WITH_TIMEOUT(window->HasFrameBitmap(), 5000);
        window->trcContrast->setValue(-100); // every byte 170, then the exposure of 99
        // The expected picture starts from the held, unadjusted frame and gets the same two steps
        // with the values now in the controls: brightness 300, contrast -100, the record's
        // saturation 10 and exposure 99.
        Bitmap24 expected = window->FrameBitmapCopy();
        ApplyColorAdjust(expected, 300, -100, 10);
        ApplyExposure(expected, 99.0f);
        const QImage still = window->ImgView->FrameImage().convertToFormat(QImage::Format_RGB888);
        // The helpers' own result is pinned as well, so a change in the effect code shows up here
        // and not only as a mismatch with the view.
        QCOMPARE(expected.Pixel(100, 100), 0xE0E0E0u);
        QCOMPARE(still.pixel(100, 100) & 0xFFFFFF, 0xE0E0E0u);
        // A second point, near the left edge and lower down, shows that the whole frame was
        // adjusted and not only its centre.
        QCOMPARE(still.pixel(5, 200) & 0xFFFFFF, 0xE0E0E0u);
        // Reset puts the controls back to neutral values, with saturation 255 and text processing
        // off, and the view then shows the held frame as decoded.
        window->btnResetClick();
        QCOMPARE(window->spedtSaturation->value(), 255);
        QVERIFY(!window->chkProcessText->isChecked());
        const Bitmap24 held = window->FrameBitmapCopy();
        const QImage reset = window->ImgView->FrameImage().convertToFormat(QImage::Format_RGB888);
        // ColorFromBgrValue converts the bitmap's packed pixel before it is compared with the
        // view's pixel, whose alpha byte is masked off.
        QCOMPARE(reset.pixel(100, 100) & 0xFFFFFF, ColorFromBgrValue(held.Pixel(100, 100)).rgb() & 0xFFFFFF);

        // Only saturation moves after Reset, so the record gets Reset's values for the rest:
        // brightness 255, and zero contrast and exposure.
        window->trcSaturation->setValue(0);
        window->btnOkClick();
        QCOMPARE(record.Brightness, 255);
        QCOMPARE(record.Contrast, 0);
        QCOMPARE(record.Saturation, 0);
        QCOMPARE(record.Exposure, 0);
        QVERIFY(!record.ProcessText);
    }

    void layersFollowTheirTimeRangeWhilePlaying()
    {
        TestEnvironment env;
        TlvFilesRecord record;
        record.SourceFile = ClipPath("flv1_mp3.flv"); // 3 seconds
        TWmRec early;
        early.Text = "Early";
        early.Font = MakeItemFont("DejaVu Sans", 12, 0);
        early.TextWidth = 40, early.TextHeight = 16;
        // Times are whole seconds; a range of 0 to 0 keeps the early item visible during second 0
        // only, which is what the frame check below expects.
        early.StartTime = 0, early.EndTime = 0;
        TWmRec late = early;
        late.Text = "Late";
        late.StartTime = 2, late.EndTime = 9;
        record.WaterMarks = {early, late};
        auto window = OpenOn(record, env.dialogs);
        WmLayer* earlyLayer = window->Entry(0)->Layer;
        WmLayer* lateLayer = window->Entry(1)->Layer;
        QVERIFY(earlyLayer && lateLayer);

        // Every frame put on the view shows exactly the items of its second.
        QStringList wrong;
        int64_t latest = -1;
        // Runs on each presented frame. The pts is in microseconds, so early must be visible
        // exactly below 1000000 and late from 2000000 on. Any timestamp that breaks this is
        // collected and reported at the end, not failed inside the slot.
        connect(window.get(), &TfrmWaterMark::previewFramePresented, this, [&](qint64 pts) {
            latest = pts;
            if (earlyLayer->isVisible() != (pts < 1000000) || lateLayer->isVisible() != (pts >= 2000000))
                wrong << QString::number(pts);
        });

        // Paused, a seek settles on one picture: its items stay as they are.
        window->pauseClick();
        // A seek to 2.5 seconds while paused must still present that one frame, with early hidden
        // and late shown; the seek back to 0.5 seconds swaps both.
        window->FFPlayer->SeekTo(0, true, 2500000);
        QTRY_VERIFY_WITH_TIMEOUT(latest >= 2000000 && !earlyLayer->isVisible() && lateLayer->isVisible(), 10000);
        window->FFPlayer->SeekTo(0, true, 500000);
        QTRY_VERIFY_WITH_TIMEOUT(latest >= 0 && latest < 1000000 && earlyLayer->isVisible() && !lateLayer->isVisible(),
                                 10000);

        // Playing on to the end, which rewinds and pauses at the start.
        latest = -1;
        int64_t furthest = -1;
        // A second handler runs alongside the first instead of replacing it, so the visibility
        // check keeps working during playback.
        connect(window.get(), &TfrmWaterMark::previewFramePresented, this,
                [&](qint64 pts) { furthest = std::max<int64_t>(furthest, pts); });
        window->playClick();
        QVERIFY(window->btnPause->isEnabled());
        // Play turning enabled again marks the end of the clip, where Pause and the position
        // slider turn off.
        QTRY_VERIFY_WITH_TIMEOUT(window->btnPlay->isEnabled(), 20000);
        QVERIFY(!window->btnPause->isEnabled());
        QVERIFY(!window->trcPreview->isEnabled());
        // Reaching 2 seconds means late's range was actually played, so the empty-list check at
        // the end covers it too.
        QVERIFY2(furthest >= 2000000, "the last picture is always shown");
        QTRY_VERIFY_WITH_TIMEOUT(latest >= 0 && latest < 1000000 && earlyLayer->isVisible() && !lateLayer->isVisible(),
                                 10000);
        // After the rewind the window holds a frame bitmap again.
        QTRY_VERIFY_WITH_TIMEOUT(window->HasFrameBitmap(), 10000);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(' ')));
    }

    void effectPageFollowsTheSlidersLive()
    {
        TestEnvironment env;
        TlvFilesRecord record;
        record.SourceFile = ClipPath("flv1_mp3.flv");
        // Bars with identical frames let one pixel test stand for whichever frame the player is
        // showing.
        record.SourceFile = StillBarsClip();
        QVERIFY(!record.SourceFile.isEmpty());
        auto window = OpenOn(record, env.dialogs);
        // Page 1 is the effects page; its preview and every effect control must be enabled there.
        window->suiPageControl1->setCurrentIndex(1);
        QVERIFY(window->imgPreview->isVisible());
        QVERIFY(window->suiTabSheet3->isEnabled());
        for (QWidget* control : std::initializer_list<QWidget*>{
                 window->trcBrightness, window->spedtBrightness, window->trcContrast, window->spedtContrast,
                 window->trcSaturation, window->spedtSaturation, window->trcExposure, window->spedtExposure,
                 window->btnReset})
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));

        // Contrast -100 by the keyboard turns every byte of the player's picture into 170.
        window->playClick();
        // Home moves the contrast slider to its minimum of -100, and the spin box follows the
        // slider.
        QTest::keyClick(window->trcContrast, Qt::Key_Home);
        QCOMPARE(window->spedtContrast->value(), -100);
        // Reads the picture the player itself reports rather than the view, since playback is
        // running; 0xAAAAAA is the 170 in every byte from the comment above.
        const auto playerShowsGrey = [&] {
            const Bitmap24 shown = window->FFPlayer->CurrentPicture();
            return !shown.Empty() && shown.Pixel(100, 100) == 0xAAAAAAu && shown.Pixel(250, 60) == 0xAAAAAAu;
        };
        QTRY_VERIFY_WITH_TIMEOUT(playerShowsGrey(), 10000);

        // Paused, the spin box's arrows re-render the held picture over the player's.
        window->pauseClick();
        QTRY_VERIFY_WITH_TIMEOUT(window->HasFrameBitmap(), 5000);
        // End takes contrast to its maximum of 100, the value used for the expected picture below.
        QTest::keyClick(window->trcContrast, Qt::Key_End);
        // Three Down presses on the spin box take saturation from 255 to 252, and the slider
        // follows the spin box.
        for (int i = 0; i < 3; ++i) QTest::keyClick(window->spedtSaturation, Qt::Key_Down);
        QCOMPARE(window->trcSaturation->value(), 252);
        // PageUp steps exposure by an amount the test does not fix, so the value is read back and
        // reused.
        QTest::keyClick(window->spedtExposure, Qt::Key_PageUp);
        const int exposure = window->trcExposure->value();
        QVERIFY(exposure > 0);
        QVERIFY(window->ImgView->isVisible());
        // Expected picture: the held frame with brightness 255, contrast 100, saturation 252 and
        // the read exposure, compared with the view at three points across the bars.
        Bitmap24 expected = window->FrameBitmapCopy();
        ApplyColorAdjust(expected, 255, 100, 252);
        ApplyExposure(expected, float(exposure));
        const QImage still = window->ImgView->FrameImage().convertToFormat(QImage::Format_RGB888);
        for (QPoint at : {QPoint(100, 100), QPoint(250, 60), QPoint(10, 200)})
            QCOMPARE(still.pixelColor(at), ColorFromBgrValue(expected.Pixel(at.x(), at.y())));

        // OK stores the values reached by keyboard, including the exposure read back above.
        window->btnOkClick();
        QCOMPARE(record.Brightness, 255);
        QCOMPARE(record.Contrast, 100);
        QCOMPARE(record.Saturation, 252);
        QCOMPARE(record.Exposure, exposure);
    }

    // After playback ends the player rests on the first picture; clicking
    // the selected item there keeps it selected, with its outline drawn.

    void previewShowsTheCropOutline()
    {
        TestEnvironment env;
        TlvFilesRecord record;
        record.SourceFile = ClipPath("flv1_mp3.flv");
        // Margins of 10 top, 20 left, 30 bottom and 40 right on a 320 by 240 frame put the outline
        // from x 20 to 280 and from y 10 to 210.
        record.CropTop = 10, record.CropLeft = 20, record.CropBottom = 30, record.CropRight = 40;
        auto window = OpenOn(record, env.dialogs);
        // Waits first for a full-size frame, then for the outline's green to appear on its left
        // edge at (20, 100).
        QTRY_VERIFY_WITH_TIMEOUT(window->ImgView->FrameImage().size() == QSize(320, 240), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(window->ImgView->FrameImage().pixelColor(20, 100) == QColor(0, 128, 0), 5000);
        const QImage frame = window->ImgView->FrameImage();
        // One point per side: the top-left corner, the top edge one pixel above y 10, the right
        // edge at x 280 and the bottom edge at y 210.
        for (QPoint onPen : {QPoint(20, 10), QPoint(150, 9), QPoint(280, 120), QPoint(150, 210)})
            QCOMPARE(frame.pixelColor(onPen), QColor(0, 128, 0));
        // The held frame is the picture as decoded, without the outline.
        QVERIFY(ColorFromBgrValue(window->FrameBitmapCopy().Pixel(20, 100)) != QColor(0, 128, 0));
    }
};

QTEST_MAIN(WaterMarkPreviewTest)
#include "WaterMarkPreviewTest.moc"
