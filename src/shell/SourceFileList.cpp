/*
 * Keeps a QTreeWidget and a FileListModel in step: each change goes to both, with view item and
 * model row at the same index. syncing_ is set while the code changes items itself, so the
 * itemChanged handler passes only the user's clicks to the model. Columns are shown while there
 * are rows and collapsed to one bare column when empty, with the user's widths remembered across.
 * OnRowsChanged hears row, order and check changes.
 */
#include "shell/SourceFileList.h"

#include <algorithm>

#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTreeWidget>

namespace {

const QColor kMissingText(0x80, 0x80, 0x80);

QString FileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

} // namespace

SourceFileList::SourceFileList(QTreeWidget* view) : view_(view)
{
    view_->setRootIsDecorated(false);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setUniformRowHeights(true);
    view_->header()->setSectionsClickable(false);
    view_->header()->setSectionsMovable(false);
    // A click on a check box changes the item; the model follows it.
    QObject::connect(view_, &QTreeWidget::itemChanged, view_,
                     [this](QTreeWidgetItem* item, int column) { ItemChanged(item, column); });
    // Widths the user drags are kept for the next showing of the columns.
    QObject::connect(view_->header(), &QHeaderView::sectionResized, view_, [this] {
        // settingWidths_ is set while the code sizes columns itself, so only the user's drags are
        // recorded.
        if (!settingWidths_ && ColumnsShown()) columnWidths_ = ColumnWidths();
    });
}

SourceFileList::~SourceFileList()
{
    // The lambdas capture this but are tied to view_, so they are cut here.
    QObject::disconnect(view_, &QTreeWidget::itemChanged, view_, nullptr);
    QObject::disconnect(view_->header(), &QHeaderView::sectionResized, view_, nullptr);
}

QTreeWidgetItem* SourceFileList::MakeItem(const FileRow& row) const
{
    const TlvFilesRecord& record = *row.record;
    auto* item = new QTreeWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setText(kSource, FileNameOf(record.SourceFile));
    item->setToolTip(kSource, record.SourceFile);
    const QString length = QString::number(record.DurationSeconds);
    item->setText(kLength, length);
    // An empty trimmed length shows the full length, e.g. 95 in both columns.
    item->setText(kTrimmedLength, row.trimmedLength.isEmpty() ? length : row.trimmedLength);
    item->setText(kDestination, FileNameOf(record.DestFile));
    item->setToolTip(kDestination, record.DestFile);
    item->setCheckState(kSource, row.checked ? Qt::Checked : Qt::Unchecked);
    // A missing source is marked in Progress and its whole row greyed.
    if (row.missing) {
        item->setText(kProgress, QStringLiteral("Missing"));
        item->setToolTip(kProgress, QStringLiteral("The source file is no longer there: ") + record.SourceFile);
        for (int column = 0; column < kColumnCount; ++column) item->setForeground(column, kMissingText);
    }
    return item;
}

int SourceFileList::AppendRow(std::unique_ptr<TlvFilesRecord> record)
{
    // Read before the append: only the first row shows the columns.
    const bool first = IsEmpty();
    const int row = model_.Append(std::move(record));
    syncing_ = true;
    view_->addTopLevelItem(MakeItem(model_.Row(row)));
    syncing_ = false;
    if (first) ShowColumns();
    RowsChanged();
    return row;
}

void SourceFileList::RestoreRows(std::vector<FileRow> rows)
{
    // Missing is worked out here, from whether the source is still a file, before the model takes
    // the rows.
    for (FileRow& row : rows)
        if (row.record) row.missing = !QFileInfo(row.record->SourceFile).isFile();
    syncing_ = true;
    view_->clear();
    model_.Restore(std::move(rows));
    for (int row = 0; row < RowCount(); ++row) view_->addTopLevelItem(MakeItem(model_.Row(row)));
    syncing_ = false;
    if (IsEmpty()) HideColumns();
    else ShowColumns();
    RowsChanged();
}

QString SourceFileList::Caption(int row) const
{
    const TlvFilesRecord* record = Record(row);
    return record ? record->SourceFile : QString();
}

QString SourceFileList::Text(int row, Column column) const
{
    const QTreeWidgetItem* item = view_->topLevelItem(row);
    return item ? item->text(column) : QString();
}

void SourceFileList::SetText(int row, Column column, const QString& text)
{
    QTreeWidgetItem* item = view_->topLevelItem(row);
    if (!item) return;
    syncing_ = true;
    item->setText(column, text);
    // Only destination and trimmed length go beyond the item: the destination tooltip is re-read
    // from the record, and the trimmed length is stored in the model. Other columns, such as
    // Progress, change the view only.
    if (column == kDestination) {
        item->setToolTip(kDestination, Record(row)->DestFile);
    } else if (column == kTrimmedLength) {
        model_.SetTrimmedLength(row, text);
    }
    syncing_ = false;
}

void SourceFileList::RecordEdited(int row) { model_.Edited(row); }

bool SourceFileList::MoveRow(int from, int to)
{
    // from == to returns false before the model is asked; a refused move leaves the view
    // untouched.
    if (from == to || !model_.Move(from, to)) return false;
    // Read before the move, because taking the item out of the view drops its selection; it is put
    // back at the new index.
    const bool selected = SelectedRow() == from;
    syncing_ = true;
    view_->insertTopLevelItem(to, view_->takeTopLevelItem(from));
    syncing_ = false;
    if (selected) SelectRow(to);
    RowsChanged();
    return true;
}

