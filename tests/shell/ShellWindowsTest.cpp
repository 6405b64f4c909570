/*
 * Qt Test checks of shell windows under the offscreen platform. Exceptions thrown from event
 * handlers either become message boxes or are dropped, and events keep arriving afterwards. The
 * cover window reads its picture when built and hides once a watched main window shows. The folder
 * chooser refuses read-only media and reopens, and starts where the user picked last. The real
 * folder dialog accepts a typed path. Each test uses a TestEnvironment whose fake dialogs record
 * message calls. The chooser gets a picker lambda and a read-only check lambda, so only the last
 * test opens a real dialog, driven by a zero-delay timer from inside its modal loop.
 */
#include "media/FFmpegException.h"
#include "shell/AppException.h"
#include "shell/ShellDialogs.h"
#include "shell/TfmDirectory.h"
#include "shell/TfrmCover.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

// An object whose event handler throws what the test asks for.
class Thrower : public QObject {
public:
    // Called for every QEvent::User, so it must be set before such an event is posted.
    std::function<void()> action;
    bool event(QEvent* e) override
    {
        // Only the User event runs the action; every event still reaches the base handler
        // afterwards.
        if (e->type() == QEvent::User) action();
        return QObject::event(e);
    }
};

} // namespace

class ShellWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void exceptionsReachingTheEventLoopAreShown()
    {
        TestEnvironment env;
        // The case loop expects every message caption to be this display name.
        QApplication::setApplicationDisplayName("Varnel");
        Thrower thrower;
        // Each case gives what to throw, how many messages the fake dialogs should record and,
        // when there is one, its icon and text. An FFmpegException shows as a warning with a
        // period added. A std::runtime_error shows as an error with its text unchanged. An
        // EAccessViolation shows nothing.
        const struct {
            std::function<void()> raise;
            int messages;
            MessageIcon icon;
            QString text;
        } cases[] = {
            {[] { throw FFmpegException("Unknown input format: x"); }, 1, MessageIcon::Warning,
             "Unknown input format: x."},
            {[] { throw std::runtime_error("Out of memory!"); }, 1, MessageIcon::Error, "Out of memory!"},
            {[] { throw EAccessViolation("Access violation at address 0"); }, 0, MessageIcon::None, ""},
        };
        for (const auto& c : cases) {
            // Recorded calls pile up across cases, so they are cleared first; otherwise the count
            // and index 0 would see an earlier case's message.
            env.dialogs.ClearCalls();
            thrower.action = c.raise;
            // Posting rather than sending makes the throw happen during event dispatch in
            // processEvents, which is the path under test; postEvent takes ownership of the event.
            QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
            QCoreApplication::processEvents();
            QCOMPARE(int(env.dialogs.calls().size()), c.messages);
            if (c.messages) {
                QCOMPARE(env.dialogs.calls()[0].text, c.text);
                QCOMPARE(env.dialogs.calls()[0].caption, QString("Varnel"));
                QVERIFY(env.dialogs.calls()[0].icon == c.icon);
            }
        }
        // The program goes on: events still arrive.
        bool reached = false;
        // A harmless action after three throws shows that the same object and the event loop still
        // deliver events.
        thrower.action = [&] { reached = true; };
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QVERIFY(reached);
    }

    void coverShowsTheInstalledPictureAndClosesWhenTheMainWindowShows()
    {
        {
            // Built before the picture file is written, so it must report no loaded picture.
            TfrmCover builtIn;
            QVERIFY(!builtIn.HasLoadedPicture());
        }
        const QString path = TfrmCover::CoverPicturePath();
        // The picture's folder may not exist yet; mkpath creates it and any parents.
        QDir().mkpath(QFileInfo(path).path());
        // A 200 x 120 red JPEG; the shown cover must take exactly this size.
        QImage picture(200, 120, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(path, "JPG"));
        TfrmCover cover;
        // Deleting the file and its folder right after construction shows the picture was read
        // when the cover was built, not when shown.
        QFile::remove(path);
        QDir().rmdir(QFileInfo(path).path());
        QVERIFY(cover.HasLoadedPicture());
        cover.show();
        QCOMPARE(cover.size(), QSize(200, 120));

        QWidget mainWindow;
        cover.WatchMainWindow(&mainWindow);
        // Calling the timer slot directly while the watched window is still hidden must leave the
        // cover up.
        cover.tmr1Timer();
        QVERIFY(cover.isVisible());
        mainWindow.show();
        // QTRY processes events and polls for up to 3 seconds, so the cover may close on its own
        // timer after the main window shows.
        QTRY_VERIFY_WITH_TIMEOUT(!cover.isVisible(), 3000);
    }

    void folderChooserRefusesReadOnlyMediaAndShowsTheDialogAgain()
    {
        // Anything under /media/cdrom counts as read-only through the check lambda given to the
        // chooser below.
        const QString cdRom = "/media/cdrom/videos";
        const QString good = "/srv/out";
        const QString refused = "Output folder cannot be located in CD-ROM.Please select another folder.";
        const struct {
            const char* name;
            QStringList answers;        // what the user picks in each showing; "" cancels
            QString expected;
            QStringList expectedStarts; // the folder each showing starts at
        } cases[] = {
            {"cancelled", {""}, "", {"/start"}},
            {"picked", {good}, good, {"/start"}},
            {"CD refused, then another", {cdRom, good}, good, {"/start", cdRom}},
            {"CD refused, then cancelled", {cdRom, ""}, "", {"/start", cdRom}},
        };
        for (const auto& c : cases) {
            // A fresh environment per case, so each case's recorded messages start empty.
            TestEnvironment env;
            // answers is a copy the picker consumes from the front; starts and captions record
            // every showing.
            QStringList answers = c.answers, starts, captions;
            TfmDirectory chooser(
                env.dialogs,
                [&](QWidget*, const QString& caption, const QString& start) {
                    captions << caption;
                    starts << start;
                    // Each case lists exactly as many answers as showings; the isEmpty check below
                    // proves they were all used.
                    return answers.takeFirst();
                },
                [&](const QString& folder) { return folder.startsWith("/media/cdrom"); });
            // The caption passed is empty, yet the captions check expects the chooser's own prompt
            // at every showing.
            QCOMPARE(chooser.Execute(nullptr, QString(), "/start"), c.expected);
            QCOMPARE(chooser.Path(), c.expected);
            QVERIFY2(answers.isEmpty(), c.name);
            QCOMPARE(starts, c.expectedStarts);
            QCOMPARE(captions, QStringList(starts.size(), "Please select an output directory:"));
            // Only the two CD-ROM cases show the refusal, once each. For example, "CD refused,
            // then another" opens at /start and gets the CD path. It then shows the message,
            // reopens at that CD path and takes /srv/out.
            const bool wasRefused = c.answers.first() == cdRom;
            QCOMPARE(env.dialogs.messages(), wasRefused ? QStringList{refused} : QStringList{});
            if (wasRefused) {
                QCOMPARE(env.dialogs.calls()[0].caption, QApplication::applicationDisplayName());
                QCOMPARE(env.dialogs.calls()[0].icon, MessageIcon::Information);
            }
        }
    }

    void folderChooserStartsWhereTheUserPickedLast()
    {
        TestEnvironment env;
        QStringList starts;
        QString answer = "/srv/first";
        TfmDirectory chooser(
            env.dialogs,
            [&](QWidget*, const QString&, const QString& start) {
                starts << start;
                return answer;
            },
            [](const QString&) { return false; });
        // With no start given, the first showing opens at the home folder, which the environment
        // has pointed at its own folder.
        chooser.Execute(nullptr, "Pick", QString());
        // An empty answer cancels and must not replace the remembered /srv/first.
        answer.clear();
        chooser.Execute(nullptr, "Pick", QString());
        // An explicit start wins over the remembered folder.
        chooser.Execute(nullptr, "Pick", "/given");
        QCOMPARE(starts, (QStringList{QDir::homePath(), "/srv/first", "/given"}));
    }

    // The real dialog: a folder dialog that starts at the given folder, lets
    // the user type a path and make new folders, and returns what was typed.
    void shellDialogsShowAFolderDialogThatTakesATypedPath()
    {
        TestEnvironment env;
        const QString start = env.MakeFolder("start");
        const QString typed = env.MakeFolder("typed/here");
        ShellDialogs dialogs;
        bool checked = false;
        // The zero-delay timer fires once ChooseFolder's modal dialog is running its own event
        // loop, so the checks see the open dialog.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // A failed check leaves the lambda early, and a path the dialog
            // did not take leaves it open; it is then cancelled so that the
            // test fails instead of waiting.
            [&] {
                QVERIFY(dialog);
                QCOMPARE(dialog->objectName(), QString("TfmDirectory"));
                QCOMPARE(dialog->windowTitle(), QString("Please select an output directory:"));
                QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
                QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
                QVERIFY(!dialog->testOption(QFileDialog::ReadOnly));
                QCOMPARE(dialog->directory().absolutePath(), start);
                // These object names belong to Qt's own widget-based file dialog, so finding them
                // also shows that dialog is in use.
                auto* newFolder = dialog->findChild<QToolButton*>("newFolderButton");
                QVERIFY(newFolder && newFolder->isEnabled());
                auto* pathBox = dialog->findChild<QLineEdit*>("fileNameEdit");
                QVERIFY(pathBox);
                pathBox->setText(typed);
                // Set before Return is pressed, so it records that every check above passed.
                checked = true;
                QTest::keyClick(pathBox, Qt::Key_Return);
            }();
            if (dialog && dialog->isVisible()) dialog->reject();
        });
        // Returns only after the dialog closes, by Return or by the reject above.
        const QString chosen = dialogs.ChooseFolder(nullptr, QString(), start);
        QVERIFY(checked);
        QCOMPARE(chosen, typed);
    }
};

int main(int argc, char** argv)
{
    // Must be set before the application object exists, because Qt picks its platform plugin at
    // construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    VarnelApplication app(argc, argv);
    ShellWindowsTest test;
    // qExec runs every private slot of the test object in declaration order.
    return QTest::qExec(&test, argc, argv);
}

#include "ShellWindowsTest.moc"
