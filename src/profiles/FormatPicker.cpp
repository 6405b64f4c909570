/*
 * Shows the format catalogue as a drop-down list under a line edit and an arrow button.
 * FormatListBox draws rows through FormatRowDelegate and passes its mouse and key events to
 * FormatPicker, which builds the rows from the converter INI, opens and closes the list, expands
 * and collapses groups, and applies a chosen format. A choice is written into the caller's name
 * and code strings, which the picker holds by reference; for the main window it is also stored in
 * the converter settings, and then formatChosen is emitted. An event filter on the whole
 * application closes the list on outside presses or deactivation and opens it from the edit's
 * clicks and keys.
 */
#include "profiles/FormatPicker.h"

#include "platform/IniFile.h"
#include "profiles/CatalogueIcons.h"
#include "profiles/ParameterItemDelegate.h"
#include "shell/GlobalObject.h"
#include "shell/Settings.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace {

// PaintListColour's style sheet repeats this colour as literal rgb text, so the two must change
// together.
const QColor kListColour(246, 247, 248);
const QColor kFormatText(0, 0, 128);
// On a header row, only a press left of this x (viewport coordinates) toggles the group; the glyph
// is drawn from x = 4.
constexpr int kGlyphWidth = 20;

// Draws the rows: the selected one in a light blue frame, headers in bold
// with their glyph and icon, formats indented in navy.
class FormatRowDelegate : public QStyledItemDelegate {
public:
    explicit FormatRowDelegate(FormatListBox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Rows the list cannot return are left unpainted.
        const FormatListItem* row = list_->Row(index.row());
        if (!row) return;
        painter->save();
        const QRect rect = option.rect;
        if (option.state & QStyle::State_Selected) {
            painter->fillRect(rect.adjusted(2, 2, -2, -2), QColor(kFocusedItemFill));
            painter->setPen(QColor(kFocusedItemFrame));
            painter->drawRect(rect.adjusted(1, 1, -2, -2));
        } else {
            painter->fillRect(rect, kListColour);
        }
        const QRect area = rect.adjusted(3, 0, -3, 0);
        QFont font = option.font;
        const QRect textRect(area.left(), area.top() + 2, area.width(), area.height() - 2);
        if (row->info.IsGroup) {
            const QPixmap& glyph = ExpandGlyph(row->info.Collapsed ? 0 : 1);
            painter->drawPixmap(area.left() + 1, area.top() + (area.height() - glyph.height()) / 2, glyph);
            const QPixmap& icon = GroupIcon(row->info.Code);
            // The glyph sits at 4, the icon at 23 and the bold text at 48, so header text clears
            // both; format text starts at 28 to sit indented under its header.
            painter->drawPixmap(area.left() + 20, area.top() + (area.height() - icon.height()) / 2, icon);
            font.setBold(true);
            painter->setFont(font);
            painter->setPen(Qt::black);
            painter->drawText(textRect.adjusted(45, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                              row->text());
        } else {
            painter->setFont(font);
            painter->setPen(kFormatText);
            painter->drawText(textRect.adjusted(25, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                              row->text());
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Matches setUniformItemSizes and the row arithmetic of SizeList, which both assume one
        // fixed row height.
        return QSize(100, FormatPicker::kRowHeight);
    }

private:
    FormatListBox* list_;
};

// Walks the QObject parent chain, so it is true when inner is outer itself or any descendant of
// it.
bool Contains(const QWidget* outer, const QObject* inner)
{
    for (const QObject* o = inner; o; o = o->parent())
        if (o == outer) return true;
    return false;
}

void PaintListColour(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, kListColour);
    widget->setPalette(palette);
    // The theme's style sheet draws the boxes' backgrounds; a rule of the
    // box's own goes before it.
    widget->setStyleSheet(QStringLiteral("background-color: rgb(246, 247, 248);"));
}

} // namespace

FormatListBox::FormatListBox(FormatPicker& picker, QWidget* parent) : QListWidget(parent), picker_(picker)
{
    setObjectName(QStringLiteral("lst1"));
    setItemDelegate(new FormatRowDelegate(this));
    setUniformItemSizes(true);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::Box);
    PaintListColour(this);
}

// The base handler is not called, so the current row changes only through hovering and the
// picker's own calls.
void FormatListBox::mousePressEvent(QMouseEvent* event)
{
    picker_.lst1MouseDown(event->button(), event->position().toPoint());
    event->accept();
}

