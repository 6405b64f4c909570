/*
 * Draws and edits the rows of the watermark item list. The delegate paints each row from the
 * model's text and KindRole and uses two icons drawn once in its constructor. Its line editor
 * sends every keystroke to the model through commitData, and its event filter keeps Enter inside
 * the editor. The view turns clicks into row numbers and opens or closes that editor on request;
 * this works despite NoEditTriggers, because edit(index) bypasses the triggers.
 */
#include "effects/WmItemDelegate.h"

#include "effects/TWmRec.h"
#include "effects/WmItemListModel.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPolygon>

namespace {

// A 16 by 16 icon on a transparent background: a bold "T" for text items, and a framed landscape
// for any other kind.
QPixmap ItemIcon(int kind)
{
    QPixmap icon(16, 16);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == TWmRec::kText) {
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(15);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(40, 70, 160));
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("T"));
    } else {
        p.setPen(QColor(60, 60, 60));
        p.setBrush(QColor(170, 210, 240));
        p.drawRect(1, 2, 13, 11);
        p.setBrush(QColor(70, 150, 70));
        p.drawPolygon(QPolygon({QPoint(2, 12), QPoint(6, 6), QPoint(9, 10), QPoint(11, 8), QPoint(14, 12)}));
    }
    return icon;
}

constexpr int kRowHeight = 24;

} // namespace

WmItemDelegate::WmItemDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
    // Index 0 holds the text icon and index 1 the image icon; paint chooses between them by the
    // same rule.
    icons_[0] = ItemIcon(TWmRec::kText);
    icons_[1] = ItemIcon(TWmRec::kImage);
}

QSize WmItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Every row is 24 pixels high whatever its font. With setUniformItemSizes on the view, one
    // hint serves all rows.
    return QSize(option.rect.width(), kRowHeight);
}

void WmItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = option.widget && option.widget->hasFocus();
    // The blue box is drawn only when the row is selected and its view has focus. A 200 by 24 row
    // gets a fill of 196 by 20 at an inset of 2 and a one-pixel border of 198 by 22 around it. A
    // selected row in an unfocused view gets only a pale fill.
    if (selected && focused) {
        QRect inner = r.adjusted(2, 2, -2, -2);
        painter->fillRect(inner, QColor(185, 204, 236));
        inner.adjust(-1, -1, 1, 1);
        painter->setPen(QColor(122, 160, 218));
        painter->drawRect(inner.adjusted(0, 0, -1, -1));
    } else {
        painter->fillRect(r, selected ? QColor(229, 236, 248) : QColor(246, 247, 248));
    }
    r.adjust(3, 0, -3, 0);
    const QPixmap& icon = icons_[index.data(WmItemListModel::KindRole).toInt() == TWmRec::kImage ? 1 : 0];
    // Centres the 16-pixel icon vertically: top + 1 + (24 − 16) / 2, which is 5 pixels down.
    painter->drawPixmap(r.left() + 1, r.top() + 1 + (kRowHeight - icon.height()) / 2, icon);
    // The text starts 19 pixels after the 3-pixel inset, clear of the icon, and is cut with an
    // ellipsis to the remaining width.
    const QRect textRect = r.adjusted(19, 0, 0, 0);
    const QString text = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, textRect.width());
    painter->setPen(Qt::black);
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
}

QWidget* WmItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("edt1"));
    QFont font = editor->font();
    font.setPointSize(11);
    editor->setFont(font);
    // Needed because createEditor is const and signals cannot be emitted from a const object.
    auto* self = const_cast<WmItemDelegate*>(this);
    // textEdited fires only for user typing, not for setText, so the model is updated on each
    // keystroke without echoing the delegate's own writes.
    connect(editor, &QLineEdit::textEdited, self, [self, editor] { emit self->commitData(editor); });
    return editor;
}

void WmItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // The model echoes every keystroke back; setting the same text again would
    // move the cursor to the end.
    if (line && line->text() != text) line->setText(text);
}

void WmItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor)) model->setData(index, line->text(), Qt::EditRole);
}

void WmItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                          const QModelIndex&) const
{
    // The editor spans the view's viewport rather than the row rect. It starts at x 21, past the
    // icon, and stops 4 pixels short of the right edge: a 280-pixel viewport gives a 255-pixel
    // editor. option.widget is assumed to be an item view.
    const int width = option.widget ? static_cast<const QAbstractItemView*>(option.widget)->viewport()->width()
                                     : option.rect.width();
    editor->setGeometry(21, option.rect.top() + 2, width - 25, 20);
}

bool WmItemDelegate::eventFilter(QObject* watched, QEvent* event)
{
    auto* editor = qobject_cast<QLineEdit*>(watched);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return or Enter commits the text and closes the editor. Returning true consumes the key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Taken here: let through, the dialog would take Enter for its
            // default button and close.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

WmItemListView::WmItemListView(QWidget* parent) : QListView(parent)
{
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { emit rowClicked(index.row()); });
    connect(this, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { emit rowDoubleClicked(index.row()); });
}

int WmItemListView::CurrentRow() const
{
    // -1 means no current row.
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void WmItemListView::SetCurrentRow(int row)
{
    if (!model()) return;
    const QModelIndex index = model()->index(row, 0);
    // An out-of-range row, including -1, clears both the selection and the current index.
    if (index.isValid())
        setCurrentIndex(index);
    else {
        selectionModel()->clearSelection();
        setCurrentIndex(QModelIndex());
    }
}

QLineEdit* WmItemListView::Editor() const
{
    // Only the current row can be open for editing, so its index widget is the editor.
    if (state() != EditingState) return nullptr;
    const QModelIndex current = currentIndex();
    return current.isValid() ? qobject_cast<QLineEdit*>(indexWidget(current)) : nullptr;
}

void WmItemListView::EditRow(int row)
{
    // Any open editor is committed first, so text typed in another row is kept before the current
    // row moves.
    EndEditing();
    if (!model()) return;
    const QModelIndex index = model()->index(row, 0);
    if (!index.isValid()) return;
    setCurrentIndex(index);
    // Image rows are not editable, so edit opens nothing for them and Editor() stays null.
    edit(index);
    if (QLineEdit* editor = Editor()) {
        editor->setFocus();
        editor->selectAll();
    }
}

void WmItemListView::EndEditing()
{
    if (QLineEdit* editor = Editor()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
