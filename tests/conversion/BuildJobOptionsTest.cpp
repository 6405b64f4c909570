/*
 * Checks BuildJobOptions, which turns one file row, a format code, the source's picture facts and
 * a profile kept in two INI files into the engine's output and input options. Each test writes a
 * profile through Builder, which fills a formats file and a converter file under one format code's
 * section. Its Build resets both option records, copies the row's crop and runs BuildJobOptions
 * with a scripted dialog. Most expectations are worked numbers for letterboxing, panning,
 * centring, target presets, rates and sizes. The rest check which values raise ProfileValueError
 * and when the user is asked about a frame size.
 */
#include "conversion/BuildJobOptions.h"

#include "platform/IniFile.h"
#include "platform/SystemFolders.h"
#include "shell/TlvFilesRecord.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Keys = std::vector<std::pair<QString, QString>>;

// One profile in fresh INI files, built for one source.
class Builder {
public:
    // Writes the format word into formats.ini and every key of para into the converter file, both
    // under formatInfo<code>; code defaults to 102, the section named in the frame-rate error
    // messages further down.
    explicit Builder(const QString& formatWord, const Keys& para, int code = 102)
        : code_(code), formats_(env.root() + "/formats.ini"), conv_(env.converterIni())
    {
        formats_.WriteString(Section(), "Format", formatWord);
        for (const auto& [key, value] : para) conv_.WriteString(Section(), key, value);
    }
    // The INI section both files share, e.g. formatInfo102 for the default code.
    QString Section() const { return "formatInfo" + QString::number(code_); }

    // Each call starts from freshly reset options, so one Builder can build several times, as the
    // crop test does; inputOut, when given, receives the input options BuildJobOptions filled in.
    TOutputOptions Build(const SourceVideoFacts& source, const TlvFilesRecord& row = {},
                         TInputOptions* inputOut = nullptr)
    {
        TOutputOptions out;
        TInputOptions in;
        ResetOutputOptions(out);
        ResetInputOptions(in);
        // The row's crop is copied into the output before the build, so the tests can see whether
        // the build keeps it in the crop fields or moves it into the filter chain.
        if (row.HasCrop()) out.CropTop = row.CropTop, out.CropBottom = row.CropBottom, out.CropLeft = row.CropLeft,
                           out.CropRight = row.CropRight;
        // No fourth profile source is passed; the dialogs object records every question asked
        // during the build and answers with whatever button a test scripted.
        BuildJobOptions(row, code_, out, source, in, ProfileSources{formats_, conv_, env.dialogs, nullptr});
        if (inputOut) *inputOut = in;
        return out;
    }

    // Declared before formats_ and conv_ so it is constructed first: their initialisers call
    // env.root() and env.converterIni().
    TestEnvironment env;

private:
    int code_;
    IniFile formats_;
    IniFile conv_;
};

// A source with the given picture size and bit rate; the default rate of 1000000 is kept unless a
// test needs a zero rate.
SourceVideoFacts Source(int w, int h, int64_t bitRate = 1000000) { return {1, w, h, bitRate}; }

// A file row with a zoom word and a crop; the arguments run left, top, right, bottom, whatever
// order a test's own table uses.
TlvFilesRecord Row(const QString& zoom, int left = 0, int top = 0, int right = 0, int bottom = 0)
{
    TlvFilesRecord row;
    row.ZoomMode = zoom;
    row.CropLeft = left, row.CropTop = top, row.CropRight = right, row.CropBottom = bottom;
    return row;
}

// A video profile with an AAC audio encoder, so the build produces both picture and sound options.
Keys VideoProfile(const QString& size, const QString& encoder = "mpeg4")
{
    return {{"paraVideoEncoder", encoder}, {"paraVideoSize", size}, {"paraAudioEncoder", "aac"}};
}