void FormatListBox::mouseMoveEvent(QMouseEvent* event)
{
    picker_.lst1MouseMove(event->position().toPoint());
    event->accept();
}

void FormatListBox::mouseReleaseEvent(QMouseEvent* event)
{
    // A press on a format already hid the list through ChooseRow; the visibility check keeps the
    // release from resizing a closed list.
    if (event->button() == Qt::LeftButton && isVisible()) picker_.lst1Click();
    event->accept();
}

void FormatListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a press as well.
    picker_.lst1DblClick();
    // The group toggle of lst1DblClick runs first; the press is then handled as an ordinary one
    // only while the list is still shown.
    if (isVisible()) picker_.lst1MouseDown(event->button(), event->position().toPoint());
    event->accept();
}

void FormatListBox::keyPressEvent(QKeyEvent* event)
{
    const FormatListItem* row = Row(currentRow());
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (row && row->info.IsFormat) picker_.ChooseRow(currentRow());
        else if (row && row->info.IsGroup) picker_.ToggleGroup(currentRow());
        return;
    case Qt::Key_Escape:
        picker_.CloseList();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Right expands a collapsed header and Left collapses an expanded one: Right on a
        // collapsed header gives true == true and toggles, Left on it gives true == false and does
        // nothing.
        if (row && row->info.IsGroup && row->info.Collapsed == (event->key() == Qt::Key_Right))
            picker_.ToggleGroup(currentRow());
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab closes the list and returns the focus to the edit instead of moving it on.
        picker_.CloseList();
        return;
    default:
        QListWidget::keyPressEvent(event);
    }
}

void FormatListBox::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

FormatPicker::FormatPicker(Kind kind, QLineEdit* edt1, QToolButton* imgbtn1, QString& currentName,
                           QString& currentCode, QObject* parent)
    : QObject(parent), kind_(kind), edt1_(edt1), imgbtn1_(imgbtn1), currentName_(currentName),
      currentCode_(currentCode)
{
    // Parented to the edit's parent so that the edit's x and y are in the same coordinates as the
    // list's geometry.
    lst1 = new FormatListBox(*this, edt1->parentWidget());
    lst1->hide();
    // The box's text sits away from its frame.
    edt1->setTextMargins(4, 2, 0, 0);
    connect(imgbtn1, &QToolButton::clicked, this, &FormatPicker::imgbtn1Click);
    // Watches every event of the program: clicks elsewhere close the list, and
    // the box's own clicks and keys open it.
    qApp->installEventFilter(this);
    // With no rows yet the list is one row tall.
    SizeList();
}

QString FormatPicker::ConverterIniPath() const
{
    return GlobalObject() ? GlobalObject()->ConverterIniPath() : QString();
}

// Without a global object or converter INI path, the settings' default name is used.
QString FormatPicker::StoredFormatName() const
{
    const QString path = ConverterIniPath();
    if (path.isEmpty()) return settings::kDefaultFormatName;
    return IniFile(path).ReadString(settings::kSection, settings::kFormatName, settings::kDefaultFormatName);
}

void FormatPicker::BuildFormatList()
{
    lst1->hide();
    lst1->clear();
    const QString path = ConverterIniPath();
    const IniFile ini(path);
    // The stored format's code is passed so that its group comes out expanded and its row can be
    // selected below.
    for (CatalogueRow& row : BuildFormatRows(ini, table_, FormatCodeOf(StoredFormatName().trimmed())))
        lst1->addItem(new FormatListItem(row.text, row.info));
    // Only the main window sizes the list here; other kinds are sized when the list opens.
    if (kind_ == Kind::MainWindow) SizeListAfterBuild();
    edt1_->setText(StoredFormatName());
    SelectRowOfText(edt1_->text());
    PaintListColour(lst1);
    PaintListColour(edt1_);
    for (QWidget* widget : alsoPainted) PaintListColour(widget);
}

std::vector<TItemInfo> FormatPicker::RowInfos() const
{
    std::vector<TItemInfo> rows;
    // Header and format rows alike, in list order; SaveFormatGroupState reads the collapsed state
    // of the headers.
    for (int i = 0; i < lst1->count(); ++i) rows.push_back(lst1->Row(i)->info);
    return rows;
}

void FormatPicker::SaveGroupState(IniFile& converterIni) const { SaveFormatGroupState(converterIni, RowInfos()); }

