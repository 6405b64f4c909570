/*
 * Keeps the item list model and the view's layers in step. Each entry holds the record fields and
 * a pointer to its layer in ImgView, which may be null for a blank text or an image without a
 * file. Adding an item builds a picture, places a layer at the view centre, fills an entry, and
 * lets AppendEntry select it and load the controls. Changing a text builds a new layer at the old
 * one's stack index. Up and Down move both the model row and the layer by one step. Restore fills
 * an empty model from the record and builds the layers, dropping unreadable images. WriteBack
 * replaces the record's list from the model.
 */
#include "effects/TfrmWaterMark.h"

#include "effects/WmGraphics.h"
#include "effects/WmItemDelegate.h"
#include "effects/WmItemListModel.h"
#include "effects/WmLayerView.h"
#include "media/player/TFFPlayer.h"
#include "platform/Dialogs.h"
#include "shell/TextHelpers.h"
#include "shell/TlvFilesRecord.h"
#include "tools/Tracker2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <cmath>

// The items: adding, re-rendering, selecting, ordering, deleting, the
// controls of the selected item, and the record's items in and out.

TWmItemRec* TfrmWaterMark::Entry(int row) const
{
    return Items->Entry(row);
}

int TfrmWaterMark::EntryCount() const
{
    return Items->Count();
}

int TfrmWaterMark::EntryOfLayer(const WmLayer* layer) const
{
    return Items->RowOfLayer(layer);
}

QLineEdit* TfrmWaterMark::Editor() const
{
    return lsbox->Editor();
}

void TfrmWaterMark::SelectLayer(WmLayer* layer)
{
    // Selecting the layer that is already selected does nothing, so the opacity relay is not
    // reset.
    if (layer == ImgView->SelectedLayer()) return;
    ImgView->SelectLayer(layer);
    // The hidden opacity relay starts from the newly selected layer's alpha.
    if (layer) LayerOpacity->setValue(layer->MasterAlpha());
}

void TfrmWaterMark::DeleteSelectedLayer()
{
    WmLayer* layer = ImgView->SelectedLayer();
    if (!layer) return;
    ImgView->SelectLayer(nullptr);
    ImgView->DeleteLayer(layer);
}

QImage TfrmWaterMark::TextBitmap(const QString& text, const QFont& font, const QColor& color, bool opaque,
                                 const QColor& box, QSize size) const
{
    // Without a valid, non-empty size, the picture takes the measured extent of the text. Restored
    // items pass their stored width and height instead.
    if (!size.isValid() || size.isEmpty()) size = TextExtent(text, font);
    // The renderer takes the box colour as a BGR integer.
    return RenderTextPicture(text, font, color, size, opaque, ColorToBgrValue(box));
}

WmLayer* TfrmWaterMark::NewLayer(const QImage& bitmap, int tag, int index)
{
    WmLayer* layer = ImgView->AddLayer(bitmap, index);
    // Tag 0 marks a text layer and 1 an image layer, which LoadEntryControls and lsboxDblClick
    // read.
    layer->Tag = tag;
    layer->OnMouseDown = [this](WmLayer* l) { SelectLayer(l); };
    return layer;
}

void TfrmWaterMark::btnAddTextClick()
{
    // The hook stays off until AppendEntry or an early return of the image path turns it back on.
    FFPlayer->SetHook(false);
    // Any in-place edit is ended before a new row is added.
    edt1Exit();
    TWmItemRec entry;
    int style = 0;
    if (ckBold->isChecked()) style |= kFontBold;
    if (ckItalic->isChecked()) style |= kFontItalic;
    if (ckUnderline->isChecked()) style |= kFontUnderline;
    if (ckStrikeout->isChecked()) style |= kFontStrikeout;
    const QFont font = CurrentFont(style);
    // The new item starts with this text and opens straight in the in-place editor.
    const QString text = QStringLiteral("Add Text");
    const QImage bitmap = TextBitmap(text, font, BoxColor(suiColorBoxcmb), rb1->isChecked(),
                                     BoxColor(suiColorBoxbackground));
    WmLayer* layer = NewLayer(bitmap, 0);
    layer->SetMasterAlpha(trcTextTran->value());
    PlaceAtViewCentre(layer, bitmap.size());
    SelectLayer(layer);

    const QRectF location = layer->Location();
    entry.Text = text;
    entry.TextLeft = RoundEven(location.left());
    entry.TextTop = RoundEven(location.top());
    entry.TextWidth = RoundEven(location.width());
    entry.TextHeight = RoundEven(location.height());
    entry.Font = font;
    entry.FontColor = BoxColor(suiColorBoxcmb);
    entry.TextAlpha = trcTextTran->value();
    entry.BackColor = ColorToBgrValue(BoxColor(suiColorBoxbackground));
    entry.BackOpaque = rb1->isChecked();
    entry.Kind = TWmRec::kText;
    entry.Layer = layer;
    lsbox->EditRow(AppendEntry(entry));
}

