#pragma once

#include "shell/FileListModel.h"
#include "shell/TlvFilesRecord.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// The source file list on screen: the rows of a FileListModel shown in a tree
// widget, one item per row in the same order. Changes made here go to the
// model (and so to its store) and to the view together.
class SourceFileList {
public:
    enum Column { kSource, kLength, kTrimmedLength, kDestination, kProgress, kColumnCount };

    explicit SourceFileList(QTreeWidget* view);
    ~SourceFileList();
    SourceFileList(const SourceFileList&) = delete;
    SourceFileList& operator=(const SourceFileList&) = delete;

    QTreeWidget* View() const { return view_; }
    FileListModel& Model() { return model_; }
    const FileListModel& Model() const { return model_; }
    int RowCount() const { return model_.Count(); }
    bool IsEmpty() const { return model_.IsEmpty(); }
    // Exact, case-sensitive comparison with every row's source path.
    bool ContainsSource(const QString& path) const { return model_.ContainsSource(path); }

    // Appends a checked row for the record; the first row brings the columns
    // back. Returns the row's position.
    int AppendRow(std::unique_ptr<TlvFilesRecord> record);
    // Shows rows read back from a store in place of the current ones; a row
    // whose source is gone is kept, greyed and marked "Missing".
    void RestoreRows(std::vector<FileRow> rows);
    TlvFilesRecord* Record(int row) const { return model_.Record(row); }
    FileRowId Id(int row) const { return model_.IdAt(row); }
    int RowOfId(FileRowId id) const { return model_.IndexOf(id); }
    // The full source path (the "Source" column shows its file name only).
    QString Caption(int row) const;
    QString Text(int row, Column column) const;
    void SetText(int row, Column column, const QString& text);
    // An editor changed the row's record; the change is stored.
    void RecordEdited(int row);
    bool IsMissing(int row) const { return row >= 0 && row < RowCount() && model_.Row(row).missing; }
    // True when the row carries trim, crop, effect or watermark edits.
    bool HasEdits(int row) const { return Record(row) && Record(row)->HasEdits(); }

    bool IsChecked(int row) const { return row >= 0 && row < RowCount() && model_.Row(row).checked; }
    void SetChecked(int row, bool checked);
    int CheckedCount() const { return int(CheckedRows().size()); }
    std::vector<int> CheckedRows() const { return model_.CheckedIndexes(); }
    void CheckAll();
    void UncheckAll();
    void ReverseCheck();

    // -1 when no row is selected.
    int SelectedRow() const;
    void SelectRow(int row);
    bool HasRowsAndSelection() const { return !IsEmpty() && SelectedRow() >= 0; }

    // Removes the selected row and selects the row now at its place, or the
    // new last row. Returns false when nothing was selected.
    bool RemoveSelected();
    // Moves a row to another place in the list, keeping it selected when it
    // was. False when either place is outside the list.
    bool MoveRow(int from, int to);
    void Clear();

    // The five columns of a list with rows, and the plain look of an empty one.
    void ShowColumns();
    void HideColumns();
    // The widths of the five columns as the user left them, kept while the
    // list is empty; setting them takes the place of the classic widths.
    QList<int> ColumnWidths() const;
    void SetColumnWidths(const QList<int>& widths);

    // Called after rows come or go or change their check: what depends on
    // the set of rows (the destination names) follows.
    std::function<void()> OnRowsChanged;

private:
    bool ColumnsShown() const;
    QList<int> columnWidths_;
    bool settingWidths_ = false;
    QTreeWidgetItem* MakeItem(const FileRow& row) const;
    void SetItemChecked(int row, bool checked);
    void ItemChanged(QTreeWidgetItem* item, int column);
    void RowsChanged();

    QTreeWidget* view_;
    FileListModel model_;
    // Set while this class changes the view itself.
    bool syncing_ = false;
};
