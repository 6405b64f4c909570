/*
 * Checks the planning step for stream-copy formats. PlanStreamCopy takes the format code, the
 * row's edits, the source's audio codec and the INI's extension, and decides whether the row is
 * copied, which profile converts it, which extension it gets and what note is shown.
 * ConstantQualityOf and VideoBitRateAccepted read the items of the bit-rate list.
 */
#include "conversion/StreamCopyPlan.h"

#include "profiles/FormatCatalogue.h"
#include "profiles/ProfileValues.h"
#include "shell/TlvFilesRecord.h"

#include <gtest/gtest.h>

namespace {

// Builds a row with exactly one kind of edit; any other name, such as the empty one, leaves a
// default, unedited row.
TlvFilesRecord Edited(const char* edit)
{
    TlvFilesRecord row;
    const std::string what = edit;
    if (what == "crop") row.CropLeft = 8;
    if (what == "effect") row.Brightness = 300;
    if (what == "watermark") {
        row.WaterMarks.resize(1);
        row.WaterMarks[0].Text = QStringLiteral("mark");
    }
    return row;
}

TEST(StreamCopyPlan, ChoosesCopyProfileAndExtension)
{
    // Copy formats keep their own code only while the row has no picture edit. An edited video
    // copy row falls back to format 103, keeps the INI's extension and notes the H.264 format,
    // while a plain format 103 row gets no note. Audio copy takes its extension from the source's
    // sound: mp3 stays mp3, while aac and nellymoser become m4a, and a crop does not stop it.
    const struct {
        int code;
        const char* edit;
        const char* sourceAudio;
        bool copy;
        int profile;
        const char* extension;
        bool noted;
    } cases[] = {
        {kMp4StreamCopyCode, "", "aac", true, kMp4StreamCopyCode, "mp4", false},
        {kMkvStreamCopyCode, "", "mp3", true, kMkvStreamCopyCode, "mkv", false},
        {kMp4StreamCopyCode, "crop", "aac", false, 103, "mp4", true},
        {kMkvStreamCopyCode, "effect", "aac", false, 103, "mkv", true},
        {kMp4StreamCopyCode, "watermark", "aac", false, 103, "mp4", true},
        {kAudioStreamCopyCode, "", "mp3", true, kAudioStreamCopyCode, "mp3", false},
        {kAudioStreamCopyCode, "", "aac", true, kAudioStreamCopyCode, "m4a", false},
        {kAudioStreamCopyCode, "", "nellymoser", true, kAudioStreamCopyCode, "m4a", false},
        {kAudioStreamCopyCode, "crop", "mp3", true, kAudioStreamCopyCode, "mp3", false}, // sound has no picture
        {103, "crop", "aac", false, 103, "mp4", false},
        {112, "", "aac", false, 112, "mp4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.edit + " " + c.sourceAudio);
        // Only the MKV copy format reads mkv from its INI; every other case gets mp4.
        const QString iniExtension = c.code == kMkvStreamCopyCode ? "mkv" : "mp4";
        const StreamCopyPlan plan = PlanStreamCopy(c.code, Edited(c.edit), c.sourceAudio, iniExtension);
        EXPECT_EQ(plan.copy, c.copy);
        EXPECT_EQ(plan.formatCode, c.profile);
        EXPECT_EQ(plan.extension, c.extension);
        EXPECT_EQ(plan.audioOnly, c.code == kAudioStreamCopyCode);
        EXPECT_EQ(plan.note.contains("H.264/MPEG-4 AVC Video (*.mp4)"), c.noted) << plan.note.toStdString();
    }
}

TEST(StreamCopyPlan, ConstantQualityItems)
{
    // In these cases only upper-case CRF, one space and digits from 0 to 63 make a quality item;
    // the bit-rate list also accepts a plain number such as 28.
    const struct {
        const char* text;
        int crf; // -1: not a quality item
    } cases[] = {{"CRF 28", 28}, {"CRF 0", 0}, {"CRF 63", 63}, {"CRF 64", -1}, {"CRF -1", -1},
                 {"crf 28", -1}, {"CRF", -1},  {"28", -1},     {"CRF 2x", -1}};
    for (const auto& c : cases) {
        const std::optional<int> crf = ConstantQualityOf(c.text);
        EXPECT_EQ(crf.value_or(-1), c.crf) << c.text;
        EXPECT_EQ(VideoBitRateAccepted(c.text), c.crf >= 0 || QString(c.text) == "28") << c.text;
    }
}

} // namespace
