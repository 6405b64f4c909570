/*
 * Unit tests for FileListModel: row ids that stay with their records through removals, moves,
 * clears and restores, and the store that receives the list after every change, or once when the
 * outermost batch closes. RecordingStore turns each list it is handed into one string of sources,
 * so a whole sequence of saves compares in one step. Its accept flag sets what Save returns, which
 * the model reports through Stored.
 */
#include "shell/FileListModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::unique_ptr<TlvFilesRecord> Record(const QString& path)
{
    auto record = std::make_unique<TlvFilesRecord>();
    record->SourceFile = path;
    return record;
}

// Remembers the sources, in order, of every list it was handed.
struct RecordingStore : FileListStore {
    // Reads the list by index during the call, so each entry shows the order and checks at that
    // moment; accept is returned as the save's result.
    bool Save(const FileListModel& list) override
    {
        QStringList sources;
        for (int i = 0; i < list.Count(); ++i)
            sources << list.Record(i)->SourceFile + (list.Row(i).checked ? "" : " (unchecked)");
        saves.push_back(sources.join(", "));
        return accept;
    }
    std::vector<QString> saves;
    bool accept = true;
};

} // namespace

TEST(FileListModel, IdsFollowTheirRowsThroughRemovalsAndMoves)
{
    FileListModel list;
    for (const char* path : {"/a.flv", "/b.flv", "/c.flv"}) list.Append(Record(path));
    const FileRowId b = list.IdAt(1), c = list.IdAt(2);
    EXPECT_NE(b, 0u);
    EXPECT_NE(b, c);
    ASSERT_TRUE(list.Remove(0));
    EXPECT_EQ(list.IndexOf(b), 0);
    EXPECT_EQ(list.IndexOf(c), 1);
    ASSERT_TRUE(list.Move(1, 0));
    EXPECT_EQ(list.IndexOf(c), 0);
    EXPECT_EQ(list.Record(list.IndexOf(b))->SourceFile, "/b.flv");
    // A new row never takes the id of a removed one.
    list.Append(Record("/d.flv"));
    EXPECT_GT(list.IdAt(2), c);
    // Id 0 matches no row.
    EXPECT_EQ(list.IndexOf(0), -1);
    list.Clear();
    EXPECT_EQ(list.IndexOf(b), -1);
    EXPECT_EQ(list.Record(0), nullptr);
}

TEST(FileListModel, EveryChangeReachesTheStoreAtOnce)
{
    FileListModel list;
    RecordingStore store;
    list.SetStore(&store);
    list.Append(Record("/a.flv"));
    list.Append(Record("/b.flv"));
    list.SetChecked(0, false);
    list.SetChecked(0, false); // no change, nothing stored
    // Changing the record through the pointer saves nothing by itself; only the Edited call saves,
    // which is why the third and fourth expected entries are equal.
    list.Record(1)->TrimStart = 5;
    list.Edited(1);
    list.Move(1, 0);
    // Row 1 is "/a.flv" after the move, so "/b.flv" is what remains.
    list.Remove(1);
    list.Clear();
    const std::vector<QString> expected = {
        "/a.flv", "/a.flv, /b.flv", "/a.flv (unchecked), /b.flv", "/a.flv (unchecked), /b.flv",
        "/b.flv, /a.flv (unchecked)", "/b.flv", "",
    };
    EXPECT_EQ(store.saves, expected);
}

TEST(FileListModel, ABatchStoresOnceWhenItCloses)
{
    FileListModel list;
    RecordingStore store;
    list.SetStore(&store);
    {
        FileListModel::Batch outer(list);
        for (const char* path : {"/a.flv", "/b.flv", "/c.flv"}) list.Append(Record(path));
        {
            FileListModel::Batch inner(list);
            list.SetChecked(2, false);
        }
        EXPECT_TRUE(store.saves.empty());
    }
    EXPECT_EQ(store.saves, std::vector<QString>{"/a.flv, /b.flv, /c.flv (unchecked)"});
    { FileListModel::Batch idle(list); }
    EXPECT_EQ(store.saves.size(), 1u);
}

TEST(FileListModel, AFailedStoreIsReported)
{
    FileListModel list;
    RecordingStore store;
    store.accept = false;
    list.SetStore(&store);
    list.Append(Record("/a.flv"));
    EXPECT_FALSE(list.Stored());
    store.accept = true;
    list.SetChecked(0, false);
    EXPECT_TRUE(list.Stored());
}

TEST(FileListModel, RestoredRowsKeepTheirIdsAndGetNewOnesWhenNeeded)
{
    std::vector<FileRow> rows;
    // The first 7 and the 3 are kept; the repeated 7 and the 0 get new ids above 7, the highest
    // restored id.
    for (FileRowId id : {FileRowId(7), FileRowId(0), FileRowId(7), FileRowId(3)}) {
        FileRow row;
        row.id = id;
        row.record = Record(QString("/%1.flv").arg(id));
        rows.push_back(std::move(row));
    }
    rows.push_back(FileRow{}); // no record: dropped
    FileListModel list;
    list.Restore(std::move(rows));
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.IdAt(0), 7u);
    EXPECT_EQ(list.IdAt(3), 3u);
    EXPECT_GT(list.IdAt(1), 7u);
    EXPECT_GT(list.IdAt(2), 7u);
    EXPECT_NE(list.IdAt(1), list.IdAt(2));
    list.Append(Record("/new.flv"));
    for (int i = 0; i < 4; ++i) EXPECT_NE(list.IdAt(4), list.IdAt(i));
}
