#pragma once

#include <QListView>
#include <QPixmap>
#include <QStyledItemDelegate>

class QLineEdit;

// Rows of the watermark item list: a focus box in the window's blues, the
// kind's icon and the text cut with an ellipsis; and the in-place editor of a
// text item's text, which writes every change to the model at once, so the
// picture follows the typing. Enter ends editing there and goes no further.
class WmItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit WmItemDelegate(QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPixmap icons_[2];
};

// The item list: rows of 24 pixels, editing on a double-click or on request.
class WmItemListView : public QListView {
    Q_OBJECT
public:
    explicit WmItemListView(QWidget* parent = nullptr);

    int CurrentRow() const;
    void SetCurrentRow(int row);
    // The in-place editor while it is open.
    QLineEdit* Editor() const;
    // Opens the in-place editor on a text row.
    void EditRow(int row);
    // Keeps what was typed and closes the editor, if one is open.
    void EndEditing();

signals:
    void rowClicked(int row);
    void rowDoubleClicked(int row);
};
