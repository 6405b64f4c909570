/*
 * Qt tests for the file list: SourceFileList over a bare QTreeWidget for columns, captions,
 * removal and check commands; FileRowFill and FileListDelegate for row colours, read back from a
 * grabbed image; and the main window for adding files, destination names, confirmations and menu
 * states. Captions and CheckPattern flatten the list into a path list or an x/- string, so a whole
 * state fits in one comparison. Tests that build a TfrmMain first create a TestEnvironment, whose
 * scripted dialogs give the user's answers, and Add holds the test until filesAdded arrives so the
 * rows are in place.
 */
#include "platform/Themes.h"
#include "shell/FileListDelegate.h"
#include "shell/Settings.h"
#include "shell/SourceFileList.h"
#include "shell/TfrmMain.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// Gives each record a destination under /out named after the source's base name, so the
// destination column, which shows only file names, has a known name to show.
std::unique_ptr<TlvFilesRecord> Record(const QString& path, int seconds = 3)
{
    auto record = std::make_unique<TlvFilesRecord>();
    record->SourceFile = path;
    record->DestFile = "/out/" + QFileInfo(path).completeBaseName() + "_(new)_ipod.mp4";
    record->DurationSeconds = seconds;
    return record;
}

QStringList Captions(const SourceFileList& files)
{
    QStringList captions;
    for (int row = 0; row < files.RowCount(); ++row) captions << files.Caption(row);
    return captions;
}

// One character per row, 'x' checked and '-' not: "-x-" means only row 1 is checked.
QString CheckPattern(const SourceFileList& files)
{
    QString pattern;
    for (int row = 0; row < files.RowCount(); ++row) pattern += files.IsChecked(row) ? 'x' : '-';
    return pattern;
}

} // namespace