void TfrmWaterMark::btnAddImageClick()
{
    FFPlayer->SetHook(false);
    edt1Exit();
    const QString path = dialogs_.OpenFile(
        this, QStringLiteral("Open"),
        QStringLiteral("Pictures (*.bmp;*.png;*.jpg)|*.bmp;*.png;*.jpg;*.jpeg|Bitmap files (*.bmp)|*.bmp"), QString());
    // A cancelled dialog (empty path) or a path that is not a file adds nothing and turns the hook
    // back on.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        FFPlayer->SetHook(true);
        return;
    }
    QString error;
    const QImage image = LoadImage24(path, &error);
    if (image.isNull()) {
        dialogs_.Message(this, error, QStringLiteral("Warning"), MessageIcon::Warning);
        FFPlayer->SetHook(true);
        return;
    }
    // Tag 1 marks an image. The picture is converted to premultiplied ARGB for the layer.
    WmLayer* layer = NewLayer(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), 1);
    PlaceAtViewCentre(layer, image.size());
    layer->SetMasterAlpha(trcTextTran->value());
    SelectLayer(layer);

    TWmItemRec entry;
    entry.ImageFile = path;
    entry.ImageLeft = RoundEven(layer->Location().left());
    entry.ImageTop = RoundEven(layer->Location().top());
    // The stored size is the file's own pixel size.
    entry.ImageWidth = image.width();
    entry.ImageHeight = image.height();
    entry.ImageAlpha = trcTextTran->value();
    entry.Kind = TWmRec::kImage;
    entry.Layer = layer;
    AppendEntry(entry);
}

int TfrmWaterMark::AppendEntry(TWmItemRec entry)
{
    // A new item shows for the whole file.
    entry.StartTime = 0;
    // Duration is divided by 1,000,000, so a Duration of 90,000,000 gives an EndTime of 90. While
    // Duration is still 0, the range is 0 to 0.
    entry.EndTime = int32_t(Duration / 1000000);
    const int row = Items->Add(entry);
    lsbox->setFocus();
    lsbox->SetCurrentRow(row);
    FFPlayer->SetHook(true);
    EnableItemControls(true);
    // This loads the sliders, the range and the text controls for the new row.
    lsboxClick();
    return row;
}

void TfrmWaterMark::PlaceAtViewCentre(WmLayer* layer, QSizeF size)
{
    const QPointF centre = ImgView->CentreInFrame();
    // The centre is truncated before half the size is subtracted. A centre of (320.7, 240.2) with
    // a 101×30 picture gives a rectangle from (269.5, 225) to (370.5, 255).
    const double cx = std::trunc(centre.x()), cy = std::trunc(centre.y());
    const double w = size.width(), h = size.height();
    layer->SetLocation(QRectF(QPointF(cx - w / 2, cy - h / 2), QPointF(cx + w / 2, cy + h / 2)));
}

void TfrmWaterMark::AddText()
{
    WmLayer* selected = ImgView->SelectedLayer();
    if (!selected) return;
    const int row = EntryOfLayer(selected);
    if (row < 0) return;
    lsbox->SetCurrentRow(row);
    const TWmItemRec& entry = *Entry(row);
    // The text comes from the model, and the style from the entry's font. The family, size and
    // colours come from the controls, which LoadEntryControls and the change handlers keep on this
    // entry's values.
    RebuildTextLayer(Items->Text(row), suiFontCmb->currentFont().family(), FontStyleOf(entry.Font),
                     BoxColor(suiColorBoxcmb), BoxColor(suiColorBoxbackground), CurrentFontSize());
}

