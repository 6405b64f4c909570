/*
 * GoogleTest checks of how command-line arguments become files to add. A parser prepared by
 * SetUpStartupParser reads them, and StartupFiles walks folders into their sub folders, leaving
 * out readme.txt. It reports arguments that do not exist through an optional missing list.
 */
#include "shell/StartupArguments.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(StartupFiles, FilesAndFoldersOnTheCommandLineBecomeFilesToAdd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/folder/sub"));
    for (const char* name : {"/one.flv", "/folder/sub/two.flv", "/folder/readme.txt"}) {
        QFile file(dir.path() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QCommandLineParser parser;
    SetUpStartupParser(parser);
    // "--" ends option parsing, so "-dash.flv" arrives as a file name; since it does not exist, it
    // ends up in missing.
    ASSERT_TRUE(parser.parse({"varnel", dir.path() + "/one.flv", dir.path() + "/folder", dir.path() + "/gone.flv",
                              "--", "-dash.flv"}));
    QStringList missing;
    // The folder is walked into folder/sub; gone.flv is reported missing rather than added.
    EXPECT_EQ(StartupFiles(parser, &missing), (QStringList{dir.path() + "/one.flv", dir.path() + "/folder/sub/two.flv"}));
    EXPECT_EQ(missing, (QStringList{dir.path() + "/gone.flv", "-dash.flv"}));
}

TEST(StartupFiles, NoArgumentsAddNothing)
{
    QCommandLineParser parser;
    SetUpStartupParser(parser);
    ASSERT_TRUE(parser.parse({"varnel"}));
    // Called without the missing list; with only the program name the result is empty.
    EXPECT_TRUE(StartupFiles(parser).isEmpty());
}
