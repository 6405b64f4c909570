/*
 * Checks the fixed format catalogue: which codes exist, their display texts and their ini section
 * names. It also checks how BuildFormatRows turns the three groups and their stored collapse state
 * into list rows. Group state lives in the lstformat section, keyed by group number, with "1"
 * meaning collapsed and "0" meaning open. BuildFormatRows reads that state and fills a
 * FormatNameTable; SaveFormatGroupState writes it back from the rows. Each test uses a fresh
 * TestEnvironment, so no stored state leaks between cases.
 */
#include "profiles/FormatCatalogue.h"

#include "platform/IniFile.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Catalogue, FormatsWithTheirCodesAndSections)
{
    // The first nineteen, each group followed by the formats added later.
    const std::vector<int> codes = AllFormatCodes();
    // The codes fall into three groups: 0-1, 100-114 and 200-209, which makes 2 + 15 + 10 = 27
    // codes.
    EXPECT_EQ(codes, (std::vector<int>{0,   1,   100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
                                       112, 113, 114, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209}));
    EXPECT_EQ(FormatText(1), "MPEG-2 Moive (*.mpg)");
    EXPECT_EQ(FormatText(103), "H.264/MPEG-4 AVC Video (*.mp4)");
    EXPECT_EQ(FormatText(206), "AC-3 Audio Codec (*.ac3)");
    // Any code outside the catalogue, such as 2, 115, 210 or 300, gives an empty text.
    EXPECT_EQ(FormatText(2), "");
    EXPECT_EQ(FormatText(110), "MP4 - Original Video and Audio (*.mp4)");
    EXPECT_EQ(FormatText(111), "MKV - Original Video and Audio (*.mkv)");
    EXPECT_EQ(FormatText(112), "H.265/HEVC Video (*.mp4)");
    EXPECT_EQ(FormatText(113), "WebM Video VP9 + Opus (*.webm)");
    EXPECT_EQ(FormatText(114), "AV1 Video (*.mkv)");
    EXPECT_EQ(FormatText(207), "Original Audio (mp3/m4a)");
    EXPECT_EQ(FormatText(208), "Opus Audio (*.opus)");
    EXPECT_EQ(FormatText(209), "FLAC Lossless Audio (*.flac)");
    EXPECT_EQ(FormatText(115), "");
    EXPECT_EQ(FormatText(210), "");
    EXPECT_EQ(FormatText(300), "");
    // FormatCodeOf matches the exact display text and returns -1 for text not in the catalogue.
    EXPECT_EQ(FormatCodeOf("WMA - Windows Meida Audio (*.wma)"), 203);
    EXPECT_EQ(FormatCodeOf("Apple iPod Video MPEG-4 Movie (*.mp4)"), -1);
    EXPECT_EQ(FormatSection(0), "formatInfo0");
    EXPECT_EQ(FormatSection(103), "formatInfo103");
    // FormatSection also accepts the code as a string.
    EXPECT_EQ(FormatSection(QString("206")), "formatInfo206");
    EXPECT_EQ(FormatCodeOfSection("formatInfo207"), 207);
    // A section whose name does not end in a number after formatInfo, or any other section, gives
    // -1.
    EXPECT_EQ(FormatCodeOfSection("formatInfoX"), -1);
    EXPECT_EQ(FormatCodeOfSection("settings"), -1);
}

TEST(Catalogue, FreshInstallationShowsThreeCollapsedHeaders)
{
    TestEnvironment env;
    FormatNameTable table;
    const auto rows = BuildFormatRows(IniFile(env.converterIni()), table);
    // With nothing stored and no format selected, only the three group headers appear.
    ASSERT_EQ(rows.size(), 3u);
    const char* headers[] = {"MPEG Video Formates", "General Video formates", "General Audio formates"};
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(rows[size_t(g)].text, headers[g]);
        EXPECT_TRUE(rows[size_t(g)].info.IsGroup);
        EXPECT_FALSE(rows[size_t(g)].info.IsFormat);
        EXPECT_TRUE(rows[size_t(g)].info.Collapsed);
        EXPECT_EQ(rows[size_t(g)].info.Code, g);
    }
    // In the shown cases, At(group, index) gives FormatText(100 * group + index): (1, 10) is 110
    // and (2, 9) is 209. An index past the group's last format gives an empty text.
    EXPECT_EQ(table.At(1, 9), "DV - PAL -Digital Video Format (*.dv)");
    EXPECT_EQ(table.At(1, 10), "MP4 - Original Video and Audio (*.mp4)");
    EXPECT_EQ(table.At(1, 15), "");
    EXPECT_EQ(table.At(2, 6), "AC-3 Audio Codec (*.ac3)");
    EXPECT_EQ(table.At(2, 9), "FLAC Lossless Audio (*.flac)");
    EXPECT_EQ(table.At(2, 10), "");
}

