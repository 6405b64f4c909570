/*
 * Checks that a FileListModel given a FileListFile through SetStore writes its rows to that file
 * as they change. It also checks that FileListFile::Read, passed to Restore on a fresh model,
 * rebuilds the same rows, ids, checks and edits. Read can take a list that collects one message
 * per problem found. An out-of-range edit value costs its row the edits, a row without SourceFile
 * is dropped, and an unreadable Id becomes 0 with no message.
 */
#include "effects/EditsFile.h"
#include "effects/FileListFile.h"
#include "effects/WmGraphics.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The destination is built from the last path segment plus ".mp4", so "/videos/second.flv" gives
// "/out/second.flv.mp4". This keeps the rows distinct in every field the round trip compares.
std::unique_ptr<TlvFilesRecord> Record(const QString& path, int seconds)
{
    auto record = std::make_unique<TlvFilesRecord>();
    record->SourceFile = path;
    record->DestFile = "/out/" + path.section('/', -1) + ".mp4";
    record->DurationSeconds = seconds;
    return record;
}

// Every value a row carries, as text, so two rows compare in one line.
QString Describe(const FileRow& row)
{
    // Fields are listed in a fixed order and joined with " / ". A mismatch in any value, including
    // the id and the checked state, makes the two strings differ.
    const TlvFilesRecord& r = *row.record;
    QStringList parts = {QString::number(row.id), row.checked ? "checked" : "unchecked", row.trimmedLength,
                         r.SourceFile, r.DestFile, QString::number(r.DurationSeconds),
                         QString::number(r.SelectionIndex), QString::number(r.TrimStart),
                         QString::number(r.TrimLength), r.ZoomMode};
    for (int v : {r.CropTop, r.CropLeft, r.CropBottom, r.CropRight, r.MarginUp, r.MarginLeft, r.MarginDown,
                  r.MarginRight, r.Brightness, r.Contrast, r.Saturation, r.Exposure, int(r.ProcessText),
                  int(r.ProcessImage)})
        parts << QString::number(v);
    // Each watermark item adds one part, so a lost, extra or reordered item also changes the
    // description. The font colour is compared through its BGR value.
    for (const TWmRec& item : r.WaterMarks)
        parts << QString("%1|%2|%3|%4,%5 %6x%7|%8|%9-%10|%11 %12 %13")
                     .arg(item.Kind)
                     .arg(item.Text, item.ImageFile)
                     .arg(item.TextLeft)
                     .arg(item.TextTop)
                     .arg(item.TextWidth)
                     .arg(item.TextHeight)
                     .arg(item.TextAlpha)
                     .arg(item.StartTime)
                     .arg(item.EndTime)
                     .arg(item.Font.family())
                     .arg(item.Font.pointSize())
                     .arg(ColorToBgrValue(item.FontColor));
    return parts.join(" / ");
}

} // namespace

