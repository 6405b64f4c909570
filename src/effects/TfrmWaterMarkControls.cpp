/*
 * Handlers that load the selected item into the controls and push control changes back into that
 * item and its layer. lsboxClick is the hub: it selects the row's layer, then sets the position
 * and transparency sliders, the time range and the text controls while loadingControls_ is set, so
 * the handlers that check the flag only update their text boxes and leave the entry alone. The
 * font, size, colour, style and background handlers write one field into the current row's entry
 * and call AddText to render its picture again. Clicks and drags on the view go through the same
 * list selection.
 */
#include "effects/TfrmWaterMark.h"

#include "effects/WmGraphics.h"
#include "effects/WmItemDelegate.h"
#include "effects/WmItemListModel.h"
#include "effects/WmLayerView.h"
#include "shell/TextHelpers.h"
#include "tools/Tracker2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

// Selecting an item, and the controls that show and change the selected item.

QFont TfrmWaterMark::CurrentFont(int style) const
{
    // The family comes from the font box and the size from the size box; style is a set of the
    // kFont bits.
    return MakeItemFont(suiFontCmb->currentFont().family(), CurrentFontSize(), style);
}

int TfrmWaterMark::CurrentFontSize() const
{
    const int size = suiFontSizeCmb->currentText().toInt();
    // A size box text that is empty, not a number or not positive, such as "abc" or "0", falls
    // back to 26.
    return size > 0 ? size : 26;
}

QColor TfrmWaterMark::BoxColor(const QComboBox* box) const
{
    // Each colour box entry carries its QColor as item data.
    return box->currentData().value<QColor>();
}

void TfrmWaterMark::SetBoxColor(QComboBox* box, const QColor& color)
{
    // Entries match on rgb(), so alpha is ignored. A colour with no match gets a new swatch entry
    // that stays in the box, so the next lookup of that colour finds it instead of adding it
    // again.
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).value<QColor>().rgb() == color.rgb()) {
            box->setCurrentIndex(i);
            return;
        }
    QPixmap swatch(14, 14);
    swatch.fill(color);
    box->addItem(QIcon(swatch), color.name(), color);
    box->setCurrentIndex(box->count() - 1);
}

void TfrmWaterMark::lsboxClick()
{
    const int row = lsbox->CurrentRow();
    TWmItemRec* entry = Entry(row);
    if (!entry) return;
    SelectLayer(entry->Layer);
    // While this is set, the font, colour, style and radio handlers return before touching the
    // entry, and the position handlers only refresh their text boxes.
    loadingControls_ = true;
    if (entry->Layer) {
        const QRectF location = entry->Layer->Location();
        trcTextHoriz->setValue(RoundEven(location.left()));
        trcTextVert->setValue(RoundEven(location.top()));
        trcTextTran->setValue(entry->Layer->MasterAlpha());
    }
    SetRangeOfRow(row);
    EnableItemControls(true);
    LoadEntryControls(row);
    loadingControls_ = false;
    // The sliders' handlers put the layer on whole pixels.
    trcTextHorizChange();
    trcTextVertChange();
}

void TfrmWaterMark::SetRangeOfRow(int row)
{
    const TWmItemRec* entry = Entry(row);
    if (!entry) return;
    // Start and end are read before the bar moves, because each move can overwrite the entry's
    // times.
    const int32_t start = entry->StartTime, end = entry->EndTime;
    trcRange->SetPositionU(trcRange->Max());
    trcRange->SetPositionL(start);
    trcRange->SetPositionU(end);
    // The bar's change handler has written its own values in between.
    Items->SetRange(row, start, end);
    ShowRange(*entry);
    trcRange->update();
}

void TfrmWaterMark::ShowRange(const TWmItemRec& entry)
{
    edtStart->setText(FormatClock(entry.StartTime));
    edtEnd->setText(FormatClock(entry.EndTime));
}