TEST(Catalogue, GroupOfTheSelectedFormatIsOpenUnlessItsStateIsStored)
{
    const struct {
        const char* storedGroup1; // nullptr: nothing stored
        int selectedCode;
        std::vector<bool> collapsed;
    } cases[] = {
        {nullptr, 103, {true, false, true}},
        {nullptr, 206, {true, true, false}},
        {nullptr, -1, {true, true, true}},
        {"1", 103, {true, true, true}},
        {"0", 206, {true, false, false}},
    };
    for (const auto& c : cases) {
        TestEnvironment env;
        IniFile ini(env.converterIni());
        // Only key "1" of lstformat is written, which is the state of group 1.
        if (c.storedGroup1) ini.WriteString("lstformat", "1", c.storedGroup1);
        FormatNameTable table;
        std::vector<bool> collapsed;
        // Only group rows are counted, so each case compares three flags.
        for (const CatalogueRow& row : BuildFormatRows(ini, table, c.selectedCode))
            if (row.info.IsGroup) collapsed.push_back(row.info.Collapsed);
        EXPECT_EQ(collapsed, c.collapsed) << (c.storedGroup1 ? c.storedGroup1 : "-") << " " << c.selectedCode;
    }
}

TEST(Catalogue, ExpandedGroupListsItsFormatsBelowItsHeader)
{
    TestEnvironment env;
    IniFile ini(env.converterIni());
    ini.WriteString("lstformat", "1", "0");
    FormatNameTable table;
    const auto rows = BuildFormatRows(ini, table);
    // 3 headers plus the 15 formats of group 1 make 18 rows.
    ASSERT_EQ(rows.size(), 18u);
    EXPECT_TRUE(rows[1].info.IsGroup);
    EXPECT_FALSE(rows[1].info.Collapsed);
    // The formats follow their header in code order, 100 to 114, with empty labels.
    for (int i = 0; i < 15; ++i) {
        const CatalogueRow& row = rows[size_t(2 + i)];
        EXPECT_TRUE(row.info.IsFormat);
        EXPECT_EQ(row.info.Code, 100 + i);
        EXPECT_EQ(row.text, FormatText(100 + i));
        EXPECT_TRUE(row.info.Label.isEmpty());
    }
    EXPECT_TRUE(rows[17].info.IsGroup);
    EXPECT_EQ(rows[17].info.Code, 2);
}

TEST(Catalogue, GroupStateIsSavedPerHeaderAndReadBack)
{
    TestEnvironment env;
    IniFile ini(env.converterIni());
    TItemInfo g0, g2, format;
    g0.IsGroup = true, g0.Code = 0, g0.Collapsed = true;
    g2.IsGroup = true, g2.Code = 2, g2.Collapsed = false;
    format.IsFormat = true, format.Code = 201;
    // The format row is skipped, so only the two headers are saved, as keys "0" and "2".
    SaveFormatGroupState(ini, {g0, format, g2});
    EXPECT_EQ(ini.ReadSection("lstformat"), (QStringList{"0", "2"}));
    EXPECT_EQ(ini.ReadString("lstformat", "0", ""), "1");
    EXPECT_EQ(ini.ReadString("lstformat", "2", ""), "0");
    FormatNameTable table;
    // Group 2 is stored open, so the rows are the 3 headers plus its 10 formats, 200 to 209.
    EXPECT_EQ(BuildFormatRows(ini, table).size(), 3u + 10u);
}

} // namespace
