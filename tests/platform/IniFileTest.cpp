/*
 * Checks IniFile against the bytes it reads and writes on disk. The tests cover defaults for
 * missing data, names matched without regard to case, and lenient reading of Windows-style and
 * garbage files. They also cover rewrites that keep comments and order, and failures reported
 * through WriteError and IniReadProblem. Each test gets a fresh temporary folder from the fixture,
 * and WriteRaw and ReadRaw bypass IniFile to plant bytes and inspect exactly what was written.
 * InMemoryCopy is covered last: its changes never reach the file, yet reads and copies of the
 * object see them.
 */
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/FileSizeLimit.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Gives each test its own QTemporaryDir, removed when the test ends, so no file carries over
// between tests.
class IniFileTest : public ::testing::Test {
protected:
    QString Path() const { return dir.filePath(QStringLiteral("test.ini")); }
    // Because this helper returns void, ASSERT_TRUE can use it; a failed open ends only this
    // helper, and the test itself goes on.
    void WriteRaw(const QByteArray& bytes) const
    {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened reads as an empty QByteArray, so a missing file and an empty
    // one look alike here.
    QByteArray ReadRaw() const
    {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(IniFileTest, MissingFileGivesDefaultsAndFirstWriteCreatesIt)
{
    IniFile ini(Path());
    EXPECT_EQ(ini.ReadString("settings", "OutPutDir", "fallback"), "fallback");
    EXPECT_EQ(ini.ReadInteger("settings", "volume", 7), 7);
    // Reads alone never create the file; only the write below does.
    EXPECT_FALSE(QFileInfo::exists(Path()));
    EXPECT_TRUE(ini.WriteInteger("settings", "volume", 100));
    // The expected bytes are the section header, then the key, each on its own line with a "\n"
    // ending.
    EXPECT_EQ(ReadRaw(), QByteArray("[settings]\nvolume=100\n"));
}

TEST_F(IniFileTest, FirstWriteCreatesTheMissingFolder)
{
    const QString path = dir.filePath("new/folder/test.ini");
    IniFile ini(path);
    EXPECT_TRUE(ini.WriteString("settings", "skinIndex", "2"));
    EXPECT_EQ(IniFile(path).ReadInteger("settings", "skinIndex", 0), 2);
}

TEST_F(IniFileTest, NamesMatchWithoutRegardToCase)
{
    IniFile ini(Path());
    ini.WriteString("Settings", "snapOutPutDir", "/a");
    EXPECT_EQ(ini.ReadString("SETTINGS", "SnapOutPutDir", ""), "/a");
    // The same key in other letter cases overwrites the value, so the section still holds one key.
    ini.WriteString("settings", "SNAPOUTPUTDIR", "/b");
    EXPECT_EQ(ini.ReadString("settings", "snapoutputdir", ""), "/b");
    EXPECT_EQ(ini.ReadSection("settings").size(), 1);
}

TEST_F(IniFileTest, IntegerReadsFallBackOnAnythingButAWholeNumber)
{
    // The fallback is 9, which no valid case below yields. Leading and trailing spaces and a
    // leading plus are accepted. Trailing text, decimals, hex and 99999999999 (beyond int range)
    // fall back. 2147483647 is INT_MAX, the largest value that still reads.
    const struct {
        const char* stored;
        int expected;
    } cases[] = {
        {"42", 42},   {"-3", -3},      {" 12 ", 12},     {"+5", 5},        {"", 9},
        {"abc", 9},   {"12abc", 9},    {"1.5", 9},       {"0x10", 9},      {"99999999999", 9},
        {"2147483647", 2147483647},
    };
    IniFile ini(Path());
    for (const auto& c : cases) {
        ini.WriteString("s", "k", c.stored);
        EXPECT_EQ(ini.ReadInteger("s", "k", 9), c.expected) << c.stored;
    }
}

TEST_F(IniFileTest, ReadsWindowsFilesWithBomCrlfCommentsAndBlankLines)
{
    // The file starts with the UTF-8 byte order mark, uses CRLF line ends, and mixes ";" and "#"
    // comments. It is then read with names in other letter cases.
    WriteRaw("\xEF\xBB\xBF; written on Windows\r\n\r\n[settings]\r\nOutPutDir=c:\\varnel\r\n"
             "# another comment\r\n\r\nvolume=64\r\n[formatInfo1]\r\nFileExt=mp4\r\n");
    IniFile ini(Path());
    EXPECT_EQ(ini.ReadString("settings", "OutPutDir", ""), "c:\\varnel");
    EXPECT_EQ(ini.ReadInteger("settings", "volume", 0), 64);
    EXPECT_EQ(ini.ReadString("formatinfo1", "fileext", ""), "mp4");
}

TEST_F(IniFileTest, WritingKeepsCommentsOtherSectionsAndOrder)
{
    WriteRaw("; keep me\n[a]\nx=1\ny=2\n[b]\nz=3\n");
    IniFile ini(Path());
    ini.WriteString("a", "x", "10");
    const QByteArray text = ReadRaw();
    EXPECT_TRUE(text.contains("; keep me"));
    // x keeps its place before y, and section a stays before b.
    EXPECT_LT(text.indexOf("x=10"), text.indexOf("y=2"));
    EXPECT_LT(text.indexOf("y=2"), text.indexOf("z=3"));
    EXPECT_EQ(ini.ReadSection("a"), (QStringList{"x", "y"}));
}

TEST_F(IniFileTest, GarbageReadsAsMissingKeysWithoutCrashing)
{
    // A fixed seed makes every run feed the same 50 files, each 0 to 4095 random bytes long.
    std::mt19937 random(1234);
    for (int round = 0; round < 50; ++round) {
        QByteArray garbage(int(random() % 4096), '\0');
        for (char& c : garbage) c = char(random() % 256);
        WriteRaw(garbage);
        IniFile ini(Path());
        EXPECT_EQ(ini.ReadInteger("settings", "volume", -77), -77);
        EXPECT_EQ(ini.ReadString("settings", "OutPutDir", "d"), "d");
    }
    // Garbage around a valid section does not hide its keys.
    WriteRaw(QByteArray("\x01\x02\xff\xfe\x00junk\n[settings]\nvolume=5\n\x00\x7f", 30));
    EXPECT_EQ(IniFile(Path()).ReadInteger("settings", "volume", 0), 5);
}

TEST_F(IniFileTest, NothingIsCachedBetweenCalls)
{
    IniFile ini(Path());
    ini.WriteInteger("s", "k", 1);
    // A raw write behind the object's back is seen on the next read, and so is a write by a second
    // IniFile object.
    WriteRaw("[s]\nk=2\n");
    EXPECT_EQ(ini.ReadInteger("s", "k", 0), 2);
    IniFile other(Path());
    other.WriteInteger("s", "k", 3);
    EXPECT_EQ(ini.ReadInteger("s", "k", 0), 3);
}

TEST_F(IniFileTest, WritesLeaveNoTemporaryFilesBehind)
{
    IniFile ini(Path());
    for (int i = 0; i < 5; ++i) ini.WriteInteger("s", QString("k%1").arg(i), i);
    // Hidden files are listed too, so any file used while writing would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"test.ini"});
}

TEST_F(IniFileTest, FailedWriteIsReportedAndLeavesNothing)
{
    // Nobody, not even root, can create files under /proc.
    IniFile ini("/proc/varnel-test/test.ini");
    EXPECT_FALSE(ini.WriteString("s", "k", "v"));
    EXPECT_EQ(ini.ReadString("s", "k", "default"), "default");
}

TEST_F(IniFileTest, WriteThatMeetsAFullDiskKeepsTheLastGoodFileWhole)
{
    IniFile ini(Path());
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(ini.WriteString("settings", QString("key%1").arg(i), "a value of some length"));
    const QByteArray good = ReadRaw();
    // More than 400 bytes of good content guarantees that a 64-byte limit cuts the next write
    // short.
    ASSERT_GT(good.size(), 400);
    {
        // The limit lives only in this block, so the checks after it run without it.
        FileSizeLimit limit(64);
        EXPECT_FALSE(ini.WriteString("settings", "another", "value"));
    }
    EXPECT_EQ(ini.WriteError(), "File too large");
    // The old content survives byte for byte, and no partial or extra file is left behind.
    EXPECT_EQ(ReadRaw(), good);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"test.ini"});
}

TEST_F(IniFileTest, AnIniThatIsAFolderIsSaidAndStaysAFolder)
{
    // mkpath turns Path() itself into a folder.
    ASSERT_TRUE(QDir().mkpath(Path()));
    IniFile ini(Path());
    EXPECT_EQ(IniReadProblem(Path()), "it is a folder");
    EXPECT_FALSE(ini.WriteString("settings", "volume", "100"));
    EXPECT_EQ(ini.WriteError(), "it is a folder");
    EXPECT_TRUE(QFileInfo(Path()).isDir());
    // Once the folder is gone, the file is missing, which is no problem, and
    // a write that works clears what the last one said.
    ASSERT_TRUE(QDir(Path()).removeRecursively());
    EXPECT_EQ(IniReadProblem(Path()), QString());
    ASSERT_TRUE(ini.WriteString("settings", "volume", "100"));
    EXPECT_EQ(ini.WriteError(), QString());
    EXPECT_EQ(IniReadProblem(Path()), QString());
}

TEST_F(IniFileTest, LineBreaksInValuesCannotInjectKeys)
{
    IniFile ini(Path());
    // The line break is written as a space, so the text after it stays inside the value instead of
    // becoming a key.
    ini.WriteString("s", "name", "a\nvolume=128");
    EXPECT_FALSE(ini.ValueExists("s", "volume"));
    EXPECT_EQ(ini.ReadString("s", "name", ""), "a volume=128");
}

TEST_F(IniFileTest, DeleteKeyAndEraseSection)
{
    IniFile ini(Path());
    ini.WriteString("a", "x", "1");
    ini.WriteString("a", "y", "2");
    ini.WriteString("b", "z", "3");
    // Deleting keys and erasing sections match names without regard to case, like reads do.
    ini.DeleteKey("A", "X");
    EXPECT_FALSE(ini.ValueExists("a", "x"));
    EXPECT_TRUE(ini.ValueExists("a", "y"));
    ini.EraseSection("B");
    EXPECT_FALSE(ini.SectionExists("b"));
    EXPECT_TRUE(ini.SectionExists("a"));
}

TEST_F(IniFileTest, InMemoryCopyReadsTheFileAndNeverWritesIt)
{
    const QByteArray original("; kept as is\n[settings]\nFormatCode=103\n[formatInfo103]\nparaFrameRate=25\n");
    WriteRaw(original);
    IniFile memory = IniFile::InMemoryCopy(Path());
    EXPECT_EQ(memory.ReadInteger("settings", "FormatCode", 1), 103);

    EXPECT_TRUE(memory.WriteString("formatInfo200", "paraAudioEncoder", "libmp3lame"));
    EXPECT_TRUE(memory.WriteString("settings", "FormatCode", "200"));
    EXPECT_TRUE(memory.DeleteKey("formatInfo103", "paraFrameRate"));
    EXPECT_TRUE(memory.EraseSection("formatInfo103"));
    // All four changes report success, yet the file on disk is unchanged.
    EXPECT_EQ(ReadRaw(), original);

    // Reads see the writes, and so does every copy of the object.
    const IniFile copy = memory;
    EXPECT_TRUE(copy.SectionExists("formatInfo200"));
    EXPECT_FALSE(copy.SectionExists("formatInfo103"));
    EXPECT_EQ(copy.ReadInteger("settings", "FormatCode", 1), 200);
    EXPECT_EQ(copy.ReadSection("formatInfo200"), QStringList{"paraAudioEncoder"});
    // The file itself still reads as it was.
    EXPECT_EQ(IniFile(Path()).ReadInteger("settings", "FormatCode", 1), 103);
}

TEST_F(IniFileTest, InMemoryCopyOfAMissingFileCreatesNothing)
{
    IniFile memory = IniFile::InMemoryCopy(Path());
    EXPECT_FALSE(memory.SectionExists("settings"));
    EXPECT_TRUE(memory.WriteInteger("settings", "volume", 100));
    EXPECT_EQ(memory.ReadInteger("settings", "volume", 0), 100);
    EXPECT_FALSE(QFileInfo::exists(Path()));
    EXPECT_TRUE(dir.isValid());
    // Nothing at all appears in the folder, not even hidden or temporary entries.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
