/*
 * Checks the wording of conversion errors shown to users. UserErrorText rewrites the engine's
 * filter-chain failures into a cause that names the source file. Messages that already read well
 * only get the file name in front, and one that already names the file is kept as it is. An empty
 * message becomes a generic failure. CropFault is checked on its own for margins that leave no
 * picture.
 */
#include "conversion/EngineErrorText.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct WordsCase {
    QString engine;
    QString expected;
};

class EngineWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(EngineWords, NameTheFileAndTheCause)
{
    const QString text = UserErrorText("in/clip.flv", GetParam().engine);
    EXPECT_EQ(text, GetParam().expected);
    // The engine's word "chain" must never reach the user, whatever the case.
    EXPECT_FALSE(text.contains("chain")) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, EngineWords,
    ::testing::Values(
        // The letterbox chain with a crop wider than the frame.
        WordsCase{"Invalid filter chain \"crop=200:200:-80:-160,scale=640:480,pad=640:480:0:0\": Invalid argument",
                  "Cannot build the picture filters for in/clip.flv: the crop is larger than the frame"},
        WordsCase{"Invalid filter chain \"crop=w=-8:h=100:x=0:y=0\": Invalid argument",
                  "Cannot build the picture filters for in/clip.flv: the crop is larger than the frame"},
        WordsCase{"Crop of 200,200,200,200 leaves no picture of the 320x240 source.",
                  "Cannot build the picture filters for in/clip.flv: the crop is larger than the frame (320x240)"},
        WordsCase{"Invalid filter chain \"fps=25/1,scale=640:480,setdar=4/3,pad=600:400:20:40\": Invalid argument",
                  "Cannot build the picture filters for in/clip.flv: the output profile asks for a frame size, rate "
                  "or crop that cannot be made"},
        WordsCase{"Invalid filter chain \"fps=25/1,blur\": Filter not found",
                  "Cannot build the picture filters for in/clip.flv: a picture filter is missing from the media "
                  "libraries"},
        WordsCase{"Invalid frame size: 0x0",
                  "Cannot build the picture filters for in/clip.flv: the output profile's frame size \"0x0\" cannot "
                  "be used"},
        // Messages that read well keep their words and gain the file.
        WordsCase{"Cannot open the mpeg4 encoder at 641x481: Invalid argument",
                  "in/clip.flv: Cannot open the mpeg4 encoder at 641x481: Invalid argument"},
        WordsCase{"Unknown input format: in/clip.flv", "Unknown input format: in/clip.flv"},
        WordsCase{"", "in/clip.flv: the conversion failed"}));

TEST(CropFault, OnlyACropThatLeavesNoPictureIsAFault)
{
    // The picture survives while both margin pairs leave at least one pixel. The first and third
    // margins are set against 240 and the second and fourth against 320, so 119+120=239 and
    // 159+160=319 pass.
    EXPECT_EQ(CropFault(0, 0, 0, 0, 320, 240), "");
    EXPECT_EQ(CropFault(20, 40, 20, 40, 320, 240), "");
    EXPECT_EQ(CropFault(119, 159, 120, 160, 320, 240), "");
    // A pair that adds up to the full size is a fault: 120+120=240 and 160+160=320 each leave zero
    // pixels.
    EXPECT_EQ(CropFault(200, 200, 200, 200, 320, 240), "the crop is larger than the frame (320x240)");
    EXPECT_EQ(CropFault(0, 160, 0, 160, 320, 240), "the crop is larger than the frame (320x240)");
    EXPECT_EQ(CropFault(120, 0, 120, 0, 320, 240), "the crop is larger than the frame (320x240)");
    // Margins near the largest int must not wrap round to a small sum.
    EXPECT_EQ(CropFault(0, 2147483647, 0, 2147483647, 320, 240), "the crop is larger than the frame (320x240)");
    // Without a picture size there is nothing to judge.
    EXPECT_EQ(CropFault(200, 200, 200, 200, 0, 0), "");
}

} // namespace
