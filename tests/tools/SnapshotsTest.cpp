/*
 * Checks SaveSnapshots and SmallSnapshot: which snapshot files each combination of settings
 * writes, their bit depth, size, colours, JPEG quality and file mode, and what happens when the
 * folder is missing, cannot be made or a write fails. The fixture points the snapshot folder
 * setting at a fresh test folder and holds a 320x240 four-colour picture. Save hands that picture,
 * its small version, the settings and the scripted dialogs to SaveSnapshots. Its optional result
 * is the folder used, or nothing on failure. Tests set the flags before each Save, then inspect
 * the folder and the recorded dialog messages.
 */
#include "tools/Snapshots.h"

#include "platform/SystemFolders.h"
#include "shell/Settings.h"
#include "support/FileSizeLimit.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Four coloured quarters, so a picture written upside down or with red and
// blue swapped shows.
QImage Quarters(int width, int height)
{
    // The right and bottom parts use width - width / 2 and height - height / 2, so odd sizes are
    // fully covered; width 5 gives 2 and 3 columns.
    QImage image(width, height, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, QColor(220, 30, 30));
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(30, 200, 30));
    painter.fillRect(0, height / 2, width / 2, height - height / 2, QColor(30, 30, 210));
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, QColor(240, 240, 240));
    return image;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // An unreadable file gives empty bytes, so the comparisons fail instead of the test stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bits per pixel from the header of a Windows bitmap.
int BmpBitCount(const QByteArray& bytes)
{
    // -1 for data under 30 bytes or without the BM signature; bytes 28 and 29 hold the bit count,
    // low byte first.
    if (bytes.size() < 30 || !bytes.startsWith("BM")) return -1;
    return uchar(bytes[28]) | uchar(bytes[29]) << 8;
}

// The first (DC) entry of the first quantisation table of a JPEG file.
int FirstQuantiser(const QByteArray& bytes)
{
    // Scanning starts after the two-byte start marker and looks for FF DB. Byte i + 4 follows the
    // two length bytes; its high nibble set means 16-bit table entries.
    for (qsizetype i = 2; i + 5 < bytes.size(); ++i) {
        if (uchar(bytes[i]) == 0xFF && uchar(bytes[i + 1]) == 0xDB) {
            const bool sixteenBit = (uchar(bytes[i + 4]) >> 4) != 0;
            return sixteenBit ? (uchar(bytes[i + 5]) << 8 | uchar(bytes[i + 6])) : uchar(bytes[i + 5]);
        }
    }
    return -1;
}

// What the standard JPEG quality scaling makes of the luminance table's first
// entry (16) at a quality, for baseline files.
int ExpectedFirstQuantiser(int quality)
{
    // For example, quality 30 gives scale 166 and (2656 + 50) / 100 = 27; quality 60 gives 13;
    // quality 95 gives 2; quality 5 gives 160.
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    return std::clamp((16 * scale + 50) / 100, 1, 255);
}

class SnapshotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own empty folder, which the snapshot setting then points at.
        folder = env.MakeFolder("snaps");
        settings.SetSnapOutPutDir(folder);
    }

    // Flags are stored as plain ints so the tests can also store values other than 0 and 1, such
    // as 2.
    void SetFlags(int fullSize, int smallSize, int bmp, int jpg)
    {
        settings.WriteInt(settings::kSnapFullSize, fullSize);
        settings.WriteInt(settings::kSnapSmallSize, smallSize);
        settings.WriteInt(settings::kSnapBmp, bmp);
        settings.WriteInt(settings::kSnapJpg, jpg);
    }

    std::optional<QString> Save() { return SaveSnapshots(full, SmallSnapshot(full), settings, env.dialogs, nullptr); }

    QStringList Written() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    TestEnvironment env;
    // Declared after env, so the environment exists before its ini file is read.
    ConverterSettings settings{env.converterIni()};
    QString folder;
    QImage full = Quarters(320, 240);
};

