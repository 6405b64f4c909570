// The main window's size and keyboard: resizing gives the room to the list
// and the preview, the geometry and column widths come back with the next
// window, the command keys act, and no two controls share an Alt letter.
#include "shell/SourceFileList.h"
#include "shell/TfrmMain.h"
#include "shell/TlvFilesRecord.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// A window that does not become active only logs a warning, so the test still runs; activation
// matters for the key clicks sent later.
std::unique_ptr<TfrmMain> ShowMainWindow()
{
    auto window = std::make_unique<TfrmMain>();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) qWarning("the main window did not become active");
    return window;
}

// Rows go straight into the list under /videos/ without the open dialog, so the files need not
// exist.
void AddRows(TfrmMain& window, const QStringList& names)
{
    for (const QString& name : names) {
        auto record = std::make_unique<TlvFilesRecord>();
        record->SourceFile = QStringLiteral("/videos/") + name;
        window.Files().AppendRow(std::move(record));
    }
}

QStringList SourceOrder(TfrmMain& window)
{
    QStringList order;
    // Keeps only the part after the last '/', the file name.
    for (int row = 0; row < window.Files().RowCount(); ++row) order << window.Files().Caption(row).section('/', -1);
    return order;
}

// Where a control sits relative to the window's bottom-right corner.
QPoint FromBottomRight(const QWidget* control, const QWidget* window)
{
    // corner is the control's bottom-right in window coordinates; the difference from the window's
    // own corner stays the same while the control is anchored to the bottom and right.
    const QPoint corner = control->mapTo(window, QPoint(control->width(), control->height()));
    return QPoint(window->width(), window->height()) - corner;
}

} // namespace

// The Alt letters of the controls a user can reach in a window now: buttons
// (tool buttons included), labels with a buddy, and the menu bar's titles.
std::map<QChar, QStringList> AltLetters(QWidget* window)
{
    std::map<QChar, QStringList> letters;
    const auto note = [&](const QString& text) {
        // mnemonic gives Alt plus the letter after '&', or an empty sequence for text without one.
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (key.isEmpty()) return;
        const QString shown = key.toString();
        // The letter is the last character of the shown key, uppercased so "&s" and "&S" count as
        // one.
        letters[shown.back().toUpper()] << text;
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Controls hidden inside the window can't be reached, so their letters are not counted.
        if (!widget->isVisibleTo(window)) continue;
        // Each widget is counted once, as a button, a label with a buddy or the menu bar, checked
        // in that order.
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) note(button->text());
        else if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy()) note(label->text());
        else if (auto* bar = qobject_cast<QMenuBar*>(widget))
            for (QAction* action : bar->actions()) note(action->text());
    }
    return letters;
}

class MainWindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void growingGivesTheRoomToTheListAndThePreview()
    {
        TestEnvironment env;
        auto window = ShowMainWindow();
        QCOMPARE(window->size(), QSize(786, 480));
        // The window opens at 786x480 and is resizable, since its minimum and maximum sizes
        // differ.
        QVERIFY(window->minimumSize() != window->maximumSize());
        const QSize list = window->lvFiles->size(), panel = window->pan1->size();
        QVERIFY2(panel.width() >= 256 && panel.height() >= 183, qPrintable(QString("%1x%2").arg(panel.width()).arg(panel.height())));
        // These controls must keep their size when the window grows.
        QWidget* fixed[] = {window->btnStartLarge, window->edt1, window->edDirectory, window->btnBrows,
                            window->btnOpen, window->btnAdd, window->trcPreview, window->imgbtnPlay};
        std::vector<QSize> sizes;
        for (QWidget* w : fixed) sizes.push_back(w->size());
        const QPoint startCorner = FromBottomRight(window->btnStartLarge, window.get());
        // Distance from the window's bottom up to the top of the folder box.
        const int folderGap = window->height() - window->edDirectory->mapTo(window.get(), QPoint(0, 0)).y();

        window->resize(1280, 900);
        // QTRY_VERIFY waits for the layout to follow the resize; once the list has grown, the
        // other sizes are checked at once.
        QTRY_VERIFY(window->lvFiles->width() > list.width() + 200);
        QVERIFY(window->lvFiles->height() > list.height() + 300);
        QVERIFY(window->pan1->width() > panel.width() + 100);
        QVERIFY(window->pan1->height() > panel.height() + 300);
        for (size_t i = 0; i < std::size(fixed); ++i) QCOMPARE(fixed[i]->size(), sizes[i]);
        // The controls below keep their place against the bottom and the right.
        QCOMPARE(FromBottomRight(window->btnStartLarge, window.get()), startCorner);
        QCOMPARE(window->height() - window->edDirectory->mapTo(window.get(), QPoint(0, 0)).y(), folderGap);
    }

    void geometryAndColumnsComeBackWithTheNextWindow()
    {
        TestEnvironment env;
        {
            auto window = ShowMainWindow();
            window->resize(1000, 700);
            QTRY_COMPARE(window->size(), QSize(1000, 700));
            window->lvFiles->header()->resizeSection(0, 230);
            window->lvFiles->header()->resizeSection(3, 171);
            // Closing asks to confirm exit; the scripted Yes lets it close, and the next window
            // then shows the size and widths set here.
            env.dialogs.ScriptButton(QMessageBox::Yes);
            QVERIFY(window->close());
        }
        {
            auto window = ShowMainWindow();
            QCOMPARE(window->size(), QSize(1000, 700));
            QCOMPARE(window->lvFiles->columnWidth(0), 230);
            QCOMPARE(window->lvFiles->columnWidth(3), 171);
            // The widths outlive an emptied list too.
            AddRows(*window, {"a.flv"});
            window->Files().SelectRow(0);
            window->btnRemoveClick();
            AddRows(*window, {"b.flv"});
            QCOMPARE(window->lvFiles->columnWidth(0), 230);
            window->showMaximized();
            QTRY_VERIFY(window->isMaximized());
            env.dialogs.ScriptButton(QMessageBox::Yes);
            QVERIFY(window->close());
        }
        auto window = ShowMainWindow();
        // The maximized state from the second window is in force in the third.
        QTRY_VERIFY(window->isMaximized());
        // Settings of their own: nothing the program stored before moves.
        const QByteArray ini = env.ReadConverterIni();
        QVERIFY(ini.contains("mainWindowGeometry="));
        // The stored column list begins with column 0's width, 230.
        QVERIFY(ini.contains("mainWindowColumns=230,"));
    }

    void commandKeys()
    {
        TestEnvironment env;
        auto window = ShowMainWindow();
        AddRows(*window, {"one.flv", "two.flv", "three.flv"});
        window->lvFiles->setFocus();
        // All rows start unchecked so Ctrl+A's effect shows in CheckedCount.
        window->Files().UncheckAll();

        // Like its menu entry, Check All wants a selected row.
        QTest::keyClick(window->lvFiles, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(window->Files().CheckedCount(), 0);
        window->Files().SelectRow(0);
        QTest::keyClick(window->lvFiles, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(window->Files().CheckedCount(), 3);

        // Ctrl+Down moves the selected row one place down and keeps it selected: "one.flv" goes
        // from row 0 to row 1.
        QTest::keyClick(window->lvFiles, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(SourceOrder(*window), (QStringList{"two.flv", "one.flv", "three.flv"}));
        QCOMPARE(window->Files().SelectedRow(), 1);
        QTest::keyClick(window->lvFiles, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(window->lvFiles, Qt::Key_Down, Qt::ControlModifier); // already last
        QCOMPARE(SourceOrder(*window), (QStringList{"two.flv", "three.flv", "one.flv"}));
        QTest::keyClick(window->lvFiles, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(SourceOrder(*window), (QStringList{"two.flv", "one.flv", "three.flv"}));
        QCOMPARE(window->Files().SelectedRow(), 1);

        // Delete removes the selected "one.flv" without a question, the row having no edits.
        QTest::keyClick(window->lvFiles, Qt::Key_Delete);
        QCOMPARE(SourceOrder(*window), (QStringList{"two.flv", "three.flv"}));

        env.dialogs.ClearCalls();
        // The empty script cancels the dialog, so Ctrl+O shows exactly one open-files dialog and
        // adds nothing.
        env.dialogs.ScriptFiles({});
        QTest::keyClick(window->lvFiles, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(env.dialogs.calls().size(), size_t(1));
        QCOMPARE(env.dialogs.calls().front().kind, ScriptedDialogs::Kind::OpenFiles);

        // The keys stand beside their commands in the menus.
        QCOMPARE(window->actAdd->shortcut(), QKeySequence(QKeySequence::Open));
        QCOMPARE(window->actRemove->shortcut(), QKeySequence(QKeySequence::Delete));
        QVERIFY(window->mnuFile->actions().contains(window->actAdd));
    }

    void altLettersAreUniqueAndFlatButtonsStayOutOfTheTabChain()
    {
        TestEnvironment env;
        auto window = ShowMainWindow();
        AddRows(*window, {"one.flv"});
        // Each Alt letter must have exactly one owner; a clash lists every text sharing it.
        for (const auto& [letter, owners] : AltLetters(window.get()))
            QVERIFY2(owners.size() == 1, qPrintable(QString("Alt+%1: %2").arg(letter).arg(owners.join(" | "))));
        // Space on a flat button with an unseen focus must not start anything.
        for (QToolButton* button : window->findChildren<QToolButton*>())
            if (button->autoRaise()) QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        // Alt+S is the large Start button's own.
        QSignalSpy starts(window.get(), &TfrmMain::startRequested);
        QTest::keyClick(window.get(), Qt::Key_S, Qt::AltModifier);
        // QTRY_COMPARE keeps polling in case the request comes through the event loop.
        QTRY_COMPARE(starts.count(), 1);
    }
};

QTEST_MAIN(MainWindowLayoutTest)
#include "MainWindowLayoutTest.moc"