void TfrmWaterMark::LoadEntryControls(int row)
{
    const TWmItemRec* entry = Entry(row);
    if (!entry) return;
    // An item with a picture is text when its layer's Tag is 0, as NewLayer gives text layers. A
    // restored item without a picture goes by its Kind.
    const bool text = entry->Layer ? entry->Layer->Tag == 0 : entry->Kind == TWmRec::kText;
    for (QWidget* w : std::initializer_list<QWidget*>{rb1, rb2, suiColorBoxcmb, suiFontCmb, suiFontSizeCmb, ckBold,
                                                      ckItalic, ckUnderline, ckStrikeout})
        w->setEnabled(text);
    // For an image, every text control is disabled and keeps whatever it showed before.
    if (!text) {
        suiColorBoxbackground->setEnabled(false);
        return;
    }
    // The record keeps the background as a BGR integer, so it is turned into a QColor before the
    // box lookup.
    SetBoxColor(suiColorBoxbackground, ColorFromBgrValue(entry->BackColor));
    SetBoxColor(suiColorBoxcmb, entry->FontColor);
    suiFontSizeCmb->setCurrentText(QString::number(entry->Font.pointSize()));
    suiFontCmb->setCurrentFont(entry->Font);
    ckBold->setChecked(entry->Font.bold());
    ckItalic->setChecked(entry->Font.italic());
    ckUnderline->setChecked(entry->Font.underline());
    ckStrikeout->setChecked(entry->Font.strikeOut());
    if (entry->BackOpaque)
        rb1->setChecked(true);
    else
        rb2->setChecked(true);
    // The background colour can only be picked for an opaque background, as rb1Click and rb2Click
    // also enforce.
    suiColorBoxbackground->setEnabled(entry->BackOpaque);
}

// ---- Controls of the selected item -------------------------------------------

void TfrmWaterMark::trcTextHorizChange()
{
    edtTextHoriz->setText(QString::number(trcTextHoriz->value()));
    WmLayer* layer = ImgView->SelectedLayer();
    // Nothing moves while controls load, when nothing is selected, or when the view shows no
    // outline.
    if (loadingControls_ || !layer || !ImgView->OutlineExists()) return;
    lsbox->setFocus();
    const QRectF location = layer->Location();
    const int left = RoundEven(location.left());
    // A layer whose left edge already lies outside the slider's range, say at -5 with a minimum of
    // 0, is not snapped back onto it.
    if (left < trcTextHoriz->minimum() || left > trcTextHoriz->maximum()) return;
    // Only the left edge changes. Top and size are kept, and the left takes the slider's whole
    // value.
    layer->SetLocation(QRectF(QPointF(trcTextHoriz->value(), location.top()), location.size()));
}

void TfrmWaterMark::trcTextVertChange()
{
    edtTextVert->setText(QString::number(trcTextVert->value()));
    WmLayer* layer = ImgView->SelectedLayer();
    if (loadingControls_ || !layer || !ImgView->OutlineExists()) return;
    lsbox->setFocus();
    const QRectF location = layer->Location();
    const int top = RoundEven(location.top());
    if (top < trcTextVert->minimum() || top > trcTextVert->maximum()) return;
    layer->SetLocation(QRectF(QPointF(location.left(), trcTextVert->value()), location.size()));
}

void TfrmWaterMark::trcTextTranChange()
{
    edtTextTran->setText(QString::number(trcTextTran->value()));
    if (WmLayer* layer = ImgView->SelectedLayer()) {
        // The value passes through the hidden progress bar, and the master alpha takes the bar's
        // value. QProgressBar ignores a value outside its range, so such a value leaves the bar's
        // previous value in place.
        LayerOpacity->setValue(trcTextTran->value());
        layer->SetMasterAlpha(LayerOpacity->value());
    }
}

void TfrmWaterMark::trcRangeChange()
{
    const int row = lsbox->CurrentRow();
    TWmItemRec* entry = Entry(row);
    if (!entry) return;
    // The bar's positions become the entry's start and end, and the edits then show the stored
    // values.
    Items->SetRange(row, trcRange->PositionL(), trcRange->PositionU());
    ShowRange(*entry);
}

void TfrmWaterMark::btnStartUp1Click()
{
    // Each arrow button moves one end of the range by one step of the bar.
    trcRange->SetPositionL(trcRange->PositionL() + 1);
}