TEST_F(SnapshotsTest, EachFlagCombinationWritesExactlyItsFiles)
{
    const struct {
        int fullSize, smallSize, bmp, jpg;
        QStringList files;
    } cases[] = {
        {1, 1, 1, 1, {"Snapshot_full.bmp", "Snapshot_full.jpg", "Snapshot_small.bmp", "Snapshot_small.jpg"}},
        {1, 0, 1, 0, {"Snapshot_full.bmp"}},
        {0, 1, 1, 0, {"Snapshot_small.bmp"}},
        {1, 0, 0, 1, {"Snapshot_full.jpg"}},
        {0, 1, 0, 1, {"Snapshot_small.jpg"}},
        {1, 1, 0, 1, {"Snapshot_full.jpg", "Snapshot_small.jpg"}},
        {1, 1, 1, 0, {"Snapshot_full.bmp", "Snapshot_small.bmp"}},
        {0, 0, 1, 1, {}},
        {1, 1, 0, 0, {}},
        // A flag is on only when it is exactly 1.
        {2, 1, 1, 1, {"Snapshot_small.bmp", "Snapshot_small.jpg"}},
    };
    for (const auto& c : cases) {
        // Clears the folder before each case so Written lists only that case's files.
        for (const QString& name : Written()) QFile::remove(folder + "/" + name);
        SetFlags(c.fullSize, c.smallSize, c.bmp, c.jpg);
        const std::optional<QString> usedFolder = Save();
        ASSERT_TRUE(usedFolder.has_value());
        EXPECT_EQ(*usedFolder, folder);
        EXPECT_EQ(Written(), c.files) << c.fullSize << c.smallSize << c.bmp << c.jpg;
        // What the status line names is what was written.
        QStringList named = SnapshotFileNames(settings);
        named.sort();
        EXPECT_EQ(named, c.files) << c.fullSize << c.smallSize << c.bmp << c.jpg;
    }
    EXPECT_TRUE(env.dialogs.messages().isEmpty());
}

TEST_F(SnapshotsTest, NewFilesGetTheModeOfAnyNewFileOfTheUser)
{
    SetFlags(1, 1, 1, 1);
    // Under a umask of 022, every written file must have mode 0644.
    ScopedUmask mask(022);
    ASSERT_TRUE(Save());
    ASSERT_EQ(Written().size(), 4);
    for (const QString& name : Written()) EXPECT_EQ(PermissionBits(folder + "/" + name), 0644) << name.toStdString();
}

TEST_F(SnapshotsTest, BitmapsAreFrameSizeAndPanelSizeWith24Bits)
{
    SetFlags(1, 1, 1, 0);
    ASSERT_TRUE(Save());
    const QByteArray fullBytes = ReadAll(folder + "/Snapshot_full.bmp");
    const QByteArray smallBytes = ReadAll(folder + "/Snapshot_small.bmp");
    EXPECT_EQ(BmpBitCount(fullBytes), 24);
    EXPECT_EQ(BmpBitCount(smallBytes), 24);

    const QImage fullRead = QImage::fromData(fullBytes, "BMP");
    const QImage smallRead = QImage::fromData(smallBytes, "BMP");
    EXPECT_EQ(fullRead.size(), QSize(320, 240));
    EXPECT_EQ(smallRead.size(), QSize(256, 183));
    // Stretched without keeping the aspect ratio: each quarter stays a quarter.
    const struct {
        QPoint fullAt, smallAt;
        QColor colour;
    } probes[] = {
        {{40, 30}, {32, 23}, QColor(220, 30, 30)},
        {{280, 30}, {224, 23}, QColor(30, 200, 30)},
        {{40, 210}, {32, 160}, QColor(30, 30, 210)},
        {{280, 210}, {224, 160}, QColor(240, 240, 240)},
    };
    for (const auto& p : probes) {
        EXPECT_EQ(fullRead.pixelColor(p.fullAt), p.colour) << p.fullAt.x() << "," << p.fullAt.y();
        EXPECT_EQ(smallRead.pixelColor(p.smallAt), p.colour) << p.smallAt.x() << "," << p.smallAt.y();
    }
}

TEST_F(SnapshotsTest, JpegUsesTheStoredQuality)
{
    SetFlags(1, 0, 0, 1);
    qint64 previousSize = 0;
    // Qualities rise, so each file must be larger than the one before.
    for (int quality : {5, 30, 60, 95}) {
        settings.WriteInt(settings::kJpgCmp, quality);
        ASSERT_TRUE(Save());
        const QByteArray bytes = ReadAll(folder + "/Snapshot_full.jpg");
        EXPECT_EQ(FirstQuantiser(bytes), ExpectedFirstQuantiser(quality)) << quality;
        EXPECT_GT(bytes.size(), previousSize) << quality;
        previousSize = bytes.size();
        EXPECT_EQ(QImage::fromData(bytes, "JPEG").size(), QSize(320, 240));
    }
    // Missing, the quality is 30.
    settings.ini().DeleteKey(settings::kSection, settings::kJpgCmp);
    ASSERT_TRUE(Save());
    EXPECT_EQ(FirstQuantiser(ReadAll(folder + "/Snapshot_full.jpg")), ExpectedFirstQuantiser(30));
}