// The first row whose text equals the trimmed text becomes current; with no match nothing stays
// current or highlighted.
void FormatPicker::SelectRowOfText(const QString& text)
{
    const QString wanted = text.trimmed();
    for (int i = 0; i < lst1->count(); ++i) {
        if (lst1->item(i)->text() == wanted) {
            lst1->setCurrentRow(i);
            return;
        }
    }
    lst1->setCurrentRow(-1);
    lst1->clearSelection();
}

void FormatPicker::SizeList()
{
    const int rows = lst1->count();
    // One row taller than its content, capped: with 4 rows the list is 5 rows tall. The main
    // window caps at 358 px and opens upwards, ending at the edit's top; other kinds cap at 247 px
    // and open downwards, covering the edit's bottom pixel.
    int height = rows * kRowHeight + kRowHeight;
    int top;
    if (kind_ == Kind::MainWindow) {
        if (rows * kRowHeight > 358) height = 358;
        top = edt1_->y() - height;
    } else {
        if (rows * kRowHeight > 247) height = 247;
        top = edt1_->y() + edt1_->height() - 1;
    }
    // From the edit's left edge to the button's right edge.
    const int width = imgbtn1_->geometry().right() + 1 - edt1_->x();
    lst1->setGeometry(edt1_->x(), top, width, height);
}

void FormatPicker::SizeListAfterBuild()
{
    const int rows = lst1->count();
    // Caps at 362 px and ends 2 px below the edit's top.
    const int height = rows * kRowHeight > 362 ? 362 : (rows + 1) * kRowHeight;
    const int width = imgbtn1_->geometry().right() + 1 - edt1_->x();
    lst1->setGeometry(edt1_->x(), edt1_->y() + 2 - height, width, height);
}

// Returns true only when it has just closed the list; the callers then stop, so a second click
// acts as a toggle.
bool FormatPicker::OpenOrClose()
{
    if (lst1->isVisible()) {
        lst1->hide();
        return true;
    }
    return false;
}

void FormatPicker::edt1Click()
{
    if (OpenOrClose()) return;
    // The main window takes the name from the converter INI, other kinds from the caller's current
    // name.
    SelectRowOfText(kind_ == Kind::MainWindow ? StoredFormatName() : currentName_);
    lst1->show();
    lst1->raise();
    lst1->setFocus();
    SizeList();
    if (kind_ == Kind::MainWindow && lst1->currentItem()) {
        const QRect row = lst1->visualItemRect(lst1->currentItem());
        // Putting the pointer on the selected row stops lst1MouseMove from replacing the current
        // row with whatever row the old pointer position was over.
        QCursor::setPos(lst1->viewport()->mapToGlobal(row.center()));
    }
}

void FormatPicker::edt1DblClick()
{
    if (OpenOrClose()) return;
    if (kind_ == Kind::MainWindow) {
        // The edit's text is also reset from the INI, dropping any text typed into it.
        edt1_->setText(StoredFormatName());
        SelectRowOfText(edt1_->text());
    } else {
        SelectRowOfText(currentName_);
    }
    lst1->show();
    lst1->raise();
    lst1->setFocus();
}

void FormatPicker::imgbtn1Click()
{
    if (OpenOrClose()) return;
    if (kind_ == Kind::MainWindow) {
        edt1_->setText(StoredFormatName());
        SelectRowOfText(edt1_->text());
    } else {
        SelectRowOfText(currentName_);
    }
    lst1->show();
    lst1->raise();
    lst1->setFocus();
    // Also reached from the edit's opening keys in eventFilter.
    SizeList();
}

void FormatPicker::lst1MouseMove(const QPoint& pos)
{
    // Mouse tracking is on, so this runs without a button held; over empty space the current row
    // is kept.
    if (const QListWidgetItem* row = lst1->itemAt(pos)) lst1->setCurrentRow(lst1->row(row));
}

void FormatPicker::lst1MouseDown(Qt::MouseButton, const QPoint& pos)
{
    // A format is chosen on the press, not the release; the button pressed is not checked.
    const QListWidgetItem* item = lst1->itemAt(pos);
    if (!item) return;
    const int row = lst1->row(item);
    const TItemInfo& info = lst1->Row(row)->info;
    if (info.IsGroup) {
        if (pos.x() < kGlyphWidth) ToggleGroup(row);
    } else if (info.IsFormat) {
        ChooseRow(row);
    }
}

