/*
 * Tests how output folders are chosen, checked, stored and opened. ApplyChosenOutputFolder is run
 * against a table of chosen paths. CheckedFolderSetting is shown to swap an unwritable or vanished
 * stored folder for PerUserOutputFolder, and to create the default folder inside the videos
 * folder. OpenOutputFolder is shown to open the stored folder only when the box text matches it.
 * Each test builds a TestEnvironment that supplies a private config file, scratch folders,
 * scripted dialogs and a record of opened folders.
 */
#include "shell/OutputFolder.h"

#include "platform/SystemFolders.h"
#include "platform/UserAndVersion.h"
#include "shell/Settings.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Each row gives a chosen path and what the call must return, store under OutPutDir and show as a
// message; the loop resets the config file and the recorded dialogs first so that every row starts
// from nothing.
TEST(ApplyChosenOutputFolder, FollowsTheBrowseRules)
{
    TestEnvironment env;
    const QString writable = env.MakeFolder("out");
    const QString shown = env.MakeFolder("shown");
    const QString notValid = "The path %1 is not a valid directory.";
    // The expected permission text is built from the trimmed current user name and must match the
    // shown message character for character, spacing included, since whole strings are compared.
    const QString noPermission = "You login as " + CurrentUserName().trimmed() +
                                 " .You don't have permission to write to directory:%1";
    // An empty choice and the folder already shown change nothing; "/" and "/ab" are refused as
    // not valid and nothing is stored; a writable folder is shown and stored; an unwritable or
    // missing folder falls back to PerUserOutputFolder with a permission message.
    const struct {
        QString chosen;
        QString expectedShown;   // null: nothing changes
        QString expectedStored;  // null: "OutPutDir" not written
        QString expectedMessage; // empty: no message
    } cases[] = {
        {"", QString(), QString(), ""},
        {shown, QString(), QString(), ""},
        {"/", QString(), QString(), notValid.arg("/")},
        {"/ab", QString(), QString(), notValid.arg("/ab")},
        {writable, writable, writable, ""},
        {"/proc/sys", PerUserOutputFolder(), PerUserOutputFolder(), noPermission.arg("/proc/sys")},
        {env.root() + "/missing", PerUserOutputFolder(), PerUserOutputFolder(),
         noPermission.arg(env.root() + "/missing")},
    };
    for (const auto& c : cases) {
        // Removing the ini leaves an empty settings file, so the later check that the file reads
        // empty proves this row wrote nothing.
        QFile::remove(env.converterIni());
        env.dialogs.ClearCalls();
        TestEnvironment& each = env;
        ConverterSettings settings(each.converterIni());
        const QString result = ApplyChosenOutputFolder(c.chosen, shown, settings, each.dialogs, nullptr);
        EXPECT_EQ(result, c.expectedShown) << c.chosen.toStdString();
        // EXPECT_EQ cannot tell a null QString from an empty one, so null-ness is compared on its
        // own; a null result means the shown folder stays as it was.
        EXPECT_EQ(result.isNull(), c.expectedShown.isNull()) << c.chosen.toStdString();
        if (c.expectedStored.isNull()) EXPECT_TRUE(each.ReadConverterIni().isEmpty()) << c.chosen.toStdString();
        else EXPECT_EQ(settings.OutPutDir(), c.expectedStored);
        const QStringList messages = each.dialogs.messages();
        if (c.expectedMessage.isEmpty()) EXPECT_TRUE(messages.isEmpty()) << c.chosen.toStdString();
        else EXPECT_EQ(messages, QStringList{c.expectedMessage});
    }
}

// OutPutDir names a folder the test made and SnapOutPutDir names /proc/sys; the first must be
// kept, the second replaced, and the replacement written back, as the later reads of both getters
// show.
TEST(CheckedFolderSetting, ReplacesUnwritableFoldersByThePerUserFolder)
{
    TestEnvironment env;
    const QString good = env.MakeFolder("good");
    env.WriteConverterIni(("[settings]\nOutPutDir=" + good + "\nSnapOutPutDir=/proc/sys\n").toUtf8());
    ConverterSettings settings(env.converterIni());
    EXPECT_EQ(CheckedFolderSetting(settings, settings::kOutPutDir), good);
    EXPECT_EQ(CheckedFolderSetting(settings, settings::kSnapOutPutDir), PerUserOutputFolder());
    EXPECT_EQ(settings.SnapOutPutDir(), PerUserOutputFolder());
    EXPECT_EQ(settings.OutPutDir(), good);
}

// One home has no user-dirs.dirs, so the videos folder is expected at ~/Videos; the other names
// $HOME/Filme. In both the videos folder is absent beforehand, and the check must create varnel
// inside it, return it for both keys, and leave the per-user folder uncreated.
TEST(CheckedFolderSetting, CreatesTheDefaultFolderInsideTheVideosFolder)
{
    const struct {
        const char* userDirs; // the desktop's user-dirs.dirs; null: none
        const char* videos;   // the videos folder under the home folder
    } cases[] = {
        {nullptr, "/Videos"}, // a fresh account: neither the file nor ~/Videos exist
        {"XDG_VIDEOS_DIR=\"$HOME/Filme\"\n", "/Filme"},
    };
    for (const auto& c : cases) {
        TestEnvironment env;
        if (c.userDirs) {
            QDir().mkpath(env.home() + "/.config");
            QFile file(env.home() + "/.config/user-dirs.dirs");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.userDirs);
        }
        const QString expected = env.home() + c.videos + "/varnel";
        ASSERT_EQ(DefaultOutputFolder(), expected);
        // Asserted first so that the later isDir check proves CheckedFolderSetting itself created
        // the folder and its missing parent.
        ASSERT_FALSE(QFileInfo::exists(env.home() + c.videos));
        ConverterSettings settings(env.converterIni());
        EXPECT_EQ(CheckedFolderSetting(settings, settings::kOutPutDir), expected);
        EXPECT_TRUE(QFileInfo(expected).isDir());
        EXPECT_EQ(CheckedFolderSetting(settings, settings::kSnapOutPutDir), expected);
        EXPECT_FALSE(QFileInfo::exists(PerUserOutputFolder()));
    }
}

// A stored folder whose parent no longer exists yields the per-user folder, and the stored path
// must not be made again.
TEST(CheckedFolderSetting, DoesNotRecreateAChosenFolderThatWentMissing)
{
    TestEnvironment env;
    const QString gone = env.root() + "/unplugged/out";
    env.WriteConverterIni(("[settings]\nOutPutDir=" + gone + "\n").toUtf8());
    ConverterSettings settings(env.converterIni());
    EXPECT_EQ(CheckedFolderSetting(settings, settings::kOutPutDir), PerUserOutputFolder());
    EXPECT_FALSE(QFileInfo::exists(gone));
}

// "/s" differs from the stored "/srv/videos", so nothing opens; once the box text equals the
// stored folder, exactly that folder is opened.
TEST(OpenOutputFolder, OpensTheStoredFolderWhenTheBoxShowsAPath)
{
    TestEnvironment env;
    ConverterSettings settings(env.converterIni());
    settings.SetOutPutDir("/srv/videos");
    OpenOutputFolder(settings, "/s");
    EXPECT_TRUE(env.openedFolders.isEmpty());
    OpenOutputFolder(settings, "/srv/videos");
    EXPECT_EQ(env.openedFolders, QStringList{"/srv/videos"});
}

} // namespace