void TfrmWaterMark::RebuildTextLayer(const QString& text, const QString& fontName, int style, const QColor& color,
                                     const QColor& boxColor, int size)
{
    // A blank or whitespace-only text keeps the old picture.
    if (text.trimmed().isEmpty()) return;
    WmLayer* old = ImgView->SelectedLayer();
    const int row = EntryOfLayer(old);
    if (!old || row < 0) return;
    TWmItemRec& entry = *Entry(row);
    const QRectF location = old->Location();
    const int alpha = old->MasterAlpha();
    // The top-left, alpha and visibility carry over to the new layer; its size comes from the new
    // picture.
    const bool visible = old->isVisible();
    // The new picture takes the old one's place in the stack, so the view
    // keeps drawing the items in list order as the conversion does.
    const int index = ImgView->LayerIndex(old);
    DeleteSelectedLayer();

    const QFont font = MakeItemFont(fontName, size, style);
    const QImage bitmap = TextBitmap(text, font, color, entry.BackOpaque, boxColor);
    WmLayer* layer = NewLayer(bitmap, 0, index);
    layer->SetLocation(QRectF(location.topLeft(), QSizeF(bitmap.size())));
    layer->SetMasterAlpha(alpha);
    layer->setVisible(visible);
    SelectLayer(layer);
    entry.Layer = layer;
    entry.Kind = TWmRec::kText;
    // Only the font is stored here; the colour handlers store the colours themselves.
    entry.Font = font;
}

void TfrmWaterMark::lsboxDblClick()
{
    const int row = lsbox->CurrentRow();
    const TWmItemRec* entry = Entry(row);
    // Only text items open in the in-place editor.
    if (!entry || !(entry->Layer ? entry->Layer->Tag == 0 : entry->Kind == TWmRec::kText)) return;
    lsbox->EditRow(row);
}

void TfrmWaterMark::ItemTextChanged(int row)
{
    TWmItemRec* entry = Entry(row);
    // Image items and rows outside the list are ignored.
    if (!entry || entry->Kind != TWmRec::kText) return;
    if (entry->Layer) {
        SelectLayer(entry->Layer);
        AddText();
        return;
    }
    // A blank item restored without a picture gets one once it has a text,
    // at its stored place, in list order among the others.
    if (entry->Text.trimmed().isEmpty()) return;
    int index = 0;
    // Counts the earlier rows that have a picture. If rows 0 and 2 have layers and row 1 has none,
    // row 3 goes at index 2.
    for (int before = 0; before < row; ++before) index += Entry(before)->Layer ? 1 : 0;
    const QImage bitmap = TextBitmap(entry->Text, entry->Font, entry->FontColor, entry->BackOpaque,
                                     ColorFromBgrValue(entry->BackColor));
    entry->Layer = NewLayer(bitmap, 0, index);
    entry->Layer->SetLocation(QRectF(QPointF(entry->TextLeft, entry->TextTop), QSizeF(bitmap.size())));
    entry->Layer->SetMasterAlpha(entry->TextAlpha);
    SelectLayer(entry->Layer);
}

void TfrmWaterMark::edt1Exit()
{
    lsbox->EndEditing();
}

void TfrmWaterMark::btnUpClick()
{
    edt1Exit();
    if (!ImgView->SelectedLayer()) return;
    const int i = lsbox->CurrentRow();
    // When Items->Move refuses, neither the row nor the layer moves.
    if (i > 0 && Items->Move(i, i - 1)) {
        lsbox->SetCurrentRow(i - 1);
        WmLayer* layer = ImgView->SelectedLayer();
        // The layer moves one step in the view's stack, just as the row moved in the list.
        ImgView->MoveLayer(layer, ImgView->LayerIndex(layer) - 1);
    }
    lsbox->setFocus();
}

