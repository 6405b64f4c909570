/*
 * Holds the watermark items as a vector of TWmItemRec, one row each, and presents them to the list
 * view. Display, edit and tooltip roles all show the item's text or image file path, while
 * KindRole tells the delegate which icon to draw. Every add, move, removal, restore or time change
 * emits rangesChanged so the dialog can refresh the feed. ToRecords converts the rows back to
 * plain records, with the position and alpha taken from each row's layer when it has one.
 */
#include "effects/WmItemListModel.h"

#include "effects/WmGraphics.h"
#include "effects/WmLayerView.h"

namespace {

// A record with the fields of the item's kind and nothing of the other kind.
TWmRec OwnKindOnly(const TWmRec& item)
{
    // Any kind other than kImage is saved as a text item.
    TWmRec out;
    out.Kind = item.Kind;
    if (item.Kind == TWmRec::kImage) {
        out.ImageFile = item.ImageFile;
        out.ImageLeft = item.ImageLeft;
        out.ImageTop = item.ImageTop;
        out.ImageWidth = item.ImageWidth;
        out.ImageHeight = item.ImageHeight;
        out.ImageAlpha = item.ImageAlpha;
    } else {
        out.Kind = TWmRec::kText;
        out.Text = item.Text;
        out.Font = item.Font;
        out.FontColor = item.FontColor;
        out.TextLeft = item.TextLeft;
        out.TextTop = item.TextTop;
        out.TextWidth = item.TextWidth;
        out.TextHeight = item.TextHeight;
        out.TextAlpha = item.TextAlpha;
        out.BackColor = item.BackColor;
        out.BackOpaque = item.BackOpaque;
    }
    out.StartTime = item.StartTime;
    out.EndTime = item.EndTime;
    return out;
}

} // namespace

WmItemListModel::WmItemListModel(QObject* parent) : QAbstractListModel(parent) {}

int WmItemListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant WmItemListModel::data(const QModelIndex& index, int role) const
{
    // Entry returns null for an out-of-range row, which covers invalid indexes.
    const TWmItemRec* entry = Entry(index.row());
    if (!entry || index.parent().isValid()) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return Text(index.row());
    case KindRole:
        return entry->Kind;
    default:
        return {};
    }
}

bool WmItemListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TWmItemRec* entry = Entry(index.row());
    // Only a text row's EditRole can be written; image rows and other roles are refused.
    if (!entry || role != Qt::EditRole || entry->Kind != TWmRec::kText) return false;
    const QString text = value.toString();
    // Same text reports success without emitting dataChanged. This is what stops the delegate's
    // per-keystroke commits from echoing back.
    if (text == entry->Text) return true;
    entry->Text = text;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole});
    return true;
}

Qt::ItemFlags WmItemListModel::flags(const QModelIndex& index) const
{
    const TWmItemRec* entry = Entry(index.row());
    if (!entry) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Only text rows are editable, which is why EditRow opens no editor on an image row.
    if (entry->Kind == TWmRec::kText) flags |= Qt::ItemIsEditable;
    return flags;
}

TWmItemRec* WmItemListModel::Entry(int row)
{
    return row >= 0 && row < Count() ? &entries_[size_t(row)] : nullptr;
}

const TWmItemRec* WmItemListModel::Entry(int row) const
{
    return row >= 0 && row < Count() ? &entries_[size_t(row)] : nullptr;
}

int WmItemListModel::RowOfLayer(const WmLayer* layer) const
{
    // A linear search; a null layer or a layer not found gives -1.
    if (!layer) return -1;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].Layer == layer) return int(i);
    return -1;
}

QString WmItemListModel::Text(int row) const
{
    const TWmItemRec* entry = Entry(row);
    if (!entry) return {};
    return entry->Kind == TWmRec::kImage ? entry->ImageFile : entry->Text;
}

int WmItemListModel::Add(const TWmItemRec& entry)
{
    const int row = Count();
    beginInsertRows({}, row, row);
    entries_.push_back(entry);
    endInsertRows();
    emit rangesChanged();
    return row;
}

bool WmItemListModel::Move(int from, int to)
{
    if (!Entry(from) || !Entry(to) || from == to) return false;
    // Qt counts the destination before the move: one further when moving down.
    if (!beginMoveRows({}, from, from, {}, to > from ? to + 1 : to)) return false;
    TWmItemRec moved = entries_[size_t(from)];
    // After the erase, inserting at to puts the entry at final index to in either direction.
    entries_.erase(entries_.begin() + from);
    entries_.insert(entries_.begin() + to, moved);
    endMoveRows();
    emit rangesChanged();
    return true;
}

bool WmItemListModel::Remove(int row)
{
    if (!Entry(row)) return false;
    beginRemoveRows({}, row, row);
    entries_.erase(entries_.begin() + row);
    endRemoveRows();
    emit rangesChanged();
    return true;
}

void WmItemListModel::SetRange(int row, int32_t start, int32_t end)
{
    TWmItemRec* entry = Entry(row);
    // Setting the same start and end does not emit rangesChanged, so the feed is not refreshed for
    // nothing.
    if (!entry || (entry->StartTime == start && entry->EndTime == end)) return;
    entry->StartTime = start;
    entry->EndTime = end;
    emit rangesChanged();
}

void WmItemListModel::Restore(const std::vector<TWmRec>& stored)
{
    // An empty list inserts nothing, because beginInsertRows with a last row before the first
    // would be invalid.
    if (stored.empty()) return;
    beginInsertRows({}, Count(), Count() + int(stored.size()) - 1);
    for (const TWmRec& item : stored) {
        TWmItemRec entry;
        // Only the record part of the entry is assigned, and the fields of the other kind are
        // dropped.
        static_cast<TWmRec&>(entry) = OwnKindOnly(item);
        entries_.push_back(entry);
    }
    endInsertRows();
    emit rangesChanged();
}

std::vector<TWmRec> WmItemListModel::ToRecords() const
{
    std::vector<TWmRec> records;
    records.reserve(entries_.size());
    for (const TWmItemRec& entry : entries_) {
        TWmRec out = OwnKindOnly(entry);
        if (const WmLayer* layer = entry.Layer) {
            const QRectF location = layer->Location();
            // Layer places are rounded half to even, so 10.5 becomes 10 and 11.5 becomes 12.
            const int32_t left = RoundEven(location.left()), top = RoundEven(location.top());
            const int32_t width = RoundEven(location.width()), height = RoundEven(location.height());
            if (out.Kind == TWmRec::kImage) {
                out.ImageLeft = left, out.ImageTop = top, out.ImageWidth = width, out.ImageHeight = height;
                // The layer's alpha overrides the stored value, as the position does.
                out.ImageAlpha = layer->MasterAlpha();
            } else {
                out.TextLeft = left, out.TextTop = top, out.TextWidth = width, out.TextHeight = height;
                out.TextAlpha = layer->MasterAlpha();
            }
        }
        records.push_back(std::move(out));
    }
    return records;
}

std::vector<std::pair<int32_t, int32_t>> WmItemListModel::Ranges() const
{
    std::vector<std::pair<int32_t, int32_t>> ranges;
    ranges.reserve(entries_.size());
    // One pair per row, in row order, so pair i belongs to row i.
    for (const TWmItemRec& entry : entries_) ranges.push_back({entry.StartTime, entry.EndTime});
    return ranges;
}
