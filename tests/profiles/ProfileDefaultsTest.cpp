/*
 * Checks StoreFormatDefaults, which writes a format's default profile into the converter ini
 * section named by FormatSection, and DefaultZoomIndex, which reads a format's default zoom. The
 * first test runs every code from AllFormatCodes against the installed format ini. The second
 * feeds a hand-written section with odd, unusable and missing values to see which keys are kept,
 * corrected or left out. The third checks how the zoom index is parsed, case by case. Each test
 * uses its own TestEnvironment, so nothing written to one converter ini carries over into another
 * test.
 */
#include "profiles/ProfileDefaults.h"

#include "platform/IniFile.h"
#include "platform/SystemFolders.h"
#include "profiles/FormatCatalogue.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The installed format list, so the first test covers the formats as shipped and not a test copy.
QString InstalledFormatIni() { return InstalledDataFolder() + "/varnelformat.ini"; }

TEST(StoreFormatDefaults, EveryInstalledFormatGetsAUsableProfile)
{
    TestEnvironment env;
    const IniFile formats(InstalledFormatIni());
    IniFile conv(env.converterIni());
    for (int code : AllFormatCodes()) {
        StoreFormatDefaults(formats, conv, code);
        const QString section = FormatSection(code);
        SCOPED_TRACE(section.toStdString());
        // Codes from 200 up are treated as sound formats: they get no video encoder and their zoom
        // is "full".
        const bool isSound = code >= 200;
        EXPECT_FALSE(formats.ReadString(section, "FileExt", "").isEmpty());
        // Stream-copy formats are checked first because their section holds paraZoom and nothing
        // else, so the later checks would not apply to them.
        if (IsStreamCopyFormat(code)) { // nothing to choose: streams are copied
            EXPECT_EQ(conv.ReadSection(section), QStringList{"paraZoom"});
            continue;
        }
        EXPECT_EQ(conv.ReadString(section, "paraVideoEncoder", "").isEmpty(), isSound);
        EXPECT_FALSE(conv.ReadString(section, "paraAudioEncoder", "").isEmpty());
        // 256 stands for 100%, since the settings dialog stores 150% as 384 (150 × 256 / 100).
        EXPECT_EQ(conv.ReadString(section, "paraVolume", ""), "256");
        // Lossless sound keeps the source's channels.
        EXPECT_EQ(conv.ReadString(section, "paraChannel", ""), code == 209 ? "as source" : "2");
        // Fixed frame sizes letterbox by default, so no picture is distorted.
        EXPECT_EQ(conv.ReadString(section, "paraZoom", ""), isSound ? "full" : "lbox");
        if (!isSound) {
            const QString size = conv.ReadString(section, "paraVideoSize", "");
            // A fixed frame size is written as WxH, such as "720x480"; only codes above 109 may
            // follow the source instead.
            EXPECT_TRUE(size.contains('x') || (code > 109 && size == "as source")) << size.toStdString();
            EXPECT_FALSE(conv.ReadString(section, "paraFrameRate", "").isEmpty());
        }
    }
    // Format 103 gets the H.264 tuning keys paraLevel and paraCoder, and no paraQscale key.
    EXPECT_EQ(conv.ReadString("formatInfo103", "paraVideoEncoder", ""), "libx264");
    EXPECT_EQ(conv.ReadString("formatInfo103", "paraLevel", ""), "30");
    EXPECT_EQ(conv.ReadString("formatInfo103", "paraCoder", ""), "0");
    EXPECT_FALSE(conv.ValueExists("formatInfo103", "paraQscale"));
    EXPECT_EQ(conv.ReadString("formatInfo205", "paraAudioEncoder", ""), "vorbis");
    EXPECT_EQ(conv.ReadString("formatInfo108", "paraVideoSize", ""), "720x480");
    // The formats added later follow the source and encode at constant quality.
    EXPECT_EQ(conv.ReadString("formatInfo112", "paraVideoEncoder", ""), "libx265");
    EXPECT_EQ(conv.ReadString("formatInfo112", "paraVideoSize", ""), "as source");
    EXPECT_EQ(conv.ReadString("formatInfo112", "paraVideoBitRate", ""), "CRF 28");
    EXPECT_EQ(conv.ReadString("formatInfo113", "paraAudioEncoder", ""), "libopus");
    EXPECT_EQ(conv.ReadString("formatInfo114", "paraVideoEncoder", ""), "libsvtav1");
    EXPECT_EQ(conv.ReadString("formatInfo209", "paraAudioEncoder", ""), "libflac");
}

