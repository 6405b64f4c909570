/*
 * Tests the drop helpers. FilesToAdd turns folders into the video files found below them, keeps
 * files as given and drops paths that do not exist. IsVideoFileName decides by extension in any
 * case. DroppedLocalPaths keeps only local file URLs. DropTargetRow turns a drop position into the
 * row the moved row ends up at.
 */
#include "shell/FileDrop.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

void Touch(const QString& path)
{
    // Parent folders are made first. Opening a file for writing creates it empty, and the ASSERT
    // leaves only Touch on failure.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(FilesToAdd, FoldersGiveTheirVideoFilesAtAnyDepthAndFilesStayAsGiven)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    // The result skips the .txt and .jpg files, the hidden folder and the linked folder. It keeps
    // single.dat as given despite its extension, and a.MP4 comes before b.flv.
    for (const char* name : {"drop/b.flv", "drop/a.MP4", "drop/notes.txt", "drop/sub/deeper/c.mkv",
                             "drop/sub/cover.jpg", "drop/.hidden/d.flv", "single.dat", "other/e.flv"})
        Touch(root + "/" + name);
    // link-to-other points at a folder holding e.flv, and its absence from the result shows that
    // links are not followed.
    ASSERT_TRUE(QFile::link(root + "/other", root + "/drop/link-to-other"));

    const QStringList files = FilesToAdd({root + "/drop", root + "/single.dat", root + "/gone.flv"});
    EXPECT_EQ(files, (QStringList{root + "/drop/a.MP4", root + "/drop/b.flv", root + "/drop/sub/deeper/c.mkv",
                                  root + "/single.dat"}));
}

TEST(FilesToAdd, RelativePathsBecomeAbsolute)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Touch(dir.path() + "/clip.flv");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // "." stands for the current folder, which holds clip.flv, so the same file comes back twice:
    // duplicates are kept.
    const QStringList files = FilesToAdd({"clip.flv", "."});
    // The working folder is restored before the check, so a failure does not change it for later
    // tests.
    QDir::setCurrent(before);
    EXPECT_EQ(files, (QStringList{dir.path() + "/clip.flv", dir.path() + "/clip.flv"}));
}

TEST(IsVideoFileName, KnowsTheAddDialogsExtensionInAnyCase)
{
    EXPECT_TRUE(IsVideoFileName("/v/a.flv"));
    EXPECT_TRUE(IsVideoFileName("/v/a.FLV"));
    EXPECT_TRUE(IsVideoFileName("b.webm"));
    // Only the part after the last dot counts, so "flv" with no dot and ".flv.txt" are both
    // rejected.
    EXPECT_FALSE(IsVideoFileName("/v/flv"));
    EXPECT_FALSE(IsVideoFileName("/v/a.flv.txt"));
}

TEST(DroppedLocalPaths, TakesLocalFilesOnly)
{
    QMimeData mime;
    // The https URL is dropped, while /v/d is kept although it has no extension.
    mime.setUrls({QUrl::fromLocalFile("/v/a b.flv"), QUrl("https://example.org/c.flv"), QUrl::fromLocalFile("/v/d")});
    EXPECT_EQ(DroppedLocalPaths(&mime), (QStringList{"/v/a b.flv", "/v/d"}));
    QMimeData text;
    text.setText("/v/a.flv");
    EXPECT_TRUE(DroppedLocalPaths(&text).isEmpty());
    EXPECT_TRUE(DroppedLocalPaths(nullptr).isEmpty());
}

TEST(DropTargetRow, PlacesTheRowWhereTheIndicatorShows)
{
    const struct {
        int from, row;
        bool after;
        int expected;
    } cases[] = {
        {0, 2, false, 1}, // above row 2 of 4: between rows 1 and 2
        {0, 2, true, 2},  // below row 2
        {3, 1, false, 1}, // upward, above row 1
        {3, 1, true, 2},  // upward, below row 1
        {1, 1, false, 1}, // on itself
        {1, 1, true, 1},
        {0, -1, false, 3}, // below the last row
        {3, 0, false, 0},
        {2, 3, true, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DropTargetRow(c.from, c.row, c.after, 4), c.expected) << c.from << " on " << c.row << " " << c.after;
    // With no rows, a drop below the last row gives -1.
    EXPECT_EQ(DropTargetRow(0, -1, false, 0), -1);
}
