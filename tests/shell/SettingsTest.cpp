/*
 * Checks how ConverterSettings reads and writes a private ini file: the defaults when no file
 * exists, volume values outside their range, flags that count only when exactly 1, keys matched
 * whatever their capitals, and the decimal text and the format name and code that setters write.
 */
#include "shell/Settings.h"

#include "platform/SystemFolders.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(ConverterSettings, DefaultsWithoutAFile)
{
    TestEnvironment env;
    ConverterSettings s(env.converterIni());
    // Without a file both folders default to DefaultOutputFolder.
    EXPECT_EQ(s.OutPutDir(), DefaultOutputFolder());
    EXPECT_EQ(s.SnapOutPutDir(), DefaultOutputFolder());
    EXPECT_EQ(s.SkinIndex(), 0);
    EXPECT_EQ(s.OutPutFormat(), 0);
    // A fresh installation makes what its picker shows: H.264 in MP4.
    EXPECT_EQ(s.FormatCodeText(), "103");
    EXPECT_EQ(s.FormatCode(), 103);
    EXPECT_EQ(s.FormatName(), "H.264/MPEG-4 AVC Video (*.mp4)");
    EXPECT_EQ(s.Volume(), 0);
    EXPECT_EQ(s.MuteValue(), 0);
    EXPECT_EQ(s.Priority(), 1);
    EXPECT_TRUE(s.SnapFullSize() && s.SnapSmallSize() && s.SnapBmp() && s.SnapJpg());
    EXPECT_EQ(s.JpgCmp(), 30);
}

TEST(ConverterSettings, VolumeOutsideItsRangeShowsAs64)
{
    const struct {
        const char* stored;
        int shown;
    } cases[] = {{"0", 0}, {"128", 128}, {"77", 77}, {"200", 64}, {"129", 64}, {"-1", 64}, {"loud", 0}};
    TestEnvironment env;
    for (const auto& c : cases) {
        env.WriteConverterIni(QByteArray("[settings]\nvolume=") + c.stored + "\n");
        EXPECT_EQ(ConverterSettings(env.converterIni()).Volume(), c.shown) << c.stored;
    }
}

TEST(ConverterSettings, FlagsCountOnlyWhenExactlyOne)
{
    TestEnvironment env;
    // Only a stored 1 counts as set, so 2 reads false just as 0 does.
    env.WriteConverterIni("[settings]\nsnapBmp=2\nsnapJpg=0\nsnapFullSize=1\nsnapSmallSize=x\n");
    ConverterSettings s(env.converterIni());
    EXPECT_FALSE(s.SnapBmp());
    EXPECT_FALSE(s.SnapJpg());
    EXPECT_TRUE(s.SnapFullSize());
    EXPECT_TRUE(s.SnapSmallSize());  // not an integer: the default 1
}

TEST(ConverterSettings, KeysSpelledWithOtherCapitalsAreTheSame)
{
    TestEnvironment env;
    ConverterSettings s(env.converterIni());
    // Values written under other capitals are read back by the getters, so keys match without
    // regard to case.
    s.WriteText("snapOutPutDir", "/pictures");
    s.WriteInt("Priority", 3);
    EXPECT_EQ(s.SnapOutPutDir(), "/pictures");
    EXPECT_EQ(s.Priority(), 3);
}

TEST(ConverterSettings, WritesDecimalTextAndTheFormatPair)
{
    TestEnvironment env;
    ConverterSettings s(env.converterIni());
    s.SetMute(true);
    s.SetVolume(100);
    s.SetFormat(203, "MP3 Audio (*.mp3)");
    // The file is read straight after the setters, so each setter has already written its value;
    // mute true is stored as 1, and SetFormat writes both FormatName and FormatCode.
    const QByteArray text = env.ReadConverterIni();
    EXPECT_TRUE(text.contains("mute=1\n"));
    EXPECT_TRUE(text.contains("volume=100\n"));
    EXPECT_TRUE(text.contains("FormatName=MP3 Audio (*.mp3)\n"));
    EXPECT_TRUE(text.contains("FormatCode=203\n"));
    s.SetMute(false);
    EXPECT_EQ(s.MuteValue(), 0);
}

} // namespace