TEST_F(SnapshotsTest, MissingFolderIsCreatedWithItsParents)
{
    // Three missing levels, all created by the save.
    const QString nested = env.root() + "/a/b/c";
    settings.SetSnapOutPutDir(nested);
    SetFlags(1, 0, 1, 0);
    EXPECT_EQ(Save(), nested);
    EXPECT_TRUE(QFileInfo::exists(nested + "/Snapshot_full.bmp"));
    EXPECT_TRUE(env.dialogs.messages().isEmpty());
}

TEST_F(SnapshotsTest, FolderThatCannotBeCreatedFallsBackWithTheMessage)
{
    settings.SetSnapOutPutDir("/proc/varnel-snapshots");
    SetFlags(1, 0, 1, 0);
    const QString fallback = DefaultOutputFolder();
    EXPECT_EQ(Save(), fallback);
    EXPECT_EQ(env.dialogs.messages(),
              QStringList{"Cannot create output directory:/proc/varnel-snapshots.It will create default directory " +
                          fallback + "!"});
    ASSERT_EQ(env.dialogs.calls().size(), 1u);
    EXPECT_EQ(env.dialogs.calls()[0].caption, "Warning");
    // The setting is rewritten to the fallback folder, so later saves go there directly.
    EXPECT_EQ(settings.SnapOutPutDir(), fallback);
    EXPECT_TRUE(QFileInfo::exists(fallback + "/Snapshot_full.bmp"));
}

TEST_F(SnapshotsTest, FailedWriteIsReportedStopsAndKeepsThePreviousFiles)
{
    SetFlags(1, 1, 1, 1);
    ASSERT_TRUE(Save());
    const QByteArray previousSmall = ReadAll(folder + "/Snapshot_small.bmp");
    // A folder where the first file should go cannot be replaced by a picture.
    QFile::remove(folder + "/Snapshot_full.bmp");
    QDir().mkpath(folder + "/Snapshot_full.bmp");
    full = Quarters(200, 100);

    EXPECT_FALSE(Save().has_value());
    ASSERT_EQ(env.dialogs.messages().size(), 1);
    EXPECT_TRUE(env.dialogs.messages()[0].startsWith("Cannot write the snapshot file " + folder +
                                                     "/Snapshot_full.bmp"));
    EXPECT_EQ(env.dialogs.calls()[0].icon, MessageIcon::Error);
    // The files after the failed one are the earlier snapshot's, untouched.
    EXPECT_EQ(ReadAll(folder + "/Snapshot_small.bmp"), previousSmall);
    // Hidden files are counted, so a leftover partial file would also show; only the three earlier
    // files remain.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden).size(), 3);
}

TEST_F(SnapshotsTest, FullDiskIsReportedAndKeepsThePreviousFiles)
{
    SetFlags(1, 0, 1, 0);
    ASSERT_TRUE(Save());
    const QByteArray previous = ReadAll(folder + "/Snapshot_full.bmp");
    // Smaller than the file's write buffer, so the failure shows only when
    // the buffer is flushed.
    full = Quarters(64, 48);
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(Save().has_value());
    }
    ASSERT_EQ(env.dialogs.messages().size(), 1);
    EXPECT_TRUE(env.dialogs.messages()[0].startsWith("Cannot write the snapshot file " + folder +
                                                     "/Snapshot_full.bmp"));
    EXPECT_EQ(ReadAll(folder + "/Snapshot_full.bmp"), previous);
    // A single entry means no partial or temporary file was left beside the earlier bitmap.
    EXPECT_EQ(Written(), QStringList{"Snapshot_full.bmp"});
}

TEST(SmallSnapshot, StretchesToThePanel)
{
    // Without a size, the small picture takes the panel's 256x183 whatever the frame's shape; a
    // given size is used as is, and a null image stays null.
    EXPECT_EQ(SmallSnapshot(Quarters(640, 360)).size(), QSize(256, 183));
    EXPECT_EQ(SmallSnapshot(Quarters(100, 400), QSize(372, 210)).size(), QSize(372, 210));
    EXPECT_TRUE(SmallSnapshot(QImage()).isNull());
}

} // namespace
