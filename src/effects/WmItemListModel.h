#pragma once

#include "effects/TWmItemRec.h"

#include <QAbstractListModel>

#include <cstdint>
#include <utility>
#include <vector>

class WmLayer;

// The watermark window's items in list order. A row shows the item's text, or
// its picture file for an image item; a text row can be edited in place. The
// layers belong to the window's view: rows only point at them, and while a
// row has a layer, the layer holds the item's place, size and opacity.
class WmItemListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { KindRole = Qt::UserRole + 1 };

    explicit WmItemListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Edits the text of a text row (the only editable role).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int Count() const { return int(entries_.size()); }
    TWmItemRec* Entry(int row);
    const TWmItemRec* Entry(int row) const;
    // The row whose layer this is; -1 for none.
    int RowOfLayer(const WmLayer* layer) const;
    // The row's list string: the text of a text item, the file of an image item.
    QString Text(int row) const;

    // Appends an item; returns its row.
    int Add(const TWmItemRec& entry);
    // Moves one row to another place; false when either row does not exist.
    bool Move(int from, int to);
    bool Remove(int row);
    void SetRange(int row, int32_t start, int32_t end);
    // Appends one row per stored item, with the fields of the item's own kind.
    // Layers are the caller's to make.
    void Restore(const std::vector<TWmRec>& stored);
    // The items as they are stored, built afresh: each record carries only the
    // fields of its kind, and the place, size and opacity its layer has now.
    std::vector<TWmRec> ToRecords() const;
    // StartTime and EndTime of every row, in list order.
    std::vector<std::pair<int32_t, int32_t>> Ranges() const;

signals:
    // A row's time range, text or order changed, or rows came or went.
    void rangesChanged();

private:
    std::vector<TWmItemRec> entries_;
};