void SourceFileList::SetItemChecked(int row, bool checked)
{
    if (QTreeWidgetItem* item = view_->topLevelItem(row)) {
        syncing_ = true;
        item->setCheckState(kSource, checked ? Qt::Checked : Qt::Unchecked);
        syncing_ = false;
    }
}

void SourceFileList::SetChecked(int row, bool checked)
{
    // The view and the listeners change only when the model takes the new state.
    if (!model_.SetChecked(row, checked)) return;
    SetItemChecked(row, checked);
    RowsChanged();
}

void SourceFileList::ItemChanged(QTreeWidgetItem* item, int column)
{
    // Only the user's clicks in the Source column pass this test.
    if (syncing_ || column != kSource) return;
    const int row = view_->indexOfTopLevelItem(item);
    if (model_.SetChecked(row, item->checkState(kSource) == Qt::Checked)) RowsChanged();
}

void SourceFileList::CheckAll()
{
    // The batch stores the model once for all rows, though OnRowsChanged still runs for each
    // changed row.
    FileListModel::Batch batch(model_);
    for (int row = 0; row < RowCount(); ++row) SetChecked(row, true);
}

void SourceFileList::UncheckAll()
{
    FileListModel::Batch batch(model_);
    for (int row = 0; row < RowCount(); ++row) SetChecked(row, false);
}

void SourceFileList::ReverseCheck()
{
    FileListModel::Batch batch(model_);
    for (int row = 0; row < RowCount(); ++row) SetChecked(row, !IsChecked(row));
}

int SourceFileList::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = view_->selectedItems();
    return selected.isEmpty() ? -1 : view_->indexOfTopLevelItem(selected.front());
}

void SourceFileList::SelectRow(int row)
{
    QTreeWidgetItem* item = view_->topLevelItem(row);
    if (!item) return;
    view_->setCurrentItem(item);
    item->setSelected(true);
}

bool SourceFileList::RemoveSelected()
{
    const int row = SelectedRow();
    if (row < 0) return false;
    // The view item goes first, then the model row, so both hold the same rows again before
    // anything is reselected.
    syncing_ = true;
    delete view_->takeTopLevelItem(row);
    syncing_ = false;
    model_.Remove(row);
    if (IsEmpty()) {
        HideColumns();
    } else {
        // The row that took the removed one's place is selected, or the new last one: removing
        // index 4 of 5 selects index 3.
        SelectRow(row < RowCount() ? row : RowCount() - 1);
    }
    view_->viewport()->update();
    RowsChanged();
    return true;
}

void SourceFileList::Clear()
{
    // An empty list returns at once, so OnRowsChanged is not called.
    if (IsEmpty()) return;
    syncing_ = true;
    view_->clear();
    syncing_ = false;
    model_.Clear();
    HideColumns();
    RowsChanged();
}

void SourceFileList::RowsChanged()
{
    if (OnRowsChanged) OnRowsChanged();
}

void SourceFileList::ShowColumns()
{
    // The rollback clears settingWidths_ on return, so these widths are not taken for the user's.
    const QScopedValueRollback setting(settingWidths_, true);
    const QStringList captions = {QStringLiteral("Source"), QStringLiteral("Length"), QStringLiteral("Trimmed Length"),
                                  QStringLiteral("Destination File"), QStringLiteral("Progress")};
    view_->setColumnCount(kColumnCount);
    view_->setHeaderLabels(captions);
    // The classic widths, widened where a caption would not fit in its column.
    const int widths[kColumnCount] = {140, 65, 90, 120, 60};
    const QFontMetrics metrics(view_->header()->font());
    const int margins = 2 * view_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view_->header()) + 4;
    // Remembered widths win when there are exactly five; otherwise a caption wider than its
    // classic width widens the column: "Trimmed Length" measuring 95 with margins of 10 gives 105,
    // not 90.
    for (int i = 0; i < kColumnCount; ++i)
        view_->setColumnWidth(i, columnWidths_.size() == kColumnCount
                                     ? columnWidths_[i]
                                     : std::max(widths[i], metrics.horizontalAdvance(captions[i]) + margins));
    view_->setHeaderHidden(false);
}

bool SourceFileList::ColumnsShown() const
{
    return !view_->isHeaderHidden() && view_->columnCount() == kColumnCount;
}

QList<int> SourceFileList::ColumnWidths() const
{
    // While hidden the view has one column, so the remembered widths are returned.
    if (!ColumnsShown()) return columnWidths_;
    QList<int> widths;
    for (int i = 0; i < kColumnCount; ++i) widths << view_->columnWidth(i);
    return widths;
}

void SourceFileList::SetColumnWidths(const QList<int>& widths)
{
    // A list of any other length is ignored; while hidden the widths are only remembered and
    // applied at the next ShowColumns.
    if (widths.size() != kColumnCount) return;
    columnWidths_ = widths;
    const QScopedValueRollback setting(settingWidths_, true);
    if (ColumnsShown())
        for (int i = 0; i < kColumnCount; ++i) view_->setColumnWidth(i, widths[i]);
}

void SourceFileList::HideColumns()
{
    const QScopedValueRollback setting(settingWidths_, true);
    view_->setHeaderHidden(true);
    view_->setColumnCount(1);
    view_->setColumnWidth(0, view_->viewport()->width());
}