void FormatPicker::lst1DblClick()
{
    const int row = lst1->currentRow();
    // Only header rows react: the double click toggles the group whatever its x.
    if (const FormatListItem* item = lst1->Row(row); item && item->info.IsGroup) ToggleGroup(row);
}

// A toggle may have changed the row count, so the height is worked out again.
void FormatPicker::lst1Click() { SizeList(); }

void FormatPicker::ApplicationEvents1Deactivate() { lst1->hide(); }

void FormatPicker::CloseList()
{
    lst1->hide();
    edt1_->setFocus();
}

// Expanding inserts the group's non-empty slots of table_, which BuildFormatRows fills, with codes
// group * 100 + position: group 2, position 7 gives 207. Collapsing deletes the rows below the
// header up to the next header or the list's end.
void FormatPicker::ToggleGroup(int headerRow)
{
    FormatListItem* header = lst1->Row(headerRow);
    if (!header || !header->info.IsGroup) return;
    const int group = header->info.Code;
    if (header->info.Collapsed) {
        for (int position = 0; position < 50; ++position) {
            const QString& text = table_.At(group, position);
            if (text.isEmpty()) continue;
            TItemInfo info;
            info.IsFormat = true;
            info.Label = QStringLiteral("Apple iPod");
            info.Code = group * 100 + position;
            lst1->insertItem(headerRow + position + 1, new FormatListItem(text, info));
        }
        header->info.Collapsed = false;
    } else {
        while (headerRow + 1 < lst1->count() && !lst1->Row(headerRow + 1)->info.IsGroup)
            delete lst1->takeItem(headerRow + 1);
        header->info.Collapsed = true;
    }
    // The header stays current so keys and hovering continue from it.
    lst1->setCurrentRow(headerRow);
    lst1->viewport()->update();
}

void FormatPicker::ChooseRow(int row)
{
    const FormatListItem* item = lst1->Row(row);
    if (!item || !item->info.IsFormat) return;
    const QString text = item->text();
    const QString code = QString::number(item->info.Code);
    // Only the main window stores the choice, and only when a converter INI path exists.
    if (kind_ == Kind::MainWindow && !ConverterIniPath().isEmpty())
        ConverterSettings(ConverterIniPath()).SetFormat(item->info.Code, text);
    // The caller's strings change before the list hides and the signal fires, so slots see the new
    // values; the code is kept as decimal text.
    currentName_ = text;
    currentCode_ = code;
    lst1->hide();
    edt1_->setText(text);
    emit formatChosen();
}

bool FormatPicker::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // Presses on the edit itself are left to its release handling below.
        if (watched == edt1_) break;
        // A press anywhere but on the picker's own controls closes the list.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Presses on the list, the arrow button or the edit keep it open; the button's own clicked
        // signal toggles it.
        if (mouse->button() == Qt::LeftButton && lst1->isVisible() && watched->isWidgetType() &&
            !Contains(lst1, watched) && !Contains(imgbtn1_, watched) && !Contains(edt1_, watched))
            lst1->hide();
        break;
    }
    case QEvent::ApplicationDeactivate:
        // Deactivation reaches the filter on the application object; only that delivery hides the
        // list.
        if (watched == qApp) ApplicationEvents1Deactivate();
        break;
    default:
        break;
    }
    // Everything below handles the edit's own events.
    if (watched != edt1_) return QObject::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) break;
        // Qt sends a release after the double-click event; without this flag, edt1Click would
        // close the list the double click just opened.
        if (releaseEndsDoubleClick_) {
            releaseEndsDoubleClick_ = false;
            break;
        }
        // A release dragged outside the edit does nothing.
        if (edt1_->rect().contains(mouse->position().toPoint())) edt1Click();
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            releaseEndsDoubleClick_ = true;
            edt1DblClick();
        }
        break;
    case QEvent::KeyPress: {
        // The keyboard opens the list as the arrow button does.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Up opens only the main window's list, which opens upwards; Ctrl+Down is left to the
        // edit.
        const bool opens = key->key() == Qt::Key_F4 || key->key() == Qt::Key_Space || key->key() == Qt::Key_Return ||
                           key->key() == Qt::Key_Enter ||
                           (key->key() == Qt::Key_Down && !(key->modifiers() & Qt::ControlModifier)) ||
                           (key->key() == Qt::Key_Up && kind_ == Kind::MainWindow);
        if (opens && !lst1->isVisible()) {
            imgbtn1Click();
            // The key is swallowed so the edit does not act on it too; while the list is shown,
            // keys pass through.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