void TfrmWaterMark::btnStartUpStartDownClick()
{
    trcRange->SetPositionL(trcRange->PositionL() - 1);
}

void TfrmWaterMark::btnStartUpEndUpClick()
{
    trcRange->SetPositionU(trcRange->PositionU() + 1);
}

void TfrmWaterMark::btnStartUpEndDownClick()
{
    trcRange->SetPositionU(trcRange->PositionU() - 1);
}

void TfrmWaterMark::suiFontCmbChange()
{
    // Changes made while the controls load are dropped, so loading a row never renders it again.
    TWmItemRec* entry = Entry(lsbox->CurrentRow());
    if (loadingControls_ || !entry) return;
    entry->Font.setFamily(suiFontCmb->currentFont().family());
    AddText();
}

void TfrmWaterMark::suiFontSizeCmbChange()
{
    TWmItemRec* entry = Entry(lsbox->CurrentRow());
    if (loadingControls_ || !entry) return;
    entry->Font.setPointSize(CurrentFontSize());
    AddText();
    // The new picture keeps its top-left, and this puts its left back on the horizontal slider's
    // value.
    trcTextHorizChange();
}

void TfrmWaterMark::suiColorBoxcmbChange()
{
    TWmItemRec* entry = Entry(lsbox->CurrentRow());
    if (loadingControls_ || !entry) return;
    entry->FontColor = BoxColor(suiColorBoxcmb);
    AddText();
}

void TfrmWaterMark::suiColorBoxbackgroundChange()
{
    TWmItemRec* entry = Entry(lsbox->CurrentRow());
    if (loadingControls_ || !entry) return;
    // The record form of the background colour is a BGR integer.
    entry->BackColor = ColorToBgrValue(BoxColor(suiColorBoxbackground));
    AddText();
}

void TfrmWaterMark::StyleBoxClick(int member, bool checked)
{
    TWmItemRec* entry = Entry(lsbox->CurrentRow());
    if (loadingControls_ || !entry) return;
    const int style = FontStyleOf(entry->Font);
    // Only the clicked bit changes. For example, a bold italic font with italic unchecked stays
    // bold.
    SetFontStyle(entry->Font, checked ? style | member : style & ~member);
    AddText();
}

void TfrmWaterMark::rb1Click()
{
    // The colour box follows the radio button before the guard, so this happens even while the
    // controls load.
    suiColorBoxbackground->setEnabled(true);
    TWmItemRec* entry = Entry(lsbox->CurrentRow());
    if (loadingControls_ || !entry) return;
    entry->BackOpaque = true;
    AddText();
}

void TfrmWaterMark::rb2Click()
{
    suiColorBoxbackground->setEnabled(false);
    TWmItemRec* entry = Entry(lsbox->CurrentRow());
    if (loadingControls_ || !entry) return;
    entry->BackOpaque = false;
    AddText();
}

void TfrmWaterMark::ImgViewEmptyClick()
{
    // View clicks select only on the first page, the watermark page.
    if (suiPageControl1->currentIndex() != 0) return;
    SelectLayer(nullptr);
}

void TfrmWaterMark::ImgViewLayerClick(WmLayer* layer)
{
    if (suiPageControl1->currentIndex() != 0) return;
    const int row = EntryOfLayer(layer);
    if (row < 0) return;
    lsbox->setFocus();
    // A click on a layer goes through the same path as a list click, so the controls load the same
    // way.
    lsbox->SetCurrentRow(row);
    lsboxClick();
}

void TfrmWaterMark::ImgViewMouseMove()
{
    WmLayer* layer = ImgView->SelectedLayer();
    if (!layer) return;
    lsbox->setFocus();
    const QRectF location = layer->Location();
    // While the selected layer is dragged, the position sliders follow its rounded top-left.
    trcTextHoriz->setValue(RoundEven(location.left()));
    trcTextVert->setValue(RoundEven(location.top()));
}

void TfrmWaterMark::EnableItemControls(bool on)
{
    // Only the two position sliders are switched here; LoadEntryControls enables the text controls
    // by item kind.
    trcTextHoriz->setEnabled(on);
    trcTextVert->setEnabled(on);
}
