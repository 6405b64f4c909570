// The watermark window's item list: rows added, moved, removed and restored,
// the texts the list shows and edits, and the records built from it.
#include "effects/WmItemListModel.h"
#include "effects/WmLayerView.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Builds a text row with default times 0 and 9 for tests that do not care about timing.
TWmItemRec TextItem(const QString& text, int start = 0, int end = 9)
{
    TWmItemRec item;
    item.Kind = TWmRec::kText;
    item.Text = text;
    item.StartTime = start;
    item.EndTime = end;
    return item;
}

TWmItemRec ImageItem(const QString& file)
{
    TWmItemRec item;
    // Only Kind and ImageFile are set; Text and the times keep TWmItemRec's defaults.
    item.Kind = TWmRec::kImage;
    item.ImageFile = file;
    return item;
}

QStringList Texts(const WmItemListModel& model)
{
    QStringList texts;
    // Reads each row's display text in order. As the first test shows, image rows display their
    // file path.
    for (int row = 0; row < model.rowCount(); ++row) texts << model.index(row).data().toString();
    return texts;
}

} // namespace

TEST(WmItemListModel, RowsShowTextOrFileAndMoveAndGo)
{
    WmItemListModel model;
    // The spy counts rangesChanged for the whole test. It expects 6 signals: 3 adds, 2 successful
    // moves and 1 successful removal. Failed moves and removals add none.
    QSignalSpy ranges(&model, &WmItemListModel::rangesChanged);
    EXPECT_EQ(model.Add(TextItem("one")), 0);
    EXPECT_EQ(model.Add(ImageItem("/pics/two.bmp")), 1);
    EXPECT_EQ(model.Add(TextItem("three")), 2);
    EXPECT_EQ(Texts(model), QStringList({"one", "/pics/two.bmp", "three"}));
    EXPECT_EQ(model.index(1).data(WmItemListModel::KindRole).toInt(), int(TWmRec::kImage));

    // Row 2 is taken out and reinserted at row 1, so "three" moves ahead of the image row.
    EXPECT_TRUE(model.Move(2, 1));
    EXPECT_EQ(Texts(model), QStringList({"one", "three", "/pics/two.bmp"}));
    // Moving row 0 to row 1 swaps the first two rows.
    EXPECT_TRUE(model.Move(0, 1));
    EXPECT_EQ(Texts(model), QStringList({"three", "one", "/pics/two.bmp"}));
    // A target equal to the row count and a negative source are both refused, and the order stays
    // as it was.
    EXPECT_FALSE(model.Move(0, 3)) << "no row 3";
    EXPECT_FALSE(model.Move(-1, 0));

    EXPECT_TRUE(model.Remove(1));
    EXPECT_FALSE(model.Remove(5));
    EXPECT_EQ(Texts(model), QStringList({"three", "/pics/two.bmp"}));
    EXPECT_EQ(ranges.count(), 3 + 2 + 1) << "every add, move and removal tells the preview";
}

TEST(WmItemListModel, OnlyTextRowsAreEdited)
{
    WmItemListModel model;
    model.Add(TextItem("old"));
    model.Add(ImageItem("/a.bmp"));
    // The spy is attached after the adds, so it counts only dataChanged signals from setData.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.flags(model.index(0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(1)) & Qt::ItemIsEditable);

    EXPECT_TRUE(model.setData(model.index(0), QStringLiteral("new")));
    EXPECT_EQ(model.Entry(0)->Text, QStringLiteral("new"));
    EXPECT_EQ(changed.count(), 1);
    // Image rows refuse edits: the file path stays and Text stays empty.
    EXPECT_FALSE(model.setData(model.index(1), QStringLiteral("x")));
    EXPECT_EQ(model.Entry(1)->ImageFile, QStringLiteral("/a.bmp"));
    EXPECT_TRUE(model.Entry(1)->Text.isEmpty());
}

TEST(WmItemListModel, RangesFollowTheRows)
{
    WmItemListModel model;
    model.Add(TextItem("a", 0, 5));
    model.Add(TextItem("b", 3, 7));
    // Row 0's span {0,5} becomes {1,2}. The move then carries each span with its row, so Ranges
    // lists b's {3,7} first.
    model.SetRange(0, 1, 2);
    model.Move(1, 0);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{3, 7}, {1, 2}};
    EXPECT_EQ(model.Ranges(), expected);
}

// A record at a row carries the fields of its own kind only, whatever it held
// before, and the place, size and opacity of its layer.
TEST(WmItemListModel, RecordsAreBuiltAfresh)
{
    TWmRec storedText;
    storedText.Kind = TWmRec::kText;
    storedText.Text = "caption";
    storedText.ImageFile = "/left/over.bmp"; // a stale field of the other kind
    storedText.TextWidth = 30;
    storedText.TextHeight = 12;
    storedText.TextAlpha = 40;
    storedText.StartTime = 2;
    storedText.EndTime = 4;
    TWmRec storedImage;
    storedImage.Kind = TWmRec::kImage;
    storedImage.ImageFile = "/logo.bmp";
    storedImage.Text = "left over";

    WmItemListModel model;
    // Restore keeps only the fields of each record's own kind. The stale ImageFile of the text
    // record and the stale Text of the image record are cleared.
    model.Restore({storedText, storedImage});
    ASSERT_EQ(model.Count(), 2);
    EXPECT_TRUE(model.Entry(0)->ImageFile.isEmpty());
    EXPECT_TRUE(model.Entry(1)->Text.isEmpty());

    QImage picture(10, 6, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    // Row 1 gets a layer placed at (-3.5, 7.5) with size 20x12 and master alpha 99. The record
    // takes place, size and alpha from this layer rather than from stored fields. The layer lives
    // on the stack until the test ends.
    WmLayer layer(picture);
    layer.SetLocation(QRectF(-3.5, 7.5, 20, 12));
    layer.SetMasterAlpha(99);
    model.Entry(1)->Layer = &layer;

    const std::vector<TWmRec> records = model.ToRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Text, QStringLiteral("caption"));
    EXPECT_TRUE(records[0].ImageFile.isEmpty());
    EXPECT_EQ(records[0].TextWidth, 30) << "without a layer the stored place stays";
    EXPECT_EQ(records[0].TextAlpha, 40);
    EXPECT_EQ(records[0].StartTime, 2);
    EXPECT_EQ(records[0].EndTime, 4);
    EXPECT_EQ(records[1].Kind, int(TWmRec::kImage));
    EXPECT_TRUE(records[1].Text.isEmpty());
    EXPECT_EQ(records[1].ImageLeft, -4) << "ties go to even";
    // The place is rounded to whole pixels: -3.5 becomes -4 and 7.5 becomes 8.
    EXPECT_EQ(records[1].ImageTop, 8);
    EXPECT_EQ(records[1].ImageWidth, 20);
    EXPECT_EQ(records[1].ImageHeight, 12);
    EXPECT_EQ(records[1].ImageAlpha, 99);
}