// First case worked: 640x360 into 320x240 scales by the smaller of 320/640 and 240/360, giving
// 320x180, and the 60 spare rows split into 30 above and 30 below, hence pad=320:240:0:30. Second:
// 720x576 scales by 240/576 to 300x240, leaving 20 spare columns, 10 on each side.
TEST(BuildJobOptions, LetterboxWorkedNumbers)
{
    const struct {
        const char* format;
        int ws, hs;
        const char* target;
        const char* frameSize;
        const char* filter;
        const char* aspect = nullptr; // the frame size's own shape when not given
    } cases[] = {
        {"mp4", 640, 360, "320x240", "320x180", "pad=320:240:0:30"},
        {"mp4", 720, 576, "320x240", "300x240", "pad=320:240:10:0"},
        {"mp4", 720, 576, "720x480", "600x480", "pad=720:480:60:0"},
        {"mp4", 640, 272, "720x576", "720x308", "pad=720:576:0:134"},
        {"mp4", 352, 288, "352x288", "352x288", "pad=352:288:0:0"},
        // DV plays 720x480 and 720x576 at 4:3: a 16:9 picture takes 720x360
        // and 720x432 of them to show 16:9; a 4:3 one fills the frame. The
        // aspect names the picture as shown.
        {"dv", 640, 360, "720x480", "720x360", "pad=720:480:0:60", "16:9"},
        {"dv", 640, 360, "720x576", "720x432", "pad=720:576:0:72", "16:9"},
        {"dv", 320, 240, "720x480", "720x480", "pad=720:480:0:0", "4:3"},
        {"dv", 320, 240, "720x576", "720x576", "pad=720:576:0:0", "4:3"},
    };
    // Each case gets its own Builder, so no profile key leaks from one case into the next.
    for (const auto& c : cases) {
        Builder b(c.format, VideoProfile(c.target));
        const TOutputOptions out = b.Build(Source(c.ws, c.hs), Row("lbox"));
        EXPECT_EQ(out.FrameSize, c.frameSize) << c.format << " " << c.ws << "x" << c.hs << " to " << c.target;
        EXPECT_EQ(out.VideoFilters, c.filter);
        // Without an aspect in the table, the frame size with x turned into a colon is expected,
        // e.g. 320x180 gives 320:180.
        EXPECT_EQ(out.AspectRatio, c.aspect ? std::string(c.aspect) : QString(c.frameSize).replace('x', ':').toStdString());
        // Letterboxing a readable size never asks the user anything.
        EXPECT_TRUE(b.env.dialogs.calls().empty());
    }
}

// A crop on a letterboxed row must be applied once, as the first filter of the chain, and not also
// through the crop fields.
TEST(BuildJobOptions, LetterboxWithCropCropsOnceThroughTheFilter)
{
    Builder b("mp4", VideoProfile("320x240"));
    const TOutputOptions out = b.Build(Source(640, 480), Row("lbox", 10, 20, 10, 20));
    EXPECT_EQ(out.AspectRatio, "320:240");
    // The 620 and 440 are the 640x480 source less 10+10 columns and 20+20 rows.
    EXPECT_EQ(out.VideoFilters, "crop=10:20:620:440,scale=320:240,pad=320:240:0:0");
    // The frame size is left empty, the scale and pad in the chain giving the output size, and the
    // crop fields are cleared so the engine does not crop a second time.
    EXPECT_EQ(out.FrameSize, "");
    EXPECT_EQ(out.CropLeft + out.CropTop + out.CropRight + out.CropBottom, 0);

    // The aspect is the padded frame's, not the inner picture's.
    const TOutputOptions wide = b.Build(Source(854, 480), Row("lbox", 100, 0, 100, 0));
    // The scale follows the uncropped 854x480 shape, near 16:9, giving 320x180 rather than a shape
    // taken from the 654x480 left after the crop; the 60 spare rows become 30 above and 30 below.
    EXPECT_EQ(wide.VideoFilters, "crop=100:0:654:480,scale=320:180,pad=320:240:0:30");
    EXPECT_EQ(wide.AspectRatio, "320:240");
}

