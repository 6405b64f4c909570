// Files reaching the list by drop, command line and a second start; the
// order of the list; what the window says when a folder cannot be shown.
#include "platform/ShellActions.h"
#include "shell/FileDrop.h"
#include "shell/FileListModel.h"
#include "shell/Settings.h"
#include "shell/SingleInstance.h"
#include "shell/SourceFileList.h"
#include "shell/StartupArguments.h"
#include "shell/TfrmMain.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCommandLineParser>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLocalServer>
#include <QMimeData>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>

#include <future>
#include <memory>

namespace {

// Builds a record with only its source path set, so rows can be listed without any file being
// opened or read.
std::unique_ptr<TlvFilesRecord> Record(const QString& path)
{
    auto record = std::make_unique<TlvFilesRecord>();
    record->SourceFile = path;
    return record;
}

// Gathers each row's caption in row order; the tests compare these with the full source paths that
// were added.
QStringList Captions(const SourceFileList& files)
{
    QStringList captions;
    for (int row = 0; row < files.RowCount(); ++row) captions << files.Caption(row);
    return captions;
}

// The rows in the order the model keeps and stores them.
QStringList ModelOrder(const SourceFileList& files)
{
    QStringList sources;
    // Reads the model's own row order, which is what gets saved, so it can be checked apart from
    // what the view shows.
    for (int row = 0; row < files.Model().Count(); ++row) sources << files.Model().Row(row).record->SourceFile;
    return sources;
}

// The rows as the view shows them: file name and check state.
QStringList ViewOrder(const QTreeWidget& view)
{
    QStringList shown;
    for (int row = 0; row < view.topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = view.topLevelItem(row);
        // Unchecked rows get a " (unchecked)" suffix, so a comparison checks the check state
        // travelling with each row as well as the order.
        shown << item->text(0) + (item->checkState(0) == Qt::Checked ? "" : " (unchecked)");
    }
    return shown;
}

// Keeps the source paths of the last saved list and counts saves, so a test can check that each
// move was saved in the new order and that a move with no effect saved nothing.
struct LastSave : FileListStore {
    bool Save(const FileListModel& list) override
    {
        sources.clear();
        for (int i = 0; i < list.Count(); ++i) sources << list.Record(i)->SourceFile;
        ++saves;
        return true;
    }
    QStringList sources;
    int saves = 0;
};

// Copies a test clip to the given path, creating missing parent folders; returns that path, or a
// null string when the copy fails.
QString CopyClip(const QString& clip, const QString& to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    return QFile::copy(ClipPath(clip), to) ? to : QString();
}

// Drags the mime data from outside onto the list and drops it at pos, as a
// file manager does; returns the action the drop ended with (IgnoreAction
// when the list did not take it).
Qt::DropAction DropOnList(TfrmMain& window, QMimeData* mime, QPoint pos)
{
    // The events go to the viewport, since an item view takes drags and drops there rather than on
    // itself.
    QWidget* viewport = window.lvFiles->viewport();
    QDragEnterEvent enter(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    // A refused drag enter means the list does not take this kind of data, so no drop is sent at
    // all.
    if (!enter.isAccepted()) return Qt::IgnoreAction;
    // The application hands the drop to the widget that took the drag.
    QDropEvent drop(QPointF(pos), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Drops rows dragged within the list at pos; returns the drop's action.
Qt::DropAction DropRowOnList(TfrmMain& window, QMimeData* mime, QPoint pos)
{
    // Rows dragged within the list are handed straight to the FileListDrop child rather than
    // through the viewport; without that handler there is nothing to drop on.
    auto* handler = window.lvFiles->findChild<FileListDrop*>();
    if (!handler) return Qt::IgnoreAction;
    QDropEvent drop(QPointF(pos), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    // The drop offers copy and move and asks for move, as an internal drag does; the caller checks
    // what the handler turns it into.
    drop.setDropAction(Qt::MoveAction);
    // Counts as dropped only when the handler returns true and the event ended accepted.
    return handler->Drop(&drop) && drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

} // namespace

class QueueTest : public QObject {
    Q_OBJECT

private:
    // Three listed rows a.flv, b.flv, c.flv without opening any file.
    static void ListThree(TfrmMain& window)
    {
        // The /v paths need not exist, since Record sets only the source path.
        for (const char* path : {"/v/a.flv", "/v/b.flv", "/v/c.flv"}) window.Files().AppendRow(Record(path));
    }

private slots:
    void droppedFilesAndFoldersAreListed()
    {
        TestEnvironment env;
        TfrmMain window;
        window.show();
        const QString drop = env.MakeFolder("drop");
        // The nested file sits two folders down and has an upper-case extension; expecting it in
        // the list shows folders are walked at any depth and the extension is matched whatever its
        // case.
        const QString first = CopyClip("flv1_mp3.flv", drop + "/a.flv");
        const QString nested = CopyClip("video_only.flv", drop + "/sub/deeper/b.FLV");
        QVERIFY(!first.isEmpty() && !nested.isEmpty());
        // This copy is a real video under a .txt name and is expected to stay out of the list.
        QVERIFY(!CopyClip("h264_aac.flv", drop + "/sub/not-a-video.txt").isEmpty());

        auto* mime = new QMimeData;
        // A folder and a single file in one drop; the expected captions list the folder's videos
        // first, then the file, following the order of the URLs.
        mime->setUrls({QUrl::fromLocalFile(drop), QUrl::fromLocalFile(ClipPath("h264_aac.flv"))});
        const QPoint centre = window.lvFiles->viewport()->rect().center();
        QSignalSpy added(&window, &TfrmMain::filesAdded);
        QCOMPARE(DropOnList(window, mime, centre), Qt::CopyAction);
        // Files are added after the drop returns, so the test waits for filesAdded, up to 20
        // seconds.
        QVERIFY(added.wait(20000));
        QCOMPARE(Captions(window.Files()), (QStringList{first, nested, ClipPath("h264_aac.flv")}));
        QVERIFY(window.btnStart->isEnabled());

        // The same drop again adds nothing: the files are listed already.
        auto* again = new QMimeData;
        // The repeated drop still ends with filesAdded even though every file is already listed
        // and nothing new appears.
        again->setUrls({QUrl::fromLocalFile(drop)});
        DropOnList(window, again, centre);
        QVERIFY(added.wait(20000));
        QCOMPARE(window.Files().RowCount(), 3);
        // Both mime objects are freed by hand only after every drop that used them has finished.
        delete mime;
        delete again;
    }

    void dropOfSomethingElseChangesNothing()
    {
        TestEnvironment env;
        TfrmMain window;
        window.show();
        ListThree(window);
        // Plain text, even one naming a listed path, carries no file URL, so the drag enter is
        // refused and the list stays as it was.
        QMimeData text;
        text.setText("/v/a.flv");
        QCOMPARE(DropOnList(window, &text, window.lvFiles->viewport()->rect().center()), Qt::IgnoreAction);
        QCOMPARE(Captions(window.Files()), (QStringList{"/v/a.flv", "/v/b.flv", "/v/c.flv"}));

        // A folder without videos: taken, and the window says why nothing came.
        const QString folder = env.MakeFolder("texts");
        QFile note(folder + "/notes.txt");
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.close();
        QMimeData empty;
        empty.setUrls({QUrl::fromLocalFile(folder)});
        // A folder with no videos is still taken as a copy; nothing is added and the status bar
        // says why.
        QCOMPARE(DropOnList(window, &empty, window.lvFiles->viewport()->rect().center()), Qt::CopyAction);
        QCOMPARE(window.Files().RowCount(), 3);
        QCOMPARE(window.statusBar()->currentMessage(), QString("No video files in what was dropped."));
    }

    void moveUpAndDownFollowTheSelectedRow()
    {
        TestEnvironment env;
        TfrmMain window;
        window.show();
        ListThree(window);
        // Attaching the store lets each move be checked against what is saved; it is detached at
        // the end because the store goes out of scope before the window does.
        LastSave store;
        window.Files().Model().SetStore(&store);
        // Unchecking a.flv shows that the check state moves with its row.
        window.Files().SetChecked(0, false);

        window.Files().SelectRow(0);
        // With the first row selected only Move Down is enabled.
        QVERIFY(!window.actMoveUp->isEnabled());
        QVERIFY(window.actMoveDown->isEnabled());
        window.actMoveDown->trigger();
        QCOMPARE(ModelOrder(window.Files()), (QStringList{"/v/b.flv", "/v/a.flv", "/v/c.flv"}));
        QCOMPARE(ViewOrder(*window.lvFiles), (QStringList{"b.flv", "a.flv (unchecked)", "c.flv"}));
        QCOMPARE(store.sources, ModelOrder(window.Files()));
        // The selection follows the moved row, from 0 to 1 and then to 2.
        QCOMPARE(window.Files().SelectedRow(), 1);

        window.actMoveDown->trigger();
        QCOMPARE(ModelOrder(window.Files()), (QStringList{"/v/b.flv", "/v/c.flv", "/v/a.flv"}));
        QCOMPARE(window.Files().SelectedRow(), 2);
        QVERIFY(!window.actMoveDown->isEnabled());
        // At the end nothing moves further.
        const int saves = store.saves;
        // Calling MoveSelectedRow directly on the last row goes round the disabled action; it must
        // neither reorder the rows nor save.
        window.MoveSelectedRow(+1);
        QCOMPARE(store.saves, saves);
        QCOMPARE(ModelOrder(window.Files()), (QStringList{"/v/b.flv", "/v/c.flv", "/v/a.flv"}));

        window.actMoveUp->trigger();
        QCOMPARE(ViewOrder(*window.lvFiles), (QStringList{"b.flv", "a.flv (unchecked)", "c.flv"}));
        // The destinations follow the new order: checked rows first.
        QCOMPARE(window.Files().CheckedRows(), (std::vector<int>{0, 2}));
        window.Files().Model().SetStore(nullptr);
    }

    void moveShortcutsWorkFromTheList()
    {
        TestEnvironment env;
        TfrmMain window;
        window.show();
        // Key clicks reach the list only once the window is active, so the test waits for that
        // before pressing keys.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ListThree(window);
        window.Files().SelectRow(2);
        window.lvFiles->setFocus();
        QCOMPARE(window.actMoveUp->objectName(), QString("actMoveUp"));
        QCOMPARE(window.actMoveDown->objectName(), QString("actMoveDown"));
        // c.flv starts in row 2 with focus on the list; Ctrl+Up moves it to 1 and then to 0, and
        // Ctrl+Down takes it back to 1, the selection following it each time.
        QTest::keyClick(window.lvFiles, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(ModelOrder(window.Files()), (QStringList{"/v/a.flv", "/v/c.flv", "/v/b.flv"}));
        QTest::keyClick(window.lvFiles, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(ModelOrder(window.Files()), (QStringList{"/v/c.flv", "/v/a.flv", "/v/b.flv"}));
        QTest::keyClick(window.lvFiles, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(ModelOrder(window.Files()), (QStringList{"/v/a.flv", "/v/c.flv", "/v/b.flv"}));
    }

    // Each row names the dragged row, the row it lands on (-1 for the space below the last row),
    // which half of that row it lands in, and the expected order; the lower half puts the dragged
    // row after the target and the upper half before it, so a.flv dropped on the upper half of
    // c.flv gives b, a, c.
    void rowDraggedWithinTheListMoves_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("onto");
        QTest::addColumn<bool>("lowerHalf");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("first below the last") << 0 << 2 << true << QStringList{"b.flv", "c.flv", "a.flv"};
        QTest::newRow("first above the last") << 0 << 2 << false << QStringList{"b.flv", "a.flv", "c.flv"};
        QTest::newRow("last above the first") << 2 << 0 << false << QStringList{"c.flv", "a.flv", "b.flv"};
        QTest::newRow("last below the first") << 2 << 0 << true << QStringList{"a.flv", "c.flv", "b.flv"};
        QTest::newRow("below every row") << 0 << -1 << true << QStringList{"b.flv", "c.flv", "a.flv"};
    }

    void rowDraggedWithinTheListMoves()
    {
        QFETCH(int, from);
        QFETCH(int, onto);
        QFETCH(bool, lowerHalf);
        QFETCH(QStringList, order);
        TestEnvironment env;
        TfrmMain window;
        window.resize(800, 600);
        window.show();
        ListThree(window);
        window.Files().SelectRow(from);
        QAbstractItemModel* model = window.lvFiles->model();
        // Rows can be picked up, and the list takes them back.
        QVERIFY(model->flags(model->index(from, 0)) & Qt::ItemIsDragEnabled);
        QCOMPARE(window.lvFiles->dragDropMode(), QAbstractItemView::InternalMove);
        // What the view itself puts in the drag when the row is dragged.
        std::unique_ptr<QMimeData> mime(model->mimeData({model->index(from, 0)}));
        QVERIFY(mime);
        QPoint pos;
        if (onto < 0) {
            const QRect last = window.lvFiles->visualItemRect(window.lvFiles->topLevelItem(2));
            // 20 pixels below the last row and still inside the viewport, as checked next, is
            // empty space below every row.
            pos = QPoint(last.center().x(), last.bottom() + 20);
            QVERIFY(window.lvFiles->viewport()->rect().contains(pos));
        } else {
            const QRect target = window.lvFiles->visualItemRect(window.lvFiles->topLevelItem(onto));
            // One pixel inside the bottom or top edge of the target row picks its lower or upper
            // half.
            pos = QPoint(target.center().x(), lowerHalf ? target.bottom() - 1 : target.top() + 1);
        }
        // Not a move for the view: it would delete the dragged row after the drop.
        QCOMPARE(DropRowOnList(window, mime.get(), pos), Qt::CopyAction);
        QCOMPARE(ViewOrder(*window.lvFiles), order);
        QStringList modelNames;
        for (const QString& path : ModelOrder(window.Files())) modelNames << QFileInfo(path).fileName();
        QCOMPARE(modelNames, order);
        // Still three rows: the drop neither duplicated nor deleted one.
        QCOMPARE(window.lvFiles->topLevelItemCount(), 3);
        const QStringList names = {"a.flv", "b.flv", "c.flv"};
        // The selection stays on the dragged file at its new row.
        QCOMPARE(window.Files().Caption(window.Files().SelectedRow()), "/v/" + names[from]);
    }

    void filesOnTheCommandLineAreListed()
    {
        TestEnvironment env;
        const QString folder = env.MakeFolder("args");
        const QString inFolder = CopyClip("video_only.flv", folder + "/inside.flv");
        QVERIFY(!inFolder.isEmpty());
        QCommandLineParser parser;
        SetUpStartupParser(parser);
        // The arguments list a clip, a folder holding one video, and text.flv; the expected
        // captions keep that order with the folder replaced by its video.
        QVERIFY(parser.parse({"varnel", ClipPath("flv1_mp3.flv"), folder, ClipPath("text.flv")}));

        TfrmMain window;
        window.show();
        QSignalSpy added(&window, &TfrmMain::filesAdded);
        window.AddFiles(StartupFiles(parser));
        QVERIFY(added.wait(20000));
        // A file the engine cannot read is left out, as Add leaves it out.
        QCOMPARE(Captions(window.Files()), (QStringList{ClipPath("flv1_mp3.flv"), inFolder}));
        // Rows that come from the command line start checked.
        QVERIFY(window.Files().IsChecked(0) && window.Files().IsChecked(1));
    }

    void secondStartHandsItsFilesToTheRunningWindow()
    {
        TestEnvironment env;
        // The server name comes from the config folder: another folder gives another name, while a
        // trailing slash gives the same one.
        const QString name = SingleInstance::ServerName(env.configDir());
        QVERIFY(name != SingleInstance::ServerName(env.root()));
        QCOMPARE(name, SingleInstance::ServerName(env.configDir() + "/"));
        // Nobody listens yet: the second start opens its own window.
        QVERIFY(!SingleInstance::HandOver(name, {ClipPath("flv1_mp3.flv")}, 2000));

        TfrmMain window;
        window.show();
        SingleInstance running;
        QVERIFY2(running.Listen(name), qPrintable(running.ErrorString()));
        // A third start does not take over the name of a live window.
        SingleInstance third;
        QVERIFY(!third.Listen(name));
        // Wired as a running program would be, so received lists reach AddFiles.
        QObject::connect(&running, &SingleInstance::filesReceived, &window, &TfrmMain::AddFiles);
        QSignalSpy received(&running, &SingleInstance::filesReceived);
        QSignalSpy added(&window, &TfrmMain::filesAdded);

        const QStringList files = {ClipPath("flv1_mp3.flv"), ClipPath("h264_aac.flv")};
        // The second start blocks until the window has the files; it runs on a
        // thread of its own so that this one can answer.
        std::future<bool> handed = std::async(std::launch::async, [&] { return SingleInstance::HandOver(name, files, 10000); });
        // QTRY keeps this thread's event loop running while it polls, so the server living here
        // can accept the connection and answer; a blocking wait on the future would leave the
        // hand-over hanging.
        QTRY_VERIFY_WITH_TIMEOUT(handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 15000);
        QVERIFY(handed.get());
        QCOMPARE(received.size(), 1);
        // The single signal's first argument is the file list, in the order it was sent.
        QCOMPARE(received.front().front().toStringList(), files);
        QTRY_COMPARE_WITH_TIMEOUT(added.size(), 1, 20000);
        QCOMPARE(Captions(window.Files()), files);
    }

    void socketLeftBehindIsReplaced()
    {
        TestEnvironment env;
        const QString name = SingleInstance::ServerName(env.configDir());
        // An empty file is left at the path where the local socket lives, as after an instance
        // that ended without cleaning up; Listen must replace it and then take a hand-over.
        const QString socketPath = QDir::tempPath() + "/" + name;
        QFile stale(socketPath);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        SingleInstance instance;
        QVERIFY2(instance.Listen(name), qPrintable(instance.ErrorString()));
        QSignalSpy received(&instance, &SingleInstance::filesReceived);
        // Even an empty list must arrive as one filesReceived.
        std::future<bool> handed = std::async(std::launch::async, [&] { return SingleInstance::HandOver(name, {}, 10000); });
        QTRY_VERIFY_WITH_TIMEOUT(handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 15000);
        QVERIFY(handed.get());
        QCOMPARE(received.size(), 1);
    }

    void addDialogOpensWhereTheLastFilesCameFrom()
    {
        // The first window is scoped so that it is destroyed before the second one starts, as a
        // restart would be.
        TestEnvironment env;
        {
            TfrmMain window;
            window.show();
            QSignalSpy added(&window, &TfrmMain::filesAdded);
            env.dialogs.ScriptFiles({ClipPath("flv1_mp3.flv")});
            window.btnAddClick();
            QVERIFY(added.wait(20000));
            // With no folder stored yet, the first dialog opens with none; choosing a clip stores
            // the clips folder under kAddDir.
            QCOMPARE(env.dialogs.calls().back().folder, QString());
        }
        QCOMPARE(ConverterSettings(env.converterIni()).ReadText(settings::kAddDir, ""), ClipsDir());
        // After a restart the dialog opens there; a cancelled dialog keeps it.
        TfrmMain window;
        window.show();
        // No files were scripted for this call, and the stored folder is checked unchanged
        // afterwards.
        window.btnAddClick();
        QCOMPARE(env.dialogs.calls().back().kind, ScriptedDialogs::Kind::OpenFiles);
        QCOMPARE(env.dialogs.calls().back().folder, ClipsDir());
        QCOMPARE(ConverterSettings(env.converterIni()).ReadText(settings::kAddDir, ""), ClipsDir());
    }

    void openSaysWhenNoFileManagerAnswers()
    {
        TestEnvironment env;
        const QString out = env.MakeFolder("out");
        env.WriteConverterIni(("[settings]\nOutPutDir=" + out + "\n").toUtf8());
        TfrmMain window;
        window.show();
        QStringList asked;
        bool answer = true;
        // The opener records each folder asked for and returns answer, so the test decides whether
        // a file manager answers.
        SetAnsweringFolderOpener([&](const QString& folder) {
            asked << folder;
            return answer;
        });
        window.btnOpenClick();
        QCOMPARE(asked, QStringList{out});
        // A file manager that answers leaves the status bar empty; one that does not brings a
        // message naming the folder and the reason.
        QCOMPARE(window.statusBar()->currentMessage(), QString());
        answer = false;
        window.btnOpenClick();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(window.statusBar()->currentMessage(),
                 "Could not open " + out + " in a file manager (no file manager answered).");
    }

    void failingXdgOpenIsReported()
    {
        TestEnvironment env;
        // Neither recorder: the real opener runs, and finds this xdg-open first.
        SetFolderOpener(nullptr);
        // A fake xdg-open is written into a folder put first on PATH; it appends its argument to a
        // log and exits with code 4.
        const QString bin = env.MakeFolder("bin");
        const QString log = env.root() + "/xdg-open.log";
        QFile script(bin + "/xdg-open");
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(("#!/bin/sh\necho \"$1\" >> '" + log + "'\nexit 4\n").toUtf8());
        script.close();
        // The owner execute bit is needed for the shell to run the script.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.toUtf8() + ":" + path);
        QString message;
        OpenFolderInFileManager(env.root(), [&](const QString& text) { message = text; });
        // The result comes back through the callback after the process ends, so QTRY keeps events
        // running until the message arrives.
        QTRY_VERIFY_WITH_TIMEOUT(!message.isEmpty(), 15000);
        // PATH is restored before the comparisons, since a failing QCOMPARE returns early and
        // would leave it changed.
        qputenv("PATH", path);
        QCOMPARE(message, "Could not open " + env.root() + " in a file manager (xdg-open ended with code 4).");
        QFile written(log);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The log shows xdg-open ran once with the folder as its only argument.
        QCOMPARE(written.readAll(), (env.root() + "\n").toUtf8());
    }
};

QTEST_MAIN(QueueTest)
#include "QueueTest.moc"
