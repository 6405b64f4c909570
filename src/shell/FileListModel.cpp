/*
 * Keeps the list of source rows. Each row has an id, a checked flag, a trimmed-length text and an
 * owned record. Ids are nonzero and unique within the list, with 0 meaning no row. Each mutating
 * call that changes something ends in Changed, which saves through store_. Inside a Batch, saving
 * is deferred and happens once when the outermost batch ends.
 */
#include "shell/FileListModel.h"

#include <algorithm>
#include <set>

TlvFilesRecord* FileListModel::Record(int index) const
{
    // Out-of-range indexes return nullptr rather than failing.
    return index >= 0 && index < Count() ? rows_[size_t(index)].record.get() : nullptr;
}

FileRowId FileListModel::IdAt(int index) const { return index >= 0 && index < Count() ? rows_[size_t(index)].id : 0; }

int FileListModel::IndexOf(FileRowId id) const
{
    // Id 0 never matches; any other id is found by a linear search.
    if (id == 0) return -1;
    for (int i = 0; i < Count(); ++i)
        if (rows_[size_t(i)].id == id) return i;
    return -1;
}

bool FileListModel::ContainsSource(const QString& path) const
{
    // Exact string comparison against each record's SourceFile, with no path normalisation.
    return std::any_of(rows_.begin(), rows_.end(), [&](const FileRow& row) { return row.record->SourceFile == path; });
}

std::vector<int> FileListModel::CheckedIndexes() const
{
    std::vector<int> checked;
    for (int i = 0; i < Count(); ++i)
        if (rows_[size_t(i)].checked) checked.push_back(i);
    return checked;
}

int FileListModel::Append(std::unique_ptr<TlvFilesRecord> record, bool checked)
{
    FileRow row;
    // Ids only grow, so a removed row's id is not handed out again by Append.
    row.id = nextId_++;
    row.checked = checked;
    row.record = std::move(record);
    rows_.push_back(std::move(row));
    Changed();
    return Count() - 1;
}

void FileListModel::Restore(std::vector<FileRow> rows)
{
    // Rows without a record are dropped before ids are checked.
    std::erase_if(rows, [](const FileRow& row) { return !row.record; });
    FileRowId highest = 0;
    for (const FileRow& row : rows) highest = std::max(highest, row.id);
    nextId_ = highest + 1;
    std::set<FileRowId> seen;
    for (FileRow& row : rows)
        if (row.id == 0 || !seen.insert(row.id).second) row.id = nextId_++;
    rows_ = std::move(rows);
    Changed();
}

bool FileListModel::Remove(int index)
{
    if (index < 0 || index >= Count()) return false;
    rows_.erase(rows_.begin() + index);
    Changed();
    return true;
}

void FileListModel::Clear()
{
    // Clearing an empty list saves nothing.
    if (rows_.empty()) return;
    rows_.clear();
    Changed();
}

bool FileListModel::SetChecked(int index, bool checked)
{
    // Returns false, and saves nothing, when the flag already has that value.
    if (index < 0 || index >= Count() || rows_[size_t(index)].checked == checked) return false;
    rows_[size_t(index)].checked = checked;
    Changed();
    return true;
}

void FileListModel::SetTrimmedLength(int index, const QString& text)
{
    if (index < 0 || index >= Count() || rows_[size_t(index)].trimmedLength == text) return;
    rows_[size_t(index)].trimmedLength = text;
    Changed();
}

bool FileListModel::Move(int from, int to)
{
    // to is the row's final index after removal. For example, Move(1, 3) on A B C D gives A C D B.
    if (from < 0 || from >= Count() || to < 0 || to >= Count()) return false;
    if (from == to) return true;
    FileRow row = std::move(rows_[size_t(from)]);
    rows_.erase(rows_.begin() + from);
    rows_.insert(rows_.begin() + to, std::move(row));
    Changed();
    return true;
}

// For changes made to a record directly; only a valid index triggers a save.
void FileListModel::Edited(int index)
{
    if (index >= 0 && index < Count()) Changed();
}

void FileListModel::Changed()
{
    // Nested batches only raise the flag; nothing is saved until the depth returns to zero.
    if (batchDepth_ > 0) {
        pending_ = true;
        return;
    }
    pending_ = false;
    // stored_ keeps the result of the last save; with no store, nothing is saved and stored_ is
    // left unchanged.
    if (store_) stored_ = store_->Save(*this);
}

FileListModel::Batch::~Batch()
{
    // Only the outermost batch flushes, and only if something changed while batches were open.
    if (--model_.batchDepth_ == 0 && model_.pending_) model_.Changed();
}