// Full keeps the row's crop in the crop fields and scales through FrameSize; pan crops the source
// to the target's shape through those fields; center builds a pad and scale chain and leaves the
// frame size empty.
TEST(BuildJobOptions, FullPanAndCenterZoom)
{
    const struct {
        const char* zoom;
        int ws, hs;
        int cl, ct, cr, cb;
        const char* frameSize;
        const char* filter;
        int cropLeft, cropTop, cropRight, cropBottom;
    } cases[] = {
        {"full", 640, 360, 0, 0, 0, 0, "320x240", "", 0, 0, 0, 0},
        {"full", 640, 360, 4, 6, 8, 10, "320x240", "", 4, 6, 8, 10},
        {"pan", 640, 360, 0, 0, 0, 0, "320x240", "", 142, 0, 142, 0},
        {"pan", 640, 640, 0, 0, 0, 0, "320x240", "", 0, 106, 0, 106},
        {"pan", 640, 480, 0, 0, 0, 0, "320x240", "", 0, 0, 0, 0},
        // Centre pads the source and then scales, both inside the chain.
        {"center", 640, 360, 0, 0, 0, 0, "", "pad=640:420:0:30:black,scale=320:240", 0, 0, 0, 0},
        {"center", 720, 576, 0, 0, 0, 0, "", "pad=740:576:10:0:black,scale=300:240", 0, 0, 0, 0},
        {"center", 640, 480, 0, 0, 0, 0, "", "pad=640:480:0:0:black,scale=320:240", 0, 0, 0, 0},
        {"FULL", 640, 360, 0, 0, 0, 0, "", "", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        Builder b("mp4", VideoProfile("320x240"));
        const TOutputOptions out = b.Build(Source(c.ws, c.hs), Row(c.zoom, c.cl, c.ct, c.cr, c.cb));
        SCOPED_TRACE(std::string(c.zoom) + " " + std::to_string(c.ws) + "x" + std::to_string(c.hs));
        EXPECT_EQ(out.FrameSize, c.frameSize);
        EXPECT_EQ(out.VideoFilters, c.filter);
        EXPECT_EQ(out.CropLeft, c.cropLeft);
        EXPECT_EQ(out.CropTop, c.cropTop);
        EXPECT_EQ(out.CropRight, c.cropRight);
        EXPECT_EQ(out.CropBottom, c.cropBottom);
        // A zoom word in capitals, here FULL, matches no mode, so frame size, filter and aspect
        // all stay empty.
        if (QString(c.zoom) != "FULL") EXPECT_EQ(out.AspectRatio, "320:240");
        else EXPECT_EQ(out.AspectRatio, "");
    }
}

// Lower-case ntsc-dvd and upper-case PAL-DVD both map to target type 3, with norm 2 for NTSC and 1
// for PAL; x264 formats get a preset named after the format, and some formats also set the
// container.
TEST(BuildJobOptions, TargetsCodecsPresetsAndContainers)
{
    const struct {
        const char* format;
        const char* encoder;
        const char* size;
        int targetType, targetNorm;
        const char* aspect;
        const char* codec;
        const char* preset;
        const char* container;
    } cases[] = {
        {"ntsc-dvd", "mpeg2video", "720x480", 3, 2, "16:9", "mpeg2video", "", ""},
        {"PAL-DVD", "mpeg2video", "720x480", 3, 1, "4:3", "mpeg2video", "", ""},
        {"pal-svcd", "mpeg2video", "480x576", 3, 1, "4:3", "mpeg2video", "", ""},
        {"ntsc-vcd", "mpeg1video", "352x240", 1, 2, "4:3", "mpeg1video", "", ""},
        {"mp4", "libx264", "320x240", 0, 0, "", "libx264", "libx264-mp4", ""},
        {"iPod", "libx264", "320x240", 0, 0, "", "libx264", "libx264-ipod", "iPod"},
        {"psp", "libx264", "320x240", 0, 0, "", "libx264", "libx264-psp", "psp"},
        {"ps3", "libx264", "320x240", 0, 0, "", "libx264", "libx264-ps3", ""},
        {"avi", "libxvid", "320x240", 0, 0, "", "libxvid", "", "avi"},
        {"mov", "mov", "320x240", 0, 0, "", "", "", "mov"},
        {"asf", "wmv2", "320x240", 0, 0, "", "wmv2", "", ""},
    };
    for (const auto& c : cases) {
        Builder b(c.format, VideoProfile(c.size, c.encoder));
        // A zoom word in capitals skips the zoom step, so the target's aspect stays.
        const TOutputOptions out = b.Build(Source(640, 480), Row("LBOX"));
        SCOPED_TRACE(c.format);
        EXPECT_EQ(out.TargetType, c.targetType);
        EXPECT_EQ(out.TargetNorm, c.targetNorm);
        EXPECT_EQ(out.AspectRatio, c.aspect);
        // An encoder named mov yields an empty codec, the format setting only the container.
        EXPECT_EQ(out.VideoCodec, c.codec);
        EXPECT_EQ(out.VideoPreset, c.preset);
        EXPECT_EQ(out.OutputFormat, c.container);
    }
}

// H.263 takes only some frame sizes: 320x240 becomes 352x288, 800x600 and 500x400 both become
// 704x576, while 176x144, 160x120 and 100x80 pass through unchanged.
TEST(BuildJobOptions, H263SnapsToItsSizes)
{
    const struct {
        const char* size;
        const char* frameSize;
    } cases[] = {{"320x240", "352x288"}, {"176x144", "176x144"}, {"800x600", "704x576"},
                 {"160x120", "160x120"}, {"500x400", "704x576"}, {"100x80", "100x80"}};
    for (const auto& c : cases) {
        Builder b("3gp", VideoProfile(c.size, "h263"));
        EXPECT_EQ(b.Build(Source(640, 480), Row("full")).FrameSize, c.frameSize) << c.size;
    }
}

// A size missing either number, or no size key at all, makes the build ask once whether to use
// 320x240; Yes gives that size and No keeps the 640x360 source size.
TEST(BuildJobOptions, UnusableFrameSizeAsksForTheDefault)
{
    const struct {
        const char* size; // nullptr: key missing
        QMessageBox::StandardButton answer;
        const char* frameSize;
    } cases[] = {
        {"640x", QMessageBox::Yes, "320x240"}, {"x480", QMessageBox::No, "640x360"},
        {"640", QMessageBox::No, "640x360"},   {nullptr, QMessageBox::Yes, "320x240"},
    };
    for (const auto& c : cases) {
        const Keys keys = c.size ? Keys{{"paraVideoEncoder", "mpeg4"}, {"paraVideoSize", c.size}}
                                 : Keys{{"paraVideoEncoder", "mpeg4"}};
        Builder b("mp4", keys);
        b.env.dialogs.ScriptButton(c.answer);
        EXPECT_EQ(b.Build(Source(640, 360), Row("full")).FrameSize, c.frameSize);
        // Exactly one question per build, with the fixed text and caption checked next.
        ASSERT_EQ(b.env.dialogs.calls().size(), 1u);
        EXPECT_EQ(b.env.dialogs.calls()[0].text, "Error output Video Size.Use the default size 320x240?");
        EXPECT_EQ(b.env.dialogs.calls()[0].caption, "Warning");
    }
    // A size whose width part is no number but whose height is gives 640x480 without asking.
    Builder partly("mp4", VideoProfile("abcx480"));
    EXPECT_EQ(partly.Build(Source(640, 360), Row("full")).FrameSize, "640x480");
    EXPECT_TRUE(partly.env.dialogs.calls().empty());
    // The word as source takes the source's own 640x360.
    Builder asSource("mp4", VideoProfile("as source"));
    EXPECT_EQ(asSource.Build(Source(640, 360), Row("full")).FrameSize, "640x360");
}

// An odd source letterboxed "as source" pads to the even size below it: 4:2:0
// pictures cannot be padded to an odd size.
TEST(BuildJobOptions, OddSourceLetterboxPadsToAnEvenSize)
{
    // 321x241 is rounded down to 320x240, so the pad adds nothing; full zoom keeps the odd size as
    // it is.
    Builder asSource("mp4", VideoProfile("as source"));
    const TOutputOptions odd = asSource.Build(Source(321, 241), Row("lbox"));
    EXPECT_EQ(odd.FrameSize, "320x240");
    EXPECT_EQ(odd.VideoFilters, "pad=320:240:0:0");
    EXPECT_EQ(asSource.Build(Source(321, 241), Row("full")).FrameSize, "321x241");
}

// Profile bit rates are in kbit/s while the options hold bit/s, and the encoder name libamr_nb
// comes out as libopencore_amrnb.
TEST(BuildJobOptions, RatesAndAudio)
{
    Builder b("mp4", {{"paraVideoEncoder", "mpeg4"},
                      {"paraVideoSize", "320x240"},
                      {"paraVideoBitRate", "as source"},
                      {"paraFrameRate", "25"},
                      {"paraAudioEncoder", "libamr_nb"},
                      {"paraAudioBitRate", "12.2"},
                      {"paraSampleRate", "8000"},
                      {"paraChannel", "1"},
                      {"paraVolume", "128"}});
    // A source bit rate of 0 with the video bit rate as source gives 0.
    const TOutputOptions out = b.Build(Source(640, 360, 0), Row("full"));
    EXPECT_EQ(out.VideoBitRate, 0);
    EXPECT_EQ(out.FrameRate, "25");
    EXPECT_EQ(out.AudioCodec, "libopencore_amrnb");
    // 12.2 kbit/s is read as a decimal and becomes 12200 bit/s.
    EXPECT_EQ(out.AudioBitRate, 12200);
    EXPECT_EQ(out.AudioSampleRate, 8000);
    EXPECT_EQ(out.AudioChannels, 1);
    EXPECT_EQ(out.Volume, 128);
    EXPECT_FALSE(out.AudioDisabled);

    Builder other("mp4", {{"paraVideoEncoder", "mpeg4"}, {"paraVideoSize", "320x240"}, {"paraVideoBitRate", "768"},
                          {"paraFrameRate", "as source"}, {"paraVolume", "256"}, {"paraAudioBitRate", "as source"}});
    const TOutputOptions second = other.Build(Source(640, 360), Row("full"));
    EXPECT_EQ(second.VideoBitRate, 768000);
    // Frame rate as source gives an empty string, while a volume of 256 and an audio bit rate as
    // source both come out as -1.
    EXPECT_EQ(second.FrameRate, "");
    EXPECT_EQ(second.Volume, -1);
    EXPECT_EQ(second.AudioBitRate, -1);
    EXPECT_TRUE(second.AudioDisabled); // no audio encoder
}

// A format whose video encoder is empty or only spaces is built as sound only, even on a
// letterboxed row.
TEST(BuildJobOptions, SoundFormatsDropThePicture)
{
    for (const char* encoder : {"", "   "}) {
        Builder b("mp3", {{"paraVideoEncoder", encoder},
                          {"paraAudioEncoder", "libmp3lame"},
                          {"paraChannel", "as source"},
                          {"paraAudioBitRate", "192"}});
        TInputOptions in;
        const TOutputOptions out = b.Build(Source(640, 360), Row("lbox"), &in);
        EXPECT_TRUE(out.VideoDisabled);
        EXPECT_TRUE(out.SubtitlesDisabled);
        // Besides the output's disabled flags, the input options get the extra option vn=1.
        EXPECT_EQ(in.ExtraOptions, "vn=1");
        EXPECT_EQ(out.AudioCodec, "libmp3lame");
        // Channels as source give -1, and with no sample-rate key 44100 is used.
        EXPECT_EQ(out.AudioChannels, -1);
        EXPECT_EQ(out.AudioSampleRate, 44100);
        EXPECT_EQ(out.AudioBitRate, 192000);
        EXPECT_EQ(out.FrameSize, "");
        EXPECT_EQ(out.VideoFilters, "");
    }
    // With no audio encoder key at all, mp3 falls back to libfaac.
    Builder missing("mp3", {{"paraChannel", "2"}});
    EXPECT_EQ(missing.Build(Source(640, 360)).AudioCodec, "libfaac");
}

// A source whose facts are all zero has no picture: video is disabled and no size or filter is
// made, yet pal-dvd's 16:9 aspect is still set and the audio is built.
TEST(BuildJobOptions, SourceWithoutPictureKeepsOnlyTheTargetAspect)
{
    Builder b("pal-dvd", VideoProfile("720x576", "mpeg2video"));
    const TOutputOptions out = b.Build(SourceVideoFacts{0, 0, 0, 0}, Row("lbox"));
    EXPECT_TRUE(out.VideoDisabled);
    EXPECT_EQ(out.FrameSize, "");
    EXPECT_EQ(out.VideoFilters, "");
    EXPECT_EQ(out.AspectRatio, "16:9");
    EXPECT_EQ(out.AudioCodec, "aac");
}

// A volume that is no number throws ProfileValueError quoting the value, instead of yielding some
// number.
TEST(BuildJobOptions, AVolumeThatIsNoNumberIsReported)
{
    Builder b("mp4", {{"paraVideoEncoder", "mpeg4"}, {"paraVideoSize", "320x240"}, {"paraVolume", "loud"}});
    try {
        b.Build(Source(640, 360), Row("full"));
        FAIL() << "no error";
    } catch (const ProfileValueError& error) {
        EXPECT_STREQ(error.what(), "'loud' is not a valid integer value");
    }
}

// Each case must throw under both full and lbox zoom; only the start of the message is compared.
// Worked crop: the message lists top, left, bottom, right, and 0,200,0,200 removes 200+200 of the
// 320 columns, leaving no picture.
TEST(BuildJobOptions, ValuesBeyondWhatTheEngineHoldsAreReported)
{
    const struct {
        Keys keys;
        int top, left, bottom, right;
        const char* error; // the start of the message
    } cases[] = {
        {{{"paraVideoBitRate", "9999999"}}, 0, 0, 0, 0, "'9999999' kbit/s is more than a bit rate can be"},
        {{{"paraAudioBitRate", "3000000"}}, 0, 0, 0, 0, "'3000000' kbit/s is more than a bit rate can be"},
        {{}, 2147483647, 2147483647, 2147483647, 2147483647, "The crop 2147483647,2147483647,2147483647,2147483647"},
        {{}, 0, 200, 0, 200, "The crop 0,200,0,200 leaves no picture of the 320x240 frame"},
        {{}, -5, 10, 0, 0, "The crop -5,10,0,0"},
        // Rates edited into the file that no video plays at.
        {{{"paraFrameRate", "0.0001"}}, 0, 0, 0, 0, "The frame rate \"0.0001\" of [formatInfo102] in "},
        {{{"paraFrameRate", "0"}}, 0, 0, 0, 0, "The frame rate \"0\" of [formatInfo102]"},
        {{{"paraFrameRate", "-25"}}, 0, 0, 0, 0, "The frame rate \"-25\" of [formatInfo102]"},
        {{{"paraFrameRate", "1e300"}}, 0, 0, 0, 0, "The frame rate \"1e300\" of [formatInfo102]"},
        {{{"paraFrameRate", "241"}}, 0, 0, 0, 0, "The frame rate \"241\" of [formatInfo102]"},
    };
    for (const auto& c : cases) {
        Keys keys = VideoProfile("320x240");
        // The case's keys are appended after the base profile, so a rate key is added to it rather
        // than replacing one.
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        for (const char* zoom : {"full", "lbox"}) {
            Builder b("mp4", keys);
            try {
                b.Build(Source(320, 240), Row(zoom, c.left, c.top, c.right, c.bottom));
                ADD_FAILURE() << "no error for " << c.error;
            } catch (const ProfileValueError& error) {
                EXPECT_TRUE(QString(error.what()).startsWith(c.error)) << error.what();
            }
        }
    }
}

// Both ends of the range, 1 and 240, are accepted, and the text goes through unchanged, e.g.
// 23.976.
TEST(BuildJobOptions, FrameRatesFromOneToTwoHundredFortyPass)
{
    for (const char* rate : {"1", "23.976", "240"}) {
        Builder b("mp4", {{"paraVideoEncoder", "mpeg4"}, {"paraVideoSize", "320x240"}, {"paraFrameRate", rate}});
        EXPECT_EQ(b.Build(Source(320, 240), Row("full")).FrameRate, rate);
    }
}

// Format 103 has no section in the fresh converter file, so the build first writes that format's
// defaults from the installed format file and then builds from them.
TEST(BuildJobOptions, AFormatWithoutAProfileGetsItsDefaultsFirst)
{
    TestEnvironment env;
    IniFile formats(InstalledDataFolder() + "/varnelformat.ini");
    IniFile conv(env.converterIni());
    TOutputOptions out;
    TInputOptions in;
    BuildJobOptions(Row("lbox"), 103, out, Source(640, 360), in, ProfileSources{formats, conv, env.dialogs, nullptr});
    EXPECT_EQ(out.VideoCodec, "libx264");
    EXPECT_EQ(out.VideoPreset, "libx264-mp4");
    EXPECT_EQ(out.FrameSize, "640x360");
    // The default 640x480 frame holds the 640x360 source at full width; the 120 spare rows become
    // 60 above and 60 below.
    EXPECT_EQ(out.VideoFilters, "pad=640:480:0:60");
    EXPECT_EQ(out.AudioCodec, "libfaac");
    EXPECT_EQ(out.Volume, -1);
    EXPECT_TRUE(env.dialogs.calls().empty());
    // The defaults are written into the converter file, not only used for this one build.
    EXPECT_EQ(conv.ReadString("formatInfo103", "paraVideoSize", ""), "640x480");
}

} // namespace
