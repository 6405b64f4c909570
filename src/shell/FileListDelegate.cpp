/*
 * Draws every cell of the file list itself. It paints a row fill that depends on selection, focus
 * and theme, and column 0 gets a drawn check square, plus a tick when checked. Text is elided to
 * fit, and one frame goes around the whole selected row. Cells learn the row's full extent from
 * the view, so each can tell whether it sits at the row's left or right end. editorEvent flips the
 * check state in column 0 when the square is clicked or Space or Select is pressed.
 */
#include "shell/FileListDelegate.h"

#include "platform/Themes.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kCaptionLeft = 18; // the caption starts right of the check square

bool ListHasFocus(const QStyleOptionViewItem& option)
{
    // A missing widget counts as unfocused.
    return option.widget && option.widget->hasFocus();
}

// The row's bounds as seen from one cell, narrowed by a pixel at both ends.
QRect RowBounds(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    QRect bounds = option.rect;
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // Without a view, the row bounds are just this cell's rectangle.
    if (view) {
        const QModelIndex first = index.siblingAtColumn(0);
        // The last column is columnCount minus one, under the same parent as the cell.
        const QModelIndex last = index.siblingAtColumn(index.model()->columnCount(index.parent()) - 1);
        // The first and last cells' rectangles give the row's span in viewport coordinates. The
        // paint and click code then use the same square whichever cell asks.
        bounds.setLeft(view->visualRect(first).left());
        bounds.setRight(view->visualRect(last).right());
    }
    return bounds.adjusted(1, 0, -1, 0);
}

} // namespace

QColor FileRowFill(int row, bool selected, bool listHasFocus, int themeIndex)
{
    // The selection colour depends on whether the list has focus, not on the row's parity.
    if (selected) return listHasFocus ? QColor(0xB9, 0xCC, 0xEC) : QColor(0xE5, 0xEC, 0xF8);
    // Row 0 and every even row are white; only odd rows are tinted.
    if (row % 2 == 0) return Qt::white;
    // An index that is not a theme falls back to the fixed tint.
    return IsThemeIndex(themeIndex) ? ThemeAt(themeIndex).oddRowTint : QColor(0xEB, 0xEB, 0xEB);
}

QColor FileRowFrame(bool listHasFocus) { return listHasFocus ? QColor(0x7A, 0xA0, 0xDA) : QColor(0x98, 0xB5, 0xE2); }

QRect FileListDelegate::CheckSquare(const QRect& rowBounds)
{
    // The square runs from 2 to 14 pixels right of the row's left edge, and 2 pixels in from its
    // top and bottom. For an 18-pixel row at top 0, that is 13 by 14 pixels, from y 2 to y 15.
    return QRect(QPoint(rowBounds.left() + 2, rowBounds.top() + 2), QPoint(rowBounds.left() + 14, rowBounds.bottom() - 2));
}

void FileListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const bool focus = ListHasFocus(option);
    const QRect row = RowBounds(option, index);
    // Clipping to the narrowed row keeps the fill and text off the one-pixel gap at each row end.
    const QRect cell = option.rect.intersected(row);

    painter->save();
    painter->fillRect(cell, FileRowFill(index.row(), selected, focus, CurrentThemeIndex()));
    // The clip and pens are undone by the restore below, so the next cell starts with the
    // painter's original state.
    painter->setClipRect(cell);

    QRect textArea = option.rect;
    if (index.column() == 0) {
        const QRect square = CheckSquare(row);
        painter->setPen(QPen(Qt::black, 2));
        painter->drawRect(square);
        // The tick is drawn only for Checked. Unchecked and partially checked both leave the
        // square empty.
        if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked) {
            const QPoint tick[] = {{row.left() + 4, row.top() + 6}, {row.left() + 6, row.top() + 11},
                                   {row.left() + 11, row.top() + 5}};
            painter->drawPolyline(tick, 3);
        }
        painter->setPen(QPen(Qt::black, 1));
        // The caption begins 18 pixels from the row's left, plus the 3-pixel padding added next,
        // so 21 pixels in.
        textArea.setLeft(row.left() + kCaptionLeft);
        textArea.adjust(3, 0, -3, 0);
    } else {
        textArea.adjust(3, 0, -3, 0);
    }

    const QString text = index.data(Qt::DisplayRole).toString();
    const Qt::Alignment horizontal =
        Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
    painter->setFont(option.font);
    // Every row colour is light, whatever the theme; a row set apart (its
    // source is missing) brings its own text colour.
    const QVariant foreground = index.data(Qt::ForegroundRole);
    // A missing or non-brush foreground value means black text.
    painter->setPen(foreground.canConvert<QBrush>() ? foreground.value<QBrush>().color() : QColor(Qt::black));
    // Single-line text is elided at the right to the padded width, so long paths end in an
    // ellipsis.
    painter->drawText(textArea, int(horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                      option.fontMetrics.elidedText(text, Qt::ElideRight, textArea.width()));

    // Each cell draws the top and bottom edges. Only the cells at the row's ends add the side
    // edges, so the row shows one rectangle.
    if (selected) {
        painter->setPen(QPen(FileRowFrame(focus), 1));
        painter->drawLine(cell.topLeft(), cell.topRight());
        painter->drawLine(cell.bottomLeft(), cell.bottomRight());
        if (cell.left() == row.left()) painter->drawLine(cell.topLeft(), cell.bottomLeft());
        if (cell.right() == row.right()) painter->drawLine(cell.topRight(), cell.bottomRight());
    }
    painter->restore();
}

QSize FileListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // At least 18 pixels, which leaves room for the 14-pixel square and its 2-pixel margins.
    size.setHeight(std::max(size.height(), 18));
    return size;
}

bool FileListDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    // Non-checkable cells go to no handler here at all, not even the base class.
    if (!(index.flags() & Qt::ItemIsUserCheckable)) return false;
    // The check state lives in column 0, so a click or key on any cell reads and writes that cell.
    const QModelIndex first = index.siblingAtColumn(0);
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left-button release inside the square toggles. The square is grown by one pixel
        // on each side to catch clicks on its border.
        toggle = mouse->button() == Qt::LeftButton &&
                 CheckSquare(RowBounds(option, index)).adjusted(-1, -1, 1, 1).contains(mouse->position().toPoint());
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        // Keeps a quick double click on the square from also playing the row.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Returning true consumes the double click, so the view does not act on it.
        return CheckSquare(RowBounds(option, index)).adjusted(-1, -1, 1, 1).contains(mouse->position().toPoint());
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Space or Select toggles the row of whichever cell received the key.
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
    }
    if (!toggle) return false;
    const bool checked = first.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Writes the opposite of the current state; any state other than Checked becomes Checked. The
    // result is setData's own return value.
    return model->setData(first, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