void TfrmWaterMark::btnDownClick()
{
    edt1Exit();
    if (!ImgView->SelectedLayer()) return;
    const int i = lsbox->CurrentRow();
    // The upper bound is left to Items->Move.
    if (i >= 0 && Items->Move(i, i + 1)) {
        lsbox->SetCurrentRow(i + 1);
        WmLayer* layer = ImgView->SelectedLayer();
        ImgView->MoveLayer(layer, ImgView->LayerIndex(layer) + 1);
    }
    lsbox->setFocus();
}

void TfrmWaterMark::btnDeleteClick()
{
    edt1Exit();
    const int i = lsbox->CurrentRow();
    if (TWmItemRec* entry = Entry(i)) {
        // The outline is dropped before its layer is removed.
        ImgView->DropOutline();
        ImgView->DeleteLayer(entry->Layer);
        Items->Remove(i);
        lsbox->SetCurrentRow(-1);
        // The row above the deleted one becomes current. When row 0 is deleted, the new row 0
        // becomes current; an emptied list leaves no row current.
        if (i > 0)
            lsbox->SetCurrentRow(i - 1);
        else if (EntryCount() > 0)
            lsbox->SetCurrentRow(0);
    }
    lsbox->setFocus();
}

// ---- Storing -------------------------------------------------------------------

void TfrmWaterMark::Restore()
{
    // Runs only when the model is empty and the record has items, so items already in the model
    // are kept.
    if (EntryCount() > 0 || record_.WaterMarks.empty()) return;
    Items->Restore(record_.WaterMarks);
    QStringList unreadable;
    // The row advances only on success; a removal shifts the next entry into the same row.
    for (int row = 0; row < EntryCount();) {
        QString error;
        if (RestoreLayer(*Entry(row), &error)) {
            ++row;
        } else {
            // The entry goes with its picture; the message says which.
            unreadable << error;
            Items->Remove(row);
        }
    }
    if (EntryCount() > 0) {
        // The last row becomes current, but its controls load only while the view is visible.
        lsbox->SetCurrentRow(EntryCount() - 1);
        if (ImgView->isVisible()) lsboxClick();
    }
    if (!unreadable.isEmpty())
        dialogs_.Message(this, unreadable.join(QLatin1Char('\n')), QStringLiteral("Warning"), MessageIcon::Warning);
}

bool TfrmWaterMark::RestoreLayer(TWmItemRec& entry, QString* error)
{
    // Cleared first, so a blank text or an image without a file ends with no picture.
    entry.Layer = nullptr;
    if (entry.Kind == TWmRec::kText) {
        // A blank text has no picture; its entry stays, to be typed into.
        if (entry.Text.trimmed().isEmpty()) return true;
        const QImage bitmap = TextBitmap(entry.Text, entry.Font, entry.FontColor, entry.BackOpaque,
                                         ColorFromBgrValue(entry.BackColor), QSize(entry.TextWidth, entry.TextHeight));
        entry.Layer = NewLayer(bitmap, 0);
        entry.Layer->SetLocation(QRectF(entry.TextLeft, entry.TextTop, bitmap.width(), bitmap.height()));
        entry.Layer->SetMasterAlpha(entry.TextAlpha);
    } else {
        if (entry.ImageFile.isEmpty()) return true;
        const QImage image = LoadImage24(entry.ImageFile, error);
        // An unreadable image returns false with the error from LoadImage24, and Restore then
        // removes the entry.
        if (image.isNull()) return false;
        entry.Layer = NewLayer(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), 1);
        // A stored size of zero or less falls back to the file's own size.
        const double w = entry.ImageWidth > 0 ? entry.ImageWidth : image.width();
        const double h = entry.ImageHeight > 0 ? entry.ImageHeight : image.height();
        entry.Layer->SetLocation(QRectF(entry.ImageLeft, entry.ImageTop, w, h));
        entry.Layer->SetMasterAlpha(entry.ImageAlpha);
    }
    // Each restored layer is selected in turn, so the last one built stays selected.
    SelectLayer(entry.Layer);
    return true;
}

void TfrmWaterMark::WriteBack()
{
    // Afresh, so that an item never keeps fields of the kind a record at its
    // place had before.
    record_.WaterMarks = Items->ToRecords();
}