class FileListTest : public QObject {
    Q_OBJECT

private:
    // Adds files through the scripted open dialog and waits until they are listed.
    static void Add(TfrmMain& window, TestEnvironment& env, const QStringList& paths)
    {
        // The spy is made before the click so it counts any filesAdded sent from then on; wait
        // allows up to 20 seconds for the listing.
        QSignalSpy added(&window, &TfrmMain::filesAdded);
        env.dialogs.ScriptFiles(paths);
        window.btnAddClick();
        QVERIFY(added.wait(20000));
    }

private slots:
    void rowsColumnsAndRecords()
    {
        QTreeWidget view;
        SourceFileList files(&view);
        // An empty list hides its header; the first AppendRow, which returns the new row's index
        // 0, brings back the five columns and their header.
        files.HideColumns();
        QVERIFY(view.isHeaderHidden());
        QCOMPARE(files.AppendRow(Record("/v/a.flv", 12)), 0);
        QVERIFY(!view.isHeaderHidden());
        QCOMPARE(view.columnCount(), 5);
        QCOMPARE(view.headerItem()->text(3), QString("Destination File"));
        QCOMPARE(view.columnWidth(0), 140);
        QVERIFY(view.columnWidth(4) >= 60);
        // Every caption can be read in full.
        const int margins = 2 * view.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view.header());
        for (int column = 0; column < view.columnCount(); ++column) {
            const QString caption = view.headerItem()->text(column);
            QVERIFY2(view.columnWidth(column) >= view.header()->fontMetrics().horizontalAdvance(caption) + margins,
                     qPrintable(caption));
        }
        // Rows of one folder differ in their file names, not in a cut-off folder.
        QCOMPARE(files.Text(0, SourceFileList::kSource), QString("a.flv"));
        QCOMPARE(view.topLevelItem(0)->toolTip(SourceFileList::kSource), QString("/v/a.flv"));
        QCOMPARE(files.Caption(0), QString("/v/a.flv"));
        // With no trim set, both length columns show the 12 seconds given to Record; the progress
        // column starts empty.
        QCOMPARE(files.Text(0, SourceFileList::kLength), QString("12"));
        QCOMPARE(files.Text(0, SourceFileList::kTrimmedLength), QString("12"));
        QCOMPARE(files.Text(0, SourceFileList::kDestination), QString("a_(new)_ipod.mp4"));
        QCOMPARE(files.Text(0, SourceFileList::kProgress), QString());
        QVERIFY(files.IsChecked(0));
        QVERIFY(files.ContainsSource("/v/a.flv"));
        // ContainsSource compares paths with letter case, so "/v/A.flv" is another file; Record
        // past the last row gives null.
        QVERIFY(!files.ContainsSource("/v/A.flv"));
        QCOMPARE(files.Record(0)->SourceFile, QString("/v/a.flv"));
        QVERIFY(files.Record(1) == nullptr);
    }

    void removeSelectsTheRowAtTheSamePlace_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("selectedAfter");
        // Three rows, one selected and removed: after the last goes, the new last row (1) is
        // selected; after the middle or first goes, the row that moved into its place is; with
        // none selected nothing is removed and RemoveSelected returns false.
        QTest::newRow("last") << 2 << QStringList{"/a", "/b"} << 1;
        QTest::newRow("middle") << 1 << QStringList{"/a", "/c"} << 1;
        QTest::newRow("first") << 0 << QStringList{"/b", "/c"} << 0;
        QTest::newRow("none") << -1 << QStringList{"/a", "/b", "/c"} << -1;
    }

    void removeSelectsTheRowAtTheSamePlace()
    {
        QFETCH(int, selected);
        QFETCH(QStringList, left);
        QFETCH(int, selectedAfter);
        QTreeWidget view;
        SourceFileList files(&view);
        for (const char* path : {"/a", "/b", "/c"}) files.AppendRow(Record(path));
        // The view's selection is cleared first so the "none" case really starts with no selected
        // row.
        view.clearSelection();
        files.SelectRow(selected);
        QCOMPARE(files.RemoveSelected(), selected >= 0);
        QCOMPARE(Captions(files), left);
        // Records move with their rows.
        for (int row = 0; row < files.RowCount(); ++row) QCOMPARE(files.Record(row)->SourceFile, left[row]);
        QCOMPARE(files.SelectedRow(), selectedAfter);
    }

    void lastRowGoneOrClearedLeavesAPlainList()
    {
        QTreeWidget view;
        SourceFileList files(&view);
        files.AppendRow(Record("/a"));
        files.SelectRow(0);
        QVERIFY(files.RemoveSelected());
        QVERIFY(files.IsEmpty());
        QVERIFY(view.isHeaderHidden());
        // With its last row gone the view is back to one column and no header, and a second
        // RemoveSelected has nothing to remove.
        QCOMPARE(view.columnCount(), 1);
        QVERIFY(!files.RemoveSelected());

        files.AppendRow(Record("/a"));
        files.AppendRow(Record("/b"));
        files.Clear();
        QCOMPARE(view.topLevelItemCount(), 0);
        QVERIFY(files.Record(0) == nullptr);
        QVERIFY(view.isHeaderHidden());
    }

    void checkCommands()
    {
        QTreeWidget view;
        SourceFileList files(&view);
        for (const char* path : {"/a", "/b", "/c"}) files.AppendRow(Record(path));
        QCOMPARE(CheckPattern(files), QString("xxx"));
        files.SetChecked(1, false);
        // The pattern is "x-x" after the uncheck; ReverseCheck flips every row, giving "-x-".
        files.ReverseCheck();
        QCOMPARE(CheckPattern(files), QString("-x-"));
        QCOMPARE(files.CheckedRows(), std::vector<int>{1});
        files.CheckAll();
        QCOMPARE(CheckPattern(files), QString("xxx"));
        files.UncheckAll();
        QCOMPARE(files.CheckedCount(), 0);
    }

    void rowColours_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("focus");
        QTest::addColumn<int>("theme");
        QTest::addColumn<QColor>("fill");
        // Even rows are white whatever the theme; odd unselected rows take a tint picked by theme
        // index, index 9 getting EBEBEB as one outside the named themes.
        QTest::newRow("even") << 2 << false << false << 3 << QColor(Qt::white);
        QTest::newRow("odd default") << 1 << false << true << 0 << QColor(0xE2, 0xE6, 0xF6);
        QTest::newRow("odd gray") << 3 << false << false << 1 << QColor(0xEC, 0xEC, 0xEC);
        QTest::newRow("odd orange") << 1 << false << false << 2 << QColor(0xF8, 0xF2, 0xE0);
        QTest::newRow("odd purple") << 1 << false << false << 3 << QColor(0xF6, 0xE6, 0xF1);
        QTest::newRow("odd red") << 1 << false << false << 4 << QColor(0xF7, 0xE1, 0xE1);
        QTest::newRow("odd green") << 1 << false << false << 5 << QColor(0xE2, 0xF7, 0xE1);
        QTest::newRow("odd light blue") << 1 << false << false << 6 << QColor(0xE1, 0xF0, 0xF7);
        QTest::newRow("odd, other theme") << 1 << false << false << 9 << QColor(0xEB, 0xEB, 0xEB);
        // Selected rows take B9CCEC with focus and E5ECF8 without, on row 1 and row 0 alike.
        QTest::newRow("selected, focus") << 1 << true << true << 2 << QColor(0xB9, 0xCC, 0xEC);
        QTest::newRow("selected, no focus") << 0 << true << false << 2 << QColor(0xE5, 0xEC, 0xF8);
    }

    void rowColours()
    {
        QFETCH(int, row);
        QFETCH(bool, selected);
        QFETCH(bool, focus);
        QFETCH(int, theme);
        QFETCH(QColor, fill);
        QCOMPARE(FileRowFill(row, selected, focus, theme), fill);
    }

    void drawnRowsShowStripesSelectionAndChecks()
    {
        TestEnvironment env;
        // Theme index 2 is set before painting, so odd row 1 should show F8F2E0 as in the "odd
        // orange" data row; the grab already holds the pixels, so the theme is set back to 0
        // straight after it.
        SetCurrentThemeIndex(2);
        QTreeWidget view;
        view.resize(496, 200);
        SourceFileList files(&view);
        view.setItemDelegate(new FileListDelegate(&view));
        for (const char* path : {"/a.flv", "/b.flv", "/c.flv"}) files.AppendRow(Record(path));
        files.SetChecked(1, false);
        files.SelectRow(2);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The grab comes after the window is exposed, so every row has been painted into it.
        const QImage shot = view.viewport()->grab().toImage();
        SetCurrentThemeIndex(0);

        const auto rowRect = [&](int row) { return view.visualItemRect(view.topLevelItem(row)); };
        const QRect r1 = rowRect(1);
        // x 200 lies right of the short "Length" text.
        QCOMPARE(shot.pixelColor(200, r1.center().y()), QColor(0xF8, 0xF2, 0xE0));
        QCOMPARE(shot.pixelColor(200, rowRect(0).center().y()), QColor(Qt::white));
        const QColor selectedFill = shot.pixelColor(200, rowRect(2).center().y());
        // Whether the view has focus can vary, so either of the two selected blues is accepted.
        QVERIFY(selectedFill == QColor(0xE5, 0xEC, 0xF8) || selectedFill == QColor(0xB9, 0xCC, 0xEC));
        // The selected row is framed.
        const QColor frame = shot.pixelColor(200, rowRect(2).top());
        QVERIFY(frame == QColor(0x98, 0xB5, 0xE2) || frame == QColor(0x7A, 0xA0, 0xDA));
        // The tick of a checked row crosses the middle of its square; an
        // unchecked square is empty inside.
        const auto tickPoint = [&](int row) {
            const QRect r = rowRect(row);
            // The point 7 pixels right of the row's left edge and 10 pixels down lies in the check
            // square; lightness under 80 means the tick is drawn there, over 200 that the square
            // is empty.
            return QPoint(r.left() + 1 + 6, r.top() + 10);
        };
        QVERIFY(shot.pixelColor(tickPoint(0)).lightness() < 80);
        QVERIFY(shot.pixelColor(tickPoint(1)).lightness() > 200);
    }

    void addListsUsableFilesOnceInPickedOrder()
    {
        TestEnvironment env;
        TfrmMain window;
        window.show();
        QTemporaryDir dir;
        const QString copy = dir.filePath("Flv1_mp3.flv");
        QVERIFY(QFile::copy(ClipPath("flv1_mp3.flv"), copy));
        // Of six picks only two are listed: the folder, empty.flv, text.flv and the second
        // flv1_mp3.flv are left out, and the rest keep the order they were picked in.
        Add(window, env,
            {ClipPath("flv1_mp3.flv"), dir.path(), ClipPath("empty.flv"), ClipPath("text.flv"),
             ClipPath("audio_only.flv"), ClipPath("flv1_mp3.flv")});
        // The first dialog call carries the file filter as "|"-separated pairs of name and
        // pattern.
        QCOMPARE(env.dialogs.calls().front().text, QString("Flash Video files (*.flv)|*.flv|All files|*"));
        SourceFileList& files = window.Files();
        QCOMPARE(Captions(files), (QStringList{ClipPath("flv1_mp3.flv"), ClipPath("audio_only.flv")}));
        QCOMPARE(files.Text(0, SourceFileList::kLength), QString("3"));
        // A fresh installation makes H.264 in MP4.
        QCOMPARE(files.Text(1, SourceFileList::kDestination), QString("audio_only_(new).mp4"));
        QCOMPARE(files.Record(1)->SelectionIndex, 4);
        QCOMPARE(files.Record(0)->ZoomMode, QString("lbox"));
        QCOMPARE(files.SelectedRow(), 0);
        QVERIFY(window.btnStart->isEnabled() && window.btnRemove->isEnabled() && window.btnClear->isEnabled());

        // The same path again adds nothing; one that differs in letter case is another file.
        Add(window, env, {ClipPath("flv1_mp3.flv"), copy});
        // Only the copy, whose name differs in letter case and which sits in another folder,
        // becomes a third row.
        QCOMPARE(files.RowCount(), 3);
        QCOMPARE(files.Caption(2), copy);

        // Cancelling the dialog changes nothing.
        env.dialogs.ScriptFiles({});
        window.btnAddClick();
        // An empty script leaves the dialog with no files, so adding never starts and the rows
        // stay at three.
        QVERIFY(!window.Adding());
        QCOMPARE(files.RowCount(), 3);

        env.dialogs.ScriptButton(QMessageBox::Yes);
        window.btnClearClick();
        QVERIFY(files.IsEmpty());
    }

    void destinationColumnShowsTheNamesARunWouldGive()
    {
        TestEnvironment env;
        const QString out = env.MakeFolder("out");
        QTemporaryDir other;
        const QString sameName = other.filePath("flv1_mp3.flv");
        QVERIFY(QFile::copy(ClipPath("flv1_mp3.flv"), sameName));
        // An empty file already named video_only_(new).mp4 in the out folder forces the first row
        // past that name.
        QFile taken(out + "/video_only_(new).mp4");
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        // Folder and format are written to the INI before the window is made, so it starts with
        // them.
        ConverterSettings settings(env.converterIni());
        settings.SetOutPutDir(out);
        settings.SetFormat(102, "H.264/MPEG-4 AVC Video (*.mp4)");
        TfrmMain window;
        window.show();
        // sameName has the second clip's file name in another folder, so rows 1 and 2 want the
        // same destination.
        Add(window, env, {ClipPath("video_only.flv"), ClipPath("flv1_mp3.flv"), sameName});
        SourceFileList& files = window.Files();
        const auto shown = [&] {
            QStringList names;
            for (int row = 0; row < files.RowCount(); ++row) names << files.Text(row, SourceFileList::kDestination);
            return names.join(' ');
        };
        // A file already there and a name taken by an earlier row are stepped past.
        QCOMPARE(shown(), QString("video_only_(new_1).mp4 flv1_mp3_(new).mp4 flv1_mp3_(new_1).mp4"));
        QCOMPARE(files.Record(1)->DestFile, out + "/flv1_mp3_(new).mp4");

        // Unchecked rows come after the checked ones, as in a run.
        files.SetChecked(1, false);
        // Unchecked row 1 now counts after the checked rows, so row 2 gets the plain name and row
        // 1 the _1.
        QCOMPARE(shown(), QString("video_only_(new_1).mp4 flv1_mp3_(new_1).mp4 flv1_mp3_(new).mp4"));
        files.SetChecked(1, true);

        // Every change of format or folder is followed.
        settings.SetFormat(200, "MP3 MPEG Layer-3 Audio (*.mp3)");
        // Both the stored format and the text of edt1 change; with .mp3 names the existing .mp4
        // file no longer clashes, so row 0 loses its _1.
        window.edt1->setText("MP3 MPEG Layer-3 Audio (*.mp3)");
        QCOMPARE(shown(), QString("video_only_(new).mp3 flv1_mp3_(new).mp3 flv1_mp3_(new_1).mp3"));
        const QString elsewhere = env.MakeFolder("elsewhere");
        window.edDirectory->setText(elsewhere);
        // The folder box changes the stored DestFile paths too, not only the shown names.
        QCOMPARE(files.Record(0)->DestFile, elsewhere + "/video_only_(new).mp3");
    }

    void clearAndRemovingEditedRowsAskFirst()
    {
        TestEnvironment env;
        TfrmMain window;
        window.show();
        Add(window, env, {ClipPath("flv1_mp3.flv"), ClipPath("video_only.flv"), ClipPath("audio_only.flv")});
        SourceFileList& files = window.Files();
        const auto asked = [&] {
            const auto& calls = env.dialogs.calls();
            return calls.empty() ? QString() : calls.back().text;
        };

        env.dialogs.ClearCalls();
        window.btnClearClick(); // unanswered: No
        QCOMPARE(files.RowCount(), 3);
        QCOMPARE(asked(), QString("Remove all files and their settings from the list?"));
        QCOMPARE(env.dialogs.calls().back().caption, QString("Warning"));

        // A row without edits goes at once.
        env.dialogs.ClearCalls();
        files.SelectRow(2);
        window.btnRemoveClick();
        QCOMPARE(files.RowCount(), 2);
        QVERIFY(env.dialogs.calls().empty());

        // One with edits asks; No keeps it, Yes removes it.
        files.Record(1)->TrimStart = 2'000'000;
        // The trim is set straight on the record and then reported through RecordEdited; from then
        // on, removing the row asks.
        files.RecordEdited(1);
        files.SelectRow(1);
        env.dialogs.ScriptButton(QMessageBox::No);
        window.btnRemoveClick();
        QCOMPARE(files.RowCount(), 2);
        // The question names the row by file name alone, in quotes.
        QCOMPARE(asked(), QString("\"video_only.flv\" has trim, crop or effect settings. Remove it from the list?"));
        env.dialogs.ScriptButton(QMessageBox::Yes);
        window.btnRemoveClick();
        QCOMPARE(Captions(files), QStringList{ClipPath("flv1_mp3.flv")});

        env.dialogs.ScriptButton(QMessageBox::Yes);
        window.btnClearClick();
        QVERIFY(files.IsEmpty());
    }

    void menusFollowRowsAndSelection()
    {
        TestEnvironment env;
        TfrmMain window;
        window.show();
        const auto edit = [&] {
            return QList<QAction*>{window.actCrop, window.actTrim, window.actVideoEffect, window.actCheckAll,
                                   window.actUncheckAll, window.actReverseCheck, window.actCheck, window.actUncheck};
        };
        const auto popup = [&] {
            return QList<QAction*>{window.popCrop, window.popTrim, window.popVideoEffect, window.popVideoInfo,
                                   window.popRemove, window.popClear, window.popStart};
        };
        // Emitting aboutToShow runs the Edit menu's update step as opening it would; the popup is
        // opened at a point and hidden at once, its actions already updated.
        emit window.mnuEdit->aboutToShow();
        window.PopupFileMenu(QPoint(10, 10));
        window.popFiles->hide();
        // With no rows every edit and popup action is off; only Add stays on.
        for (QAction* action : edit() + popup()) QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
        QVERIFY(window.popAdd->isEnabled());
        QVERIFY(window.actVideoEffect->isVisible() && window.popVideoEffect->isVisible());

        Add(window, env, {ClipPath("flv1_mp3.flv"), ClipPath("video_only.flv")});
        emit window.mnuEdit->aboutToShow();
        window.PopupFileMenu(QPoint(10, 10));
        window.popFiles->hide();
        for (QAction* action : edit() + popup()) QVERIFY2(action->isEnabled(), qPrintable(action->text()));

        window.lvFiles->clearSelection();
        emit window.mnuEdit->aboutToShow();
        // With rows but no selection, the edit actions turn off again.
        for (QAction* action : edit()) QVERIFY(!action->isEnabled());

        window.Files().SelectRow(1);
        emit window.mnuEdit->aboutToShow();
        // Uncheck acts on the selected row only; Reverse Check then flips both rows.
        window.actUncheck->trigger();
        QVERIFY(window.Files().IsChecked(0) && !window.Files().IsChecked(1));
        window.actReverseCheck->trigger();
        QVERIFY(!window.Files().IsChecked(0) && window.Files().IsChecked(1));
        window.actRemove->trigger();
        QCOMPARE(window.Files().RowCount(), 1);
        QCOMPARE(window.Files().SelectedRow(), 0);
    }
};

QTEST_MAIN(FileListTest)
#include "FileListTest.moc"
