#pragma once

#include "shell/TlvFilesRecord.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Names a row of the source list for as long as the list is kept, whatever
// happens to the rows before it. 0 names no row.
using FileRowId = std::uint64_t;

struct FileRow {
    FileRowId id = 0;
    bool checked = true;
    // The source file was gone when the list was read back.
    bool missing = false;
    // What "Trimmed Length" shows; empty while the whole file is used.
    QString trimmedLength;
    std::unique_ptr<TlvFilesRecord> record;
};

class FileListModel;

// Where the list is kept between runs of the program.
class FileListStore {
public:
    virtual ~FileListStore() = default;
    virtual bool Save(const FileListModel& list) = 0;
};

// The rows of the source list in order: each with its id, check state and
// record. Every change is handed to the store at once, so a crash loses
// nothing the user did.
class FileListModel {
public:
    FileListModel() = default;
    FileListModel(const FileListModel&) = delete;
    FileListModel& operator=(const FileListModel&) = delete;

    int Count() const { return int(rows_.size()); }
    bool IsEmpty() const { return rows_.empty(); }
    // index must be valid.
    const FileRow& Row(int index) const { return rows_[size_t(index)]; }
    // nullptr for an invalid index.
    TlvFilesRecord* Record(int index) const;
    FileRowId IdAt(int index) const;
    // -1 when no row has the id.
    int IndexOf(FileRowId id) const;
    // Exact, case-sensitive comparison with every row's source path.
    bool ContainsSource(const QString& path) const;
    std::vector<int> CheckedIndexes() const;

    // Appends a row and returns its index.
    int Append(std::unique_ptr<TlvFilesRecord> record, bool checked = true);
    // Replaces the rows with rows read back; ids of 0 or taken twice get new ones.
    void Restore(std::vector<FileRow> rows);
    bool Remove(int index);
    void Clear();
    bool SetChecked(int index, bool checked);
    void SetTrimmedLength(int index, const QString& text);
    bool Move(int from, int to);
    // The record of the row was changed by an editor.
    void Edited(int index);

    // Not owned; nullptr writes nothing. The store sees every later change.
    void SetStore(FileListStore* store) { store_ = store; }
    // False after the store refused the latest change.
    bool Stored() const { return stored_; }

    // Changes made while a batch is open are stored once, when the last
    // batch closes.
    class Batch {
    public:
        explicit Batch(FileListModel& model) : model_(model) { ++model_.batchDepth_; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        FileListModel& model_;
    };

private:
    void Changed();

    std::vector<FileRow> rows_;
    FileRowId nextId_ = 1;
    FileListStore* store_ = nullptr;
    bool stored_ = true;
    int batchDepth_ = 0;
    bool pending_ = false;
};