TEST(FileListFile, RowsChecksAndEditsComeBackInAFreshList)
{
    QTemporaryDir dir;
    // PathInFolder gives the path inside the temporary folder. The last check of the test expects
    // that file to be the folder's only entry, named filelist.ini.
    FileListFile file(FileListFile::PathInFolder(dir.path()));
    FileListModel list;
    list.SetStore(&file);
    list.Append(Record("/videos/first clip.flv", 12));
    list.Append(Record("/videos/second.flv", 60));
    list.Append(Record("/videos/third.flv", 5));
    // What the trim, crop and watermark windows leave in the second row.
    TlvFilesRecord& edited = *list.Record(1);
    edited.SelectionIndex = 1;
    edited.TrimStart = 10'000'000;
    edited.TrimLength = 15'500'000;
    edited.ZoomMode = "pan";
    edited.CropTop = 18, edited.CropLeft = 38, edited.CropBottom = 56, edited.CropRight = 76;
    edited.MarginUp = 10, edited.MarginLeft = 30, edited.MarginDown = 20, edited.MarginRight = 40;
    edited.Brightness = 300, edited.Contrast = -20, edited.Saturation = 100, edited.Exposure = 7;
    edited.ProcessText = true;
    TWmRec text = NewWatermarkItem(TWmRec::kText, 60);
    // The text carries a non-ASCII letter plus '=', ';' and brackets, all characters with meaning
    // in ini syntax, so the round trip must keep them as written.
    text.Text = "Caf\u00e9 = 1; [x]";
    text.TextLeft = 12, text.TextTop = -4, text.TextWidth = 90, text.TextHeight = 30, text.StartTime = 2;
    TWmRec image = NewWatermarkItem(TWmRec::kImage, 60);
    image.ImageFile = "/pictures/logo one.bmp";
    image.ImageWidth = 64, image.ImageHeight = 48;
    edited.WaterMarks = {text, image};
    list.SetTrimmedLength(1, "15");
    // The fields above were written straight into the record, so Edited tells the model that row 1
    // changed before the row is stored.
    list.Edited(1);
    list.SetChecked(2, false);
    // Removing row 0 shifts the edited row to index 0 and the unchecked row to index 1. The
    // restored list must therefore hold exactly these two rows in this order.
    list.Remove(0);
    // Stored must report the last change written before the file is read as if after a crash.
    ASSERT_TRUE(list.Stored());

    // Read back as a program started after a crash would: nothing but the file.
    QStringList problems;
    FileListModel fresh;
    fresh.Restore(FileListFile(file.Path()).Read(&problems));
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    ASSERT_EQ(fresh.Count(), 2);
    // Rows are compared position by position, so the restored order must match the live list.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Describe(fresh.Row(i)), Describe(list.Row(i))) << i;
    // The file holds only the last state: no stale third row, no temporary files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"filelist.ini"});
}

TEST(FileListFile, AnEmptyOrMissingFileGivesNoRows)
{
    QTemporaryDir dir;
    FileListFile file(FileListFile::PathInFolder(dir.path()));
    // A file that does not exist yet reads as no rows, not as an error.
    EXPECT_TRUE(file.Read().empty());
    FileListModel list;
    list.SetStore(&file);
    list.Append(Record("/a.flv", 1));
    // Clearing after an append still leaves the file in place. The file then reads back as an
    // empty list.
    list.Clear();
    EXPECT_TRUE(QFile::exists(file.Path()));
    EXPECT_TRUE(file.Read().empty());
}

TEST(FileListFile, ARowWithBadEditsKeepsItsFileAndLosesOnlyTheEdits)
{
    QTemporaryDir dir;
    const QString path = FileListFile::PathInFolder(dir.path());
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    // Row 0 has a Brightness out of range, so it keeps its SourceFile and Checked values but loses
    // TrimStart and MarginUp. Row 1 has no SourceFile and is dropped. Row 2 has an Id that is not
    // a number, so the Id becomes 0 while Contrast 12 survives.
    raw.write("[row0.file]\nSourceFile=/a.flv\nChecked=0\nTrimStart=5\nBrightness=9999\nMarginUp=4\n"
              "[row1.file]\nChecked=1\n"
              "[row2.file]\nSourceFile=/c.flv\nId=x\nContrast=12\n");
    raw.close();
    QStringList problems;
    const std::vector<FileRow> rows = FileListFile(path).Read(&problems);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].record->SourceFile, "/a.flv");
    EXPECT_FALSE(rows[0].checked);
    EXPECT_EQ(rows[0].record->TrimStart, 0);
    EXPECT_EQ(rows[0].record->MarginUp, 0);
    EXPECT_EQ(rows[1].record->SourceFile, "/c.flv");
    EXPECT_EQ(rows[1].id, 0u);
    EXPECT_EQ(rows[1].record->Contrast, 12);
    // Only row 0 and row 1 produce messages, in file order; the bad Id of row 2 adds none.
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems[0].contains("[row0.file] Brightness")) << problems[0].toStdString();
    EXPECT_TRUE(problems[1].contains("[row1.file] has no SourceFile")) << problems[1].toStdString();
}
