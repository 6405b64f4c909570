#include "conversion/BuildJobOptions.h"

#include "platform/IniFile.h"
#include "shell/TlvFilesRecord.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// The newer encoders: their codec is set, with the settings that make them
// play and run at a usable speed; a "CRF n" item sets constant quality and no
// bit rate (the source's would otherwise be used, as for "as source").
TEST(BuildJobOptions, ModernEncodersAndConstantQuality)
{
    const struct {
        const char* encoder;
        const char* bitRate;
        const char* codec;
        const char* tag;
        const char* optionsHave;
        int32_t videoBitRate;
    } cases[] = {
        {"libx265", "CRF 28", "libx265", "hvc1", "crf=28", -1},
        {"libvpx-vp9", "CRF 33", "libvpx-vp9", "", "row-mt=1", -1},
        {"libsvtav1", "CRF 35", "libsvtav1", "", "crf=35", -1},
        {"libx265", "2000", "libx265", "hvc1", "preset=fast", 2000000},
        {"libx265", "CRF 99", "libx265", "hvc1", "preset=fast", 1000000}, // no quality value: as source
    };
    for (const auto& c : cases) {
        TestEnvironment env;
        IniFile formats(env.root() + "/formats.ini"), conv(env.converterIni());
        formats.WriteString("formatInfo112", "Format", "mp4");
        for (const auto& [key, value] : {std::pair<QString, QString>{"paraVideoEncoder", c.encoder},
                                         {"paraVideoSize", "as source"},
                                         {"paraVideoBitRate", c.bitRate},
                                         {"paraAudioEncoder", "libopus"}})
            conv.WriteString("formatInfo112", key, value);
        TlvFilesRecord row;
        row.ZoomMode = "lbox";
        TOutputOptions out;
        TInputOptions in;
        BuildJobOptions(row, 112, out, SourceVideoFacts{1, 640, 360, 1000000}, in,
                        ProfileSources{formats, conv, env.dialogs, nullptr});
        SCOPED_TRACE(std::string(c.encoder) + " " + c.bitRate);
        EXPECT_EQ(out.VideoCodec, c.codec);
        EXPECT_EQ(out.VideoTag, c.tag);
        EXPECT_NE(out.ExtraOptions.find(c.optionsHave), std::string::npos) << out.ExtraOptions;
        EXPECT_EQ(out.VideoBitRate, c.videoBitRate);
        EXPECT_EQ(out.AudioCodec, "libopus");
        EXPECT_EQ(out.FrameSize, "640x360");
    }
}

} // namespace
