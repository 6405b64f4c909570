// The crop window on generated clips: the 640 x 480 example, the boxes'
// rules, tracker drags, reopening, files it cannot use, and a conversion of
// the cropped picture checked pixel by pixel against ffmpeg's decoding.
#include "ToolsTestUtil.h"

#include "shell/SourceFileList.h"
#include "shell/TfrmMain.h"
#include "shell/TlvFilesRecord.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"
#include "tools/MainWindowTrimCrop.h"
#include "tools/PositionBar.h"
#include "tools/RectTracker.h"
#include "tools/TfrmCrop.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// A one-row source list for a single path, selected, with a store attached so what the list saves
// can be read back.
struct CropFixture {
    explicit CropFixture(const QString& path, const QString& zoomMode = QStringLiteral("lbox"))
    {
        auto record = std::make_unique<TlvFilesRecord>();
        record->SourceFile = path;
        record->ZoomMode = zoomMode;
        // The list takes ownership of the record.
        files.AppendRow(std::move(record));
        files.SelectRow(0);
        files.Model().SetStore(&store);
    }
    // Row 0 is the only row.
    TlvFilesRecord& Record() { return *files.Record(0); }

    // Declared first, so it is destroyed last, after files, which was given its address.
    FirstRowStore store;
    QTreeWidget view;
    // Declared after view, whose address it takes.
    SourceFileList files{&view};
};

// Field orders differ: margins are up, left, down, right, while crops are top, bottom, left,
// right, matching the brace lists in the checks.
CropMargins StoredMargins(const TlvFilesRecord& r) { return {r.MarginUp, r.MarginLeft, r.MarginDown, r.MarginRight}; }
SourceCrop StoredCrop(const TlvFilesRecord& r) { return {r.CropTop, r.CropBottom, r.CropLeft, r.CropRight}; }

// The boxes are stepped with their arrows, one step at a time.
void StepTo(QSpinBox* box, int value)
{
    while (box->value() < value) box->stepUp();
    while (box->value() > value) box->stepDown();
}

} // namespace

class CropWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        // Luma rises 5 a column and 3 a row, so every cut edge is recognisable.
        clip = MakeLavfiClip(folder.path(), QStringLiteral("pattern_640x480.flv"),
                             QStringLiteral("testsrc2=size=640x480:rate=20:duration=4,geq=lum='mod(X*5+Y*3+N*7\\,256)':cb=128:cr=128"),
                             {"-c:v", "flv1", "-q:v", "2"});
        // An empty path means ffmpeg could not make the clip, and every test below depends on it.
        QVERIFY(!clip.isEmpty());
    }

    void example640x480StoresEvenSourceMargins()
    {
        CropFixture list(clip);
        TfrmCrop window(nullptr, list.files);
        window.show();
        QCOMPARE(window.size(), QSize(615, 435));
        QCOMPARE(window.SourceWidth, 640);
        QCOMPARE(window.SourceHeight, 480);
        QCOMPARE(window.PreviewRectangle(), QRect(17, 1, 336, 251));
        QVERIFY(window.RectTracker->isVisible());
        QCOMPARE(window.RectTracker->geometry(), QRect(17, 1, 336, 251));
        // Names longer than 50 characters are cut to their first 44 followed by "...flv  ".
        QCOMPARE(window.lblSourceName->text(), clip.size() <= 50 ? clip : clip.left(44) + "...flv  ");
        QCOMPARE(window.lblLength->text(), QStringLiteral("4.000 Second"));
        // Playback starts once shown: play is disabled and pause enabled.
        QVERIFY(!window.imgbtnPlay->isEnabled());
        QVERIFY(window.imgbtnpause->isEnabled());

        StepTo(window.spedUp, 10);
        StepTo(window.spedDown, 20);
        StepTo(window.spedLeft, 30);
        StepTo(window.spedRight, 40);
        // Margins are preview pixels: (17 + 30, 1 + 10, 336 - 30 - 40, 251 - 10 - 20) gives (47,
        // 11, 266, 221).
        QCOMPARE(window.RectTracker->geometry(), QRect(47, 11, 266, 221));
        window.btnOk->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(StoredMargins(list.Record()), (CropMargins{10, 30, 20, 40}));
        // Preview margins scaled to 640 x 480 and rounded down to even. Top 10 * 480 / 251 is
        // about 19.1, stored as 18. Left 30 * 640 / 336 is about 57.1, stored as 56. Bottom about
        // 38.2 gives 38, and right about 76.2 gives 76.
        QCOMPARE(StoredCrop(list.Record()), (SourceCrop{18, 38, 56, 76}));
        QCOMPARE(list.Record().ZoomMode, QStringLiteral("lbox"));
        // The list kept the crop at once.
        QCOMPARE(StoredMargins(list.store.saved), (CropMargins{10, 30, 20, 40}));
        QCOMPARE(StoredCrop(list.store.saved), (SourceCrop{18, 38, 56, 76}));

        // A new window on the same row puts the rectangle back.
        TfrmCrop again(nullptr, list.files);
        again.show();
        // The rectangle comes back from the stored margins.
        QCOMPARE(again.RectTracker->geometry(), QRect(47, 11, 266, 221));
        QCOMPARE(again.Boxes(), (CropMargins{10, 30, 20, 40}));
        again.btnCancel->click();
    }

    void upStopsAtTheSmallestHeightAndDownStillWorks()
    {
        CropFixture list(clip);
        TfrmCrop window(nullptr, list.files);
        window.show();
        StepTo(window.spedDown, 121);
        StepTo(window.spedUp, 120);
        // With down at 121 and up at 120, 251 - 241 = 10 rows remain, the smallest height.
        QCOMPARE(window.RectTracker->height(), 10);
        window.spedUp->stepUp();
        // A further step up is refused.
        QCOMPARE(window.spedUp->value(), 120);
        QCOMPARE(window.RectTracker->geometry(), QRect(17, 121, 336, 10));
        window.spedDown->stepUp();
        // Growing the bottom margin is refused too at the minimum height.
        QCOMPARE(window.spedDown->value(), 121);
        window.spedUp->stepDown();
        QCOMPARE(window.spedUp->value(), 119);
        // Shrinking the top margin gives the rectangle one row back.
        QCOMPARE(window.RectTracker->geometry(), QRect(17, 120, 336, 11));
        // A page step would overshoot; the rectangle still keeps its minimum.
        window.spedLeft->stepBy(400);
        QCOMPARE(window.RectTracker->width(), 10);
        // Clamped to 336 - 10 = 326, so 10 columns remain.
        QCOMPARE(window.spedLeft->value(), 336 - 10);
        window.btnCancel->click();
    }

    void resetThenOkStoresZerosAndEmptyZoomComesBackFull()
    {
        // An empty zoom mode selects the list's first row.
        CropFixture list(clip, QString());
        TlvFilesRecord& r = list.Record();
        r.MarginUp = 10, r.MarginLeft = 30, r.MarginDown = 20, r.MarginRight = 40;
        r.CropTop = 18, r.CropBottom = 38, r.CropLeft = 56, r.CropRight = 76;
        TfrmCrop window(nullptr, list.files);
        window.show();
        QCOMPARE(window.lstZoom->currentRow(), 0);
        window.btnReset->click();
        // Reset makes the tracker cover the whole preview.
        QCOMPARE(window.RectTracker->geometry(), window.PreviewRectangle());
        window.btnOk->click();
        QCOMPARE(StoredMargins(r), CropMargins{});
        QCOMPARE(StoredCrop(r), SourceCrop{});
        QCOMPARE(r.ZoomMode, QStringLiteral("full"));
    }

    void zoomModesTheListDoesNotKnowAreKept()
    {
        // Default and OK are clicked in each case; every mode comes back unchanged except "pan",
        // which comes back as "full".
        const std::pair<QString, QString> cases[] = {{"full", "full"}, {"lbox", "lbox"}, {"orig", "orig"},
                                                     {"cent", "cent"}, {"pan", "full"}};
        for (const auto& [before, after] : cases) {
            CropFixture list(clip, before);
            TfrmCrop window(nullptr, list.files);
            window.show();
            window.btnDefault->click();
            window.btnOk->click();
            QCOMPARE(list.Record().ZoomMode, after);
        }
    }

    void draggingTheTrackerUpdatesTheBoxes()
    {
        CropFixture list(clip);
        TfrmCrop window(nullptr, list.files);
        window.show();
        // Mouse events need a shown, exposed window.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        StepTo(window.spedUp, 10);
        StepTo(window.spedDown, 20);
        StepTo(window.spedLeft, 30);
        StepTo(window.spedRight, 40);
        TRectTracker* tracker = window.RectTracker;

        // The target is fixed in parent coordinates before the move. Later events are sent
        // relative to the tracker's current position, so they land on the same parent point even
        // after the tracker has moved.
        auto drag = [&](QPoint at, QPoint by) {
            QTest::mousePress(tracker, Qt::LeftButton, {}, at);
            const QPoint onParent = tracker->pos() + at + by;
            QTest::mouseMove(tracker, onParent - tracker->pos());
            QTest::mouseRelease(tracker, Qt::LeftButton, {}, onParent - tracker->pos());
        };
        // The right edge in by 16.
        drag(QPoint(tracker->width() - 3, tracker->height() / 2), QPoint(-16, 0));
        // Only the right margin changes: 40 + 16.
        QCOMPARE(window.Boxes(), (CropMargins{10, 30, 20, 56}));
        // The whole rectangle down by 5 and left by 8.
        drag(QPoint(60, 60), QPoint(-8, 5));
        // Moving keeps the size: up 10 + 5, down 20 - 5, left 30 - 8, right 56 + 8.
        QCOMPARE(window.Boxes(), (CropMargins{15, 22, 15, 64}));
        // Pushed far past the top: the top stops at the preview's top.
        drag(QPoint(60, 60), QPoint(0, -60));
        // Up stops at 0 after 15 rows, and down grows by those 15 to 30, so the height is
        // unchanged.
        QCOMPARE(window.Boxes(), (CropMargins{0, 22, 30, 64}));
        // Pushed past the left edge: it returns to the last left value.
        drag(QPoint(60, 60), QPoint(-40, 0));
        QCOMPARE(window.Boxes(), (CropMargins{0, 22, 30, 64}));
        // The left edge dragged past the preview does not move the right edge.
        drag(QPoint(1, tracker->height() / 2), QPoint(-40, 0));
        QCOMPARE(window.Boxes(), (CropMargins{0, 22, 30, 64}));
        // Pushed past the bottom right corner: it ends inside the preview again.
        drag(QPoint(60, 60), QPoint(200, 200));
        QVERIFY(window.PreviewRectangle().contains(tracker->geometry()));
        QCOMPARE(tracker->x(), 39); // back at the press's left
        const CropMargins last = window.Boxes();
        // Whatever the clamping, no margin is negative, and OK stores the boxes as they stand.
        QVERIFY(last.Up >= 0 && last.Left >= 0 && last.Down >= 0 && last.Right >= 0);
        window.btnOk->click();
        QCOMPARE(StoredMargins(list.Record()), last);
    }

    void filesWithoutPicturesStoreZeros()
    {
        const QString cases[] = {ClipPath(QStringLiteral("audio_only.flv")), ClipPath(QStringLiteral("text.flv"))};
        for (const QString& path : cases) {
            CropFixture list(path);
            list.Record().MarginUp = 7;
            list.Record().CropTop = 12;
            TfrmCrop window(nullptr, list.files);
            window.show();
            // With no picture size, the tracker is hidden and the boxes are disabled and zero. OK
            // then clears the values stored before.
            QVERIFY(!window.RectTracker->isVisible());
            QVERIFY(!window.spedUp->isEnabled());
            QCOMPARE(window.Boxes(), CropMargins{});
            window.btnOk->click();
            QCOMPARE(StoredMargins(list.Record()), CropMargins{});
            QCOMPARE(StoredCrop(list.Record()), SourceCrop{});
        }
        CropFixture broken(ClipPath(QStringLiteral("text.flv")));
        TfrmCrop window(nullptr, broken.files);
        window.show();
        // This file also leaves both play and pause disabled.
        QVERIFY(!window.imgbtnPlay->isEnabled());
        QVERIFY(!window.imgbtnpause->isEnabled());
        window.btnCancel->click();
    }

    void hookedPicturesFillThePreviewAndPauseFreezesThem()
    {
        CropFixture list(clip);
        TfrmCrop window(nullptr, list.files);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QColor ground(166, 202, 240);
        // Bars beside the fitted picture keep the ground colour.
        QTRY_VERIFY(QColor(window.imgPreview->Canvas().pixel(185, 126)) != ground);
        QCOMPARE(QColor(window.imgPreview->Canvas().pixel(5, 126)), ground);
        QCOMPARE(QColor(window.imgPreview->Canvas().pixel(365, 126)), ground);
        window.imgbtnpause->click();
        QVERIFY(window.PreviewPaused());
        // The preview may still catch up with the picture shown when the
        // pause came and with one decoded just then, however late this thread
        // looks; after that it stands still. Watched for a while, since
        // standing still is the point.
        QList<QImage> seen{window.imgPreview->Canvas().copy()};
        QElapsedTimer watch;
        watch.start();
        while (watch.elapsed() < 650) {
            QTest::qWait(10);
            if (window.imgPreview->Canvas() != seen.back()) seen << window.imgPreview->Canvas().copy();
        }
        // At most the picture shown at the pause and two catch-up pictures.
        QVERIFY2(seen.size() <= 3, qPrintable(QString::number(seen.size())));
        const QImage paused = seen.back();
        window.imgbtnPlay->click();
        QVERIFY(!window.PreviewPaused());
        // After play, some later picture differs from the paused one.
        QTRY_VERIFY(window.imgPreview->Canvas() != paused);

        const QString shot = qEnvironmentVariable("VARNEL_SCREENSHOT_DIR");
        StepTo(window.spedUp, 20);
        StepTo(window.spedLeft, 40);
        StepTo(window.spedRight, 30);
        StepTo(window.spedDown, 25);
        // A screenshot is taken only when VARNEL_SCREENSHOT_DIR is set.
        if (!shot.isEmpty()) window.grab().save(shot + QStringLiteral("/crop.png"));
        window.btnCancel->click();
        // Cancel also stops the window's timer.
        QCOMPARE(window.Timer->isActive(), false);
    }

    void theBarSeeksWhenReleased()
    {
        CropFixture list(clip);
        TfrmCrop window(nullptr, list.files);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.imgbtnpause->click();
        TPositionBar* bar = window.trcPreview;
        // The bar has 376 steps for the 4-second clip.
        QCOMPARE(bar->maximum(), 376);
        const QPoint at(bar->width() * 3 / 4, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
        // The bar value maps to microseconds: 282 / 376 of 4,000,000 is 3,000,000.
        const int64_t target = int64_t(double(bar->value()) / 376 * 4000000);
        // The player must reach the target within 50,000 microseconds, allowing 5 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(window.FFPlayer->CurrentPosition() - target) <= 50000, 5000);
        window.btnCancel->click();
    }

    void mainWindowEntriesMakeANewWindowEachTime()
    {
        TestEnvironment env;
        TfrmMain main;
        auto* tools = new MainWindowTrimCrop(main);
        auto record = std::make_unique<TlvFilesRecord>();
        record->SourceFile = clip;
        main.Files().AppendRow(std::move(record));
        main.Files().SelectRow(0);
        QPointer<TfrmCrop> previous;
        // The entries are enabled when their menus open on a list with a selected row.
        emit main.mnuEdit->aboutToShow();
        main.PopupFileMenu(QPoint(0, 0));
        main.popFiles->close();
        // The main menu action and the popup action should each open a window.
        for (QAction* action : {main.actCrop, main.popCrop}) {
            bool seen = false;
            // trigger returns only after the modal window closes, so this timer checks the window
            // and closes it from inside its loop.
            QTimer::singleShot(0, [&] {
                TfrmCrop* window = tools->CropWindow();
                seen = window && window->isVisible() && window->isModal() && window->SourceWidth == 640;
                if (window) window->btnOk->click();
            });
            action->trigger();
            QVERIFY(seen);
            // The QPointer turns null once the earlier window is destroyed, so each trigger made
            // its own window.
            QVERIFY(previous.isNull());
            previous = tools->CropWindow();
        }
    }

    void croppedConversionKeepsExactlyTheChosenSourcePixels()
    {
        CropFixture list(clip);
        TfrmCrop window(nullptr, list.files);
        window.show();
        StepTo(window.spedUp, 10);
        StepTo(window.spedDown, 20);
        StepTo(window.spedLeft, 30);
        StepTo(window.spedRight, 40);
        window.btnOk->click();
        const SourceCrop crop = StoredCrop(list.Record());
        QCOMPARE(crop, (SourceCrop{18, 38, 56, 76}));
        // w = 640 - 56 - 76 = 508 and h = 480 - 18 - 38 = 424.
        const int w = 640 - crop.Left - crop.Right, h = 480 - crop.Top - crop.Bottom;

        TestEnvironment env;
        // Lossless huffyuv at exactly the cropped size with "full" zoom and no audio, so no
        // scaling should touch the pixels.
        const QString output = ConvertWithAvi(env, list.Record(),
                                              {{"paraVideoEncoder", "huffyuv"},
                                               {"paraVideoSize", QString("%1x%2").arg(w).arg(h)},
                                               {"paraFrameRate", "20"},
                                               {"parazoom", "full"},
                                               {"paraAudioEncoder", ""}});
        QVERIFY(!output.isEmpty());
        const QJsonObject stream = FfprobeJson(output)["streams"].toArray().at(0).toObject();
        QCOMPARE(stream["width"].toInt(), w);
        QCOMPARE(stream["height"].toInt(), h);

        // Frame 10's luma from each file, read at each file's own size.
        const QByteArray source = LumaFrame(clip, 10, 640, 480);
        const QByteArray converted = LumaFrame(output, 10, w, h);
        QVERIFY(!source.isEmpty() && !converted.isEmpty());
        // The whole output must equal the source rectangle at (56, 18).
        QCOMPARE(MeanDifference(converted, LumaRect(source, 640, crop.Left, crop.Top, w, h)), 0.0);
        // Each cut edge: the outermost kept rows and columns are the source's,
        // and one of them two pixels off would not be.
        struct Edge {
            const char* name;
            QRect inOutput;
        } edges[] = {{"left", QRect(0, 0, 1, h)},
                     {"right", QRect(w - 1, 0, 1, h)},
                     {"top", QRect(0, 0, w, 1)},
                     {"bottom", QRect(0, h - 1, w, 1)}};
        for (const Edge& edge : edges) {
            const QRect r = edge.inOutput;
            const QByteArray kept = LumaRect(converted, w, r.x(), r.y(), r.width(), r.height());
            const QByteArray exact = LumaRect(source, 640, crop.Left + r.x(), crop.Top + r.y(), r.width(), r.height());
            QVERIFY2(MeanDifference(kept, exact) == 0.0, edge.name);
            // A one-column edge is compared against the column 2 to the right; a one-row edge
            // against the row 2 below.
            const bool across = r.width() == 1;
            const QByteArray shifted = LumaRect(source, 640, crop.Left + r.x() + (across ? 2 : 0),
                                                crop.Top + r.y() + (across ? 0 : 2), r.width(), r.height());
            // Luma rises 5 per column and 3 per row, so a 2-pixel shift changes values by 10 or 6
            // before wrapping, well above a mean of 3.
            QVERIFY2(MeanDifference(kept, shifted) > 3, edge.name);
        }
    }

private:
    // Lives for the whole test case, so the clip made in it stays available to every test.
    QTemporaryDir folder;
    QString clip;
};

// QTEST_MAIN supplies main, creating the application object before running the slots.
QTEST_MAIN(CropWindowTest)
#include "CropWindowTest.moc"