TEST(StoreFormatDefaults, OddUnusableAndMissingDefaultsAsTheDefaultButtonStoresThem)
{
    TestEnvironment env;
    const QString formatPath = env.root() + "/formats.ini";
    QFile file(formatPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each line tests one rule. iVideoSize=1 picks the odd 321x241, which is stored rounded down
    // to 320x240 while keeping the index. Index 0 of VideoBitRate is "12k", which is not a number,
    // so neither of its keys is stored. paraBitExact is copied, while the non-numeric paraGop and
    // the zero paraMaxBitrate are dropped. The unknown AudioEncoder keeps index 0 but gets no para
    // value. Volume has no index, so its first item "loud%" is used and rejected. iChannel=5 is
    // beyond the list's single item. There is no FrameRate list, and iZoom=2 gives "pan".
    file.write("[formatInfo102]\n"
               "VideoSize=as source,321x241\niVideoSize=1\n"
               "VideoBitRate=12k,768\niVideoBitRate=0\n"
               "VideoEncoder=h264\n"
               "paraBitExact=TRUE\nparaGop=abc\nparaMaxBitrate=0\n"
               "AudioEncoder=unknown\n"
               "Volume=loud%,100%\n"
               "Channel=mono 1 channel\niChannel=5\n"
               "iZoom=2\n");
    file.close();
    IniFile conv(env.converterIni());
    StoreFormatDefaults(IniFile(formatPath), conv, 102);
    const QString s = "formatInfo102";
    EXPECT_EQ(conv.ReadString(s, "paraVideoSize", ""), "320x240");
    EXPECT_EQ(conv.ReadString(s, "iVideoSize", ""), "1");
    EXPECT_FALSE(conv.ValueExists(s, "paraVideoBitRate"));
    EXPECT_FALSE(conv.ValueExists(s, "iVideoBitRate"));
    EXPECT_EQ(conv.ReadString(s, "paraBitExact", ""), "TRUE");
    EXPECT_FALSE(conv.ValueExists(s, "paraGop"));
    EXPECT_FALSE(conv.ValueExists(s, "paraMaxBitrate"));
    EXPECT_EQ(conv.ReadString(s, "iAudioEncoder", ""), "0");
    EXPECT_FALSE(conv.ValueExists(s, "paraAudioEncoder"));
    EXPECT_FALSE(conv.ValueExists(s, "iVolume"));
    EXPECT_FALSE(conv.ValueExists(s, "paraVolume"));
    EXPECT_FALSE(conv.ValueExists(s, "iChannel"));
    EXPECT_FALSE(conv.ValueExists(s, "paraFrameRate"));
    EXPECT_EQ(conv.ReadString(s, "paraZoom", ""), "pan");
}

TEST(StoreFormatDefaults, DefaultZoomIsAnIndexOfTheThreeModes)
{
    TestEnvironment env;
    const QString formatPath = env.root() + "/formats.ini";
    const struct {
        const char* line;
        int index;
    } cases[] = {{"", 0}, {"iZoom=0\n", 0}, {"iZoom=1\n", 1}, {"iZoom=2\n", 2}, {"iZoom=3\n", 0},
                 {"iZoom=-1\n", 0}, {"iZoom=wide\n", 0}};
    for (const auto& c : cases) {
        QFile file(formatPath);
        // Truncate makes each case replace the previous file's content instead of adding another
        // iZoom line.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("[formatInfo100]\nFormat=mpeg\n") + c.line);
        file.close();
        EXPECT_EQ(DefaultZoomIndex(IniFile(formatPath), "formatInfo100"), c.index) << c.line;
    }
}

} // namespace
