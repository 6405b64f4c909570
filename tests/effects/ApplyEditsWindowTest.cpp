// "Apply edits to checked files" on the main window, with real clips of two
// frame sizes.
#include "effects/MainWindowApplyEdits.h"
#include "shell/SourceFileList.h"
#include "shell/TfrmMain.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QStatusBar>
#include <QtTest>

#include <memory>

namespace {

// Only the source path is set, so every other field keeps the record's defaults. The tests read
// those defaults back as the untouched state, for example brightness 255 on rows that must not
// change.
std::unique_ptr<TlvFilesRecord> Row(const QString& clip)
{
    auto record = std::make_unique<TlvFilesRecord>();
    record->SourceFile = ClipPath(clip);
    return record;
}

// The logo has a fixed 64x48 size. Only its placement varies, so the test can check where the
// apply step moves it on a frame of another size.
TWmRec Logo(int left, int top)
{
    TWmRec item;
    item.Kind = TWmRec::kImage;
    item.ImageFile = "/pictures/logo.bmp";
    item.ImageLeft = left;
    item.ImageTop = top;
    item.ImageWidth = 64;
    item.ImageHeight = 48;
    return item;
}

} // namespace

class ApplyEditsWindowTest : public QObject {
    Q_OBJECT

private:
    // Four rows are set up. Row 0 is edited and selected, so it is the source of the edits. Row 2
    // is unchecked. The checked targets other than the source are rows 1 and 3, which the
    // confirmation counts as "2 checked file(s)". Row 3, text.flv, is the clip whose picture size
    // cannot be read.
    struct Fixture {
        // The initializer for apply uses window. That works only because window is declared before
        // apply, since members are built in declaration order.
        explicit Fixture(TestEnvironment& env) : apply(new MainWindowApplyEdits(window, env.dialogs))
        {
            window.show();
            for (const char* clip : {"flv1_mp3.flv", "h264_aac.flv", "video_only.flv", "text.flv"})
                window.Files().AppendRow(Row(clip));
            TlvFilesRecord& edited = *window.Files().Record(0);
            edited.Brightness = 320;
            edited.CropLeft = 32;
            edited.WaterMarks = {Logo(240, 180)};
            window.Files().SetChecked(2, false);
            // Selecting row 0 makes it the row whose edits are copied; the status message names
            // flv1_mp3.flv.
            window.Files().SelectRow(0);
        }
        TfrmMain window;
        MainWindowApplyEdits* apply;
    };

private slots:
    void checkedRowsGetTheEditsPlacedForTheirFrame()
    {
        TestEnvironment env;
        Fixture f(env);
        QVERIFY(f.window.actApplyEdits->isEnabled());
        // The scripted Yes answers the one confirmation the action shows, and the first check
        // proves it was asked exactly once.
        env.dialogs.ScriptButton(QMessageBox::Yes);
        f.window.actApplyEdits->trigger();

        QCOMPARE(env.dialogs.calls().size(), size_t(1));
        QVERIFY(env.dialogs.calls()[0].text.contains("2 checked file(s)"));
        // 640x360: the logo keeps its bottom right corner, the crop its share.
        const TlvFilesRecord& wide = *f.window.Files().Record(1);
        QCOMPARE(wide.Brightness, 320);
        // The crop grows from 32 to 64, keeping the same share of the wider frame rather than the
        // same pixel count.
        QCOMPARE(wide.CropLeft, 64);
        QCOMPARE(wide.WaterMarks.size(), size_t(1));
        QCOMPARE(QPoint(wide.WaterMarks[0].ImageLeft, wide.WaterMarks[0].ImageTop), QPoint(540, 293));
        // Unchecked, and unreadable: left as they were.
        QCOMPARE(f.window.Files().Record(2)->Brightness, 255);
        QVERIFY(f.window.Files().Record(2)->WaterMarks.empty());
        // Row 3 was checked but could not be measured, so it keeps its defaults and is named in
        // the status message instead.
        QCOMPARE(f.window.Files().Record(3)->Brightness, 255);
        QCOMPARE(f.window.statusBar()->currentMessage(),
                 QString("Edits of flv1_mp3.flv applied to 1 file(s). Left as they were (picture size unreadable): "
                         "text.flv"));
        // The copied values must also count as edits of row 1, not just as changed fields.
        QVERIFY(f.window.Files().HasEdits(1));
    }

    void answeringNoChangesNothing()
    {
        TestEnvironment env;
        Fixture f(env);
        // Answering No to the confirmation must leave row 1 at its defaults.
        env.dialogs.ScriptButton(QMessageBox::No);
        f.window.actApplyEdits->trigger();
        QCOMPARE(f.window.Files().Record(1)->Brightness, 255);
        QVERIFY(f.window.Files().Record(1)->WaterMarks.empty());
    }

    void withNoOtherCheckedRowItSaysSo()
    {
        TestEnvironment env;
        Fixture f(env);
        // Unchecking rows 1 and 3 leaves only the source row checked. The action then shows no
        // dialog and only asks in the status bar for files to be checked.
        for (int row : {1, 3}) f.window.Files().SetChecked(row, false);
        f.window.actApplyEdits->trigger();
        QVERIFY(env.dialogs.calls().empty());
        QVERIFY(f.window.statusBar()->currentMessage().contains("Check the files"));
    }
};

QTEST_MAIN(ApplyEditsWindowTest)
#include "ApplyEditsWindowTest.moc"
