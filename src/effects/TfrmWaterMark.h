#pragma once

#include "effects/TWmItemRec.h"
#include "effects/WmPreviewFeed.h"
#include "media/Bitmap24.h"

#include <QDialog>
#include <QImage>

class Dialogs;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;
class TFFPlayer;
class TTrackBar2;
class WmLayer;
class WmItemListModel;
class WmItemListView;
class WmLayerView;
struct TlvFilesRecord;

// The watermark and effect window of one source file: text and image items
// placed over a live preview, their opacity and time range, and the picture
// effects. OK writes the items and effects into the file's record; Cancel and
// closing write nothing. The items live in an item list model, the list draws
// and edits them through its delegate, and the player's decoding thread meets
// the window only in the preview feed; the window wires controls to these.
class TfrmWaterMark : public QDialog {
    Q_OBJECT
public:
    TfrmWaterMark(QWidget* owner, TlvFilesRecord& record, Dialogs& dialogs);
    ~TfrmWaterMark() override;

    // Watermark page.
    void btnAddTextClick();
    void btnAddImageClick();
    void btnDeleteClick();
    void btnUpClick();
    void btnDownClick();
    void lsboxClick();
    void lsboxDblClick();
    // A row's text changed in the in-place editor: the picture follows.
    void ItemTextChanged(int row);
    void edt1Exit();
    void trcTextHorizChange();
    void trcTextVertChange();
    void trcTextTranChange();
    void trcRangeChange();
    void btnStartUp1Click();
    void btnStartUpStartDownClick();
    void btnStartUpEndUpClick();
    void btnStartUpEndDownClick();
    void suiFontCmbChange();
    void suiFontSizeCmbChange();
    void suiColorBoxcmbChange();
    void suiColorBoxbackgroundChange();
    void StyleBoxClick(int member, bool checked);
    void rb1Click();
    void rb2Click();
    void ImgViewEmptyClick();
    void ImgViewLayerClick(WmLayer* layer);
    void ImgViewMouseMove();
    // Effect page.
    void EffectSliderChange();
    void btnResetClick();
    // Window.
    void suiPageControl1Change(int page);
    void playClick();
    void pauseClick();
    void trcPreviewRelease();
    void btnHelpClick();
    void btnOkClick();
    void btnCancelClick();

    // The item model.
    void SelectLayer(WmLayer* layer);
    void DeleteSelectedLayer();
    void AddText();
    void RebuildTextLayer(const QString& text, const QString& fontName, int style, const QColor& color,
                          const QColor& boxColor, int size);
    // The list entry (and its item) of row i.
    TWmItemRec* Entry(int row) const;
    int EntryCount() const;
    int EntryOfLayer(const WmLayer* layer) const;
    // The in-place text editor while it is open.
    QLineEdit* Editor() const;

    // Player events.
    void FFPlayerFileOpen(int64_t ADuration, int AFrameWidth, int AFrameHeight, int& AScreenWidth, int& AScreenHeight);
    // Decoding thread.
    void FFPlayerHook(Bitmap24& ABitmap, int64_t APTS);
    void FFPlayerPosition(int64_t APTS);
    void FFPlayerState(int AState);

    // The latest frame delivered, before any drawing (copied).
    Bitmap24 FrameBitmapCopy() const;
    bool HasFrameBitmap() const;

    // Controls.
    QTabWidget* suiPageControl1;
    QWidget* suiTabSheet1;
    QWidget* suiTabSheet3;
    QPushButton* btnAddText;
    QPushButton* btnAddImage;
    QPushButton* btnDelete;
    QPushButton* btnUp;
    QPushButton* btnDown;
    WmItemListView* lsbox;
    WmItemListModel* Items;
    QSlider* trcTextHoriz;
    QLineEdit* edtTextHoriz;
    QSlider* trcTextVert;
    QLineEdit* edtTextVert;
    QSlider* trcTextTran;
    QLineEdit* edtTextTran;
    // Hidden: the relay between "Transparency" and the selected layer's master alpha.
    QProgressBar* LayerOpacity;
    TTrackBar2* trcRange;
    QLineEdit* edtStart;
    QLineEdit* edtEnd;
    QToolButton* btnStartUp1;
    QToolButton* btnStartUpStartDown;
    QToolButton* btnStartUpEndUp;
    QToolButton* btnStartUpEndDown;
    QRadioButton* rb1;
    QRadioButton* rb2;
    QComboBox* suiColorBoxbackground;
    QComboBox* suiColorBoxcmb;
    QFontComboBox* suiFontCmb;
    QComboBox* suiFontSizeCmb;
    QCheckBox* ckBold;
    QCheckBox* ckItalic;
    QCheckBox* ckUnderline;
    QCheckBox* ckStrikeout;
    QSlider* trcBrightness;
    QSpinBox* spedtBrightness;
    QSlider* trcContrast;
    QSpinBox* spedtContrast;
    QSlider* trcSaturation;
    QSpinBox* spedtSaturation;
    QSlider* trcExposure;
    QSpinBox* spedtExposure;
    QSlider* trcAutoadjust;
    QSpinBox* spedtAutoadjust;
    QPushButton* btnReset;
    QCheckBox* chkProcessText;
    QCheckBox* chkProcessImage;
    QRadioButton* rbAudioadjust;
    WmLayerView* ImgView;
    QWidget* imgPreview;
    QLabel* lblPTS;
    QLabel* lblLength;
    QToolButton* btnPlay;
    QToolButton* btnPause;
    QSlider* trcPreview;
    QPushButton* btnHelp;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    TFFPlayer* FFPlayer;

    int64_t Duration = 0;

signals:
    // A frame from the player is on the view, its items shown or hidden for its time.
    void previewFramePresented(qint64 pts);

protected:
    void showEvent(QShowEvent* event) override;
    // OK, Cancel and closing by any means end here: the player stops and
    // the items of this showing are dropped.
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void BuildWatermarkPage();
    void BuildEffectPage();
    void BuildPreview(QWidget* parent);
    void ApplyPresented();
    void RenderStill();
    void LoadEntryControls(int row);
    void SetRangeOfRow(int row);
    void ShowRange(const TWmItemRec& entry);
    void WriteBack();
    void Restore();
    // The picture of a restored item; false when its file cannot be read.
    bool RestoreLayer(TWmItemRec& entry, QString* error);
    void CloseWindow(bool resumeFirst);
    void EnableItemControls(bool on);
    // Adds a new item, shown for the whole file, and selects it; returns its row.
    int AppendEntry(TWmItemRec entry);
    void PlaceAtViewCentre(WmLayer* layer, QSizeF size);
    QImage TextBitmap(const QString& text, const QFont& font, const QColor& color, bool opaque, const QColor& box,
                      QSize size = {}) const;
    WmLayer* NewLayer(const QImage& bitmap, int tag, int index = -1);
    QColor BoxColor(const QComboBox* box) const;
    void SetBoxColor(QComboBox* box, const QColor& color);
    QFont CurrentFont(int style) const;
    int CurrentFontSize() const;

    TlvFilesRecord& record_;
    Dialogs& dialogs_;
    bool shown_ = false;
    bool closed_ = false;
    bool loadingControls_ = false;
    WmPreviewFeed feed_;
};
