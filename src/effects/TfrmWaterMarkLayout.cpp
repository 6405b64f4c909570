/*
 * Builds the modal watermark dialog and connects each control to a handler of the dialog defined
 * elsewhere. The left side holds two scrollable tabs: one for the item list with its position,
 * transparency, time range and font controls, and one for picture adjustments. The right side
 * holds a source preview with play controls, and Help, Ok and Cancel sit below. The item model
 * created while building the first page is shared by the list view and, through the feed's ranges,
 * by the decoding thread. The player's callbacks send file opening, position, state and per-frame
 * hook calls back into the dialog, and the destructor detaches the hook before closing playback.
 */
#include "effects/TfrmWaterMark.h"

#include "effects/WaterMarkHelpers.h"
#include "effects/WmGraphics.h"
#include "effects/WmItemDelegate.h"
#include "effects/WmItemListModel.h"
#include "effects/WmLayerView.h"
#include "media/player/TFFPlayer.h"
#include "shell/WindowGeometry.h"
#include "tools/Tracker2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The window's layout and the wiring of its controls to their handlers.

namespace {

// A combo box of named colours in the order ColorBoxColors gives them: each entry shows a 14 by 14
// swatch and keeps its QColor as item data, so handlers can read the colour back without parsing
// the name.
QComboBox* MakeColorBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    for (const auto& [name, color] : ColorBoxColors()) {
        QPixmap swatch(14, 14);
        swatch.fill(color);
        box->addItem(QIcon(swatch), name, color);
    }
    return box;
}

QSlider* MakeSlider(QWidget* parent, int low, int high)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(low, high);
    return slider;
}

// A read-only box that shows a value driven by another control; 46 pixels wide unless a width is
// given, as for the 70-pixel time boxes.
QLineEdit* MakeReadOnlyBox(QWidget* parent, int width = 46)
{
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFixedWidth(width);
    return box;
}

// An 18 by 11 arrow button, small enough that an up and a down arrow stack beside one text box.
QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setFixedSize(18, 11);
    return button;
}

} // namespace

// The dialog is modal and is not deleted on close, so the owner keeps it and reads it after it is
// hidden. Both pages must be built before anything below uses Items or the page widgets, because
// Items is only created inside BuildWatermarkPage.
TfrmWaterMark::TfrmWaterMark(QWidget* owner, TlvFilesRecord& record, Dialogs& dialogs)
    : QDialog(owner), record_(record), dialogs_(dialogs)
{
    setWindowTitle(QStringLiteral("Water Mark"));
    setObjectName(QStringLiteral("frmWaterMark"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setModal(true);

    suiPageControl1 = new QTabWidget(this);
    // The pages are created without a parent; the QScrollArea that each one is put into below
    // takes ownership of it.
    suiTabSheet1 = new QWidget;
    suiTabSheet3 = new QWidget;
    BuildWatermarkPage();
    BuildEffectPage();
    // On a short screen the pages scroll rather than push the buttons off it;
    // the pages then grow by the scroll bar's width so that none of their
    // controls is cut at the right.
    constexpr int kPagesWidth = 308;
    // Each page goes into its own scroll area, and horizontal scrolling is turned off, so only
    // height can overflow.
    for (auto [page, caption] : {std::pair{suiTabSheet1, QStringLiteral("Watermark")},
                                 std::pair{suiTabSheet3, QStringLiteral("Effect")}}) {
        auto* scroller = new QScrollArea;
        scroller->setWidget(page);
        scroller->setWidgetResizable(true);
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        suiPageControl1->addTab(scroller, caption);
        QScrollBar* bar = scroller->verticalScrollBar();
        // rangeChanged reports a positive maximum only when the page is taller than its viewport.
        // The tab widget then widens by the bar's width, for example 308 plus a 15-pixel bar gives
        // 323, so the bar covers no control.
        connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
            if (maximum > 0) suiPageControl1->setFixedWidth(kPagesWidth + bar->sizeHint().width());
        });
    }
    // Starts at the page width with no scroll bar; the lambdas above widen it later.
    suiPageControl1->setFixedWidth(kPagesWidth);

    auto* previewGroup = new QGroupBox(QStringLiteral("Source Preview"), this);
    BuildPreview(previewGroup);

    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    // Ok is the dialog's default button, so Enter presses it unless a focused control takes the
    // key first; the item editor's event filter does exactly that.
    btnOk->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(suiPageControl1);
    // Only the preview group takes extra width, because the tab widget has a fixed width.
    top->addWidget(previewGroup, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnHelp);
    bottom->addStretch(1);
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    top->setSpacing(4);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    // Parented to the dialog, so it lives exactly as long as the window; it is given the key and
    // 786 by 605 as the size to use.
    new WindowGeometryKeeper(this, QStringLiteral("waterMarkWindow"), QSize(786, 605));

    connect(suiPageControl1, &QTabWidget::currentChanged, this, &TfrmWaterMark::suiPageControl1Change);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmWaterMark::btnHelpClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmWaterMark::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmWaterMark::btnCancelClick);

    // The player is a child of the dialog. The lambdas capture this, so the destructor must clear
    // them while the dialog is still whole.
    FFPlayer = new TFFPlayer(this);
    FFPlayer->OnFileOpen = [this](int64_t d, int w, int h, int& sw, int& sh) { FFPlayerFileOpen(d, w, h, sw, sh); };
    FFPlayer->OnPosition = [this](int64_t pts) { FFPlayerPosition(pts); };
    // The state is passed on as a plain int.
    FFPlayer->OnState = [this](TPlayState state) { FFPlayerState(int(state)); };
    FFPlayer->SetOnHook([this](Bitmap24& bitmap, int64_t pts) { FFPlayerHook(bitmap, pts); });

    // The decoding thread sees the items' ranges through the feed only.
    connect(Items, &WmItemListModel::rangesChanged, this, [this] { feed_.SetRanges(Items->Ranges()); });
    // Every row in the changed span is reported, although the model's own setData only ever
    // changes one row at a time.
    connect(Items, &WmItemListModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                for (int row = first.row(); row <= last.row(); ++row) ItemTextChanged(row);
            });
}

// Runs before the child widgets and members are destroyed. The hook is switched off and its
// callback cleared first, so no frame can call FFPlayerHook on a half-destroyed dialog, and only
// then is playback closed.
TfrmWaterMark::~TfrmWaterMark()
{
    FFPlayer->SetHook(false);
    FFPlayer->SetOnHook(nullptr); // waits for a hook call in progress
    FFPlayer->ClosePlayback(true);
}

void TfrmWaterMark::BuildWatermarkPage()
{
    QWidget* page = suiTabSheet1;
    btnAddText = new QPushButton(QStringLiteral("Add Text"), page);
    btnAddImage = new QPushButton(QStringLiteral("Add Image"), page);
    btnDelete = new QPushButton(QStringLiteral("Delete"), page);
    btnUp = new QPushButton(QStringLiteral("Up"), page);
    btnDown = new QPushButton(QStringLiteral("Down"), page);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    // autoDefault is off so that a focused list button never takes over Enter from Ok. Up and Down
    // get stretch 0 and keep their natural width, while the other three share the rest of the row.
    for (QPushButton* b : {btnAddText, btnAddImage, btnDelete, btnUp, btnDown}) {
        b->setAutoDefault(false);
        b->setStyleSheet(QStringLiteral("padding: 3px 2px;"));
        buttons->addWidget(b, b == btnUp || b == btnDown ? 0 : 1);
    }

    // The model is owned by the dialog rather than the page, and the constructor connects to it
    // after this method returns.
    Items = new WmItemListModel(this);
    lsbox = new WmItemListView(page);
    lsbox->setObjectName(QStringLiteral("lsbox"));
    lsbox->setItemDelegate(new WmItemDelegate(lsbox));
    lsbox->setModel(Items);
    // Room for exactly three rows of the delegate's fixed 24-pixel height, plus 4 pixels; longer
    // lists scroll.
    lsbox->setFixedHeight(24 * 3 + 4);

    trcTextHoriz = MakeSlider(page, 0, 100);
    trcTextVert = MakeSlider(page, 0, 100);
    // Transparency spans 0 to 255, the same range as the hidden LayerOpacity bar.
    trcTextTran = MakeSlider(page, 0, 255);
    edtTextHoriz = MakeReadOnlyBox(page);
    edtTextVert = MakeReadOnlyBox(page);
    edtTextTran = MakeReadOnlyBox(page);
    LayerOpacity = new QProgressBar(page);
    LayerOpacity->setRange(0, 255);
    LayerOpacity->hide();
    // The position sliders start disabled.
    trcTextHoriz->setEnabled(false);
    trcTextVert->setEnabled(false);

    // The time range bar has two thumbs and a maximum of 20. Its changes arrive through the
    // OnChange callback set below, not through a Qt signal.
    trcRange = new TTrackBar2(page);
    trcRange->SetSecondThumb(true);
    trcRange->SetMax(20);
    trcRange->SetThumbSize(12);
    trcRange->SetTickInterval(0);
    trcRange->setFixedHeight(22);
    trcRange->resize(280, 24);
    edtStart = MakeReadOnlyBox(page, 70);
    edtEnd = MakeReadOnlyBox(page, 70);
    btnStartUp1 = MakeArrow(page, Qt::UpArrow);
    btnStartUpStartDown = MakeArrow(page, Qt::DownArrow);
    btnStartUpEndUp = MakeArrow(page, Qt::UpArrow);
    btnStartUpEndDown = MakeArrow(page, Qt::DownArrow);

    auto* background = new QGroupBox(QStringLiteral("Font background color"), page);
    rb1 = new QRadioButton(QStringLiteral("Background color"), background);
    rb2 = new QRadioButton(QStringLiteral("Transparent"), background);
    suiColorBoxbackground = MakeColorBox(background);
    auto* bg = new QGridLayout(background);
    bg->setContentsMargins(6, 2, 6, 4);
    bg->setVerticalSpacing(2);
    bg->addWidget(rb1, 0, 0);
    bg->addWidget(suiColorBoxbackground, 0, 1);
    bg->addWidget(rb2, 1, 0);

    suiColorBoxcmb = MakeColorBox(page);
    suiFontCmb = new QFontComboBox(page);
    suiFontSizeCmb = new QComboBox(page);
    ckBold = new QCheckBox(QStringLiteral("Bold"), page);
    ckItalic = new QCheckBox(QStringLiteral("Italic"), page);
    ckUnderline = new QCheckBox(QStringLiteral("Underline"), page);
    ckStrikeout = new QCheckBox(QStringLiteral("Strikeout"), page);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(0);
    int row = 0;
    // The lambda captures row by reference, so each call uses two grid rows: the caption spans
    // both columns on the first, and the slider and its box share the second. The three calls fill
    // rows 0 to 5.
    const auto addSlider = [&](const QString& caption, QSlider* slider, QLineEdit* box) {
        grid->addWidget(new QLabel(caption, page), row++, 0, 1, 2);
        grid->addWidget(slider, row, 0);
        box->setFixedHeight(20);
        grid->addWidget(box, row++, 1);
    };
    addSlider(QStringLiteral("Horizontal Position:"), trcTextHoriz, edtTextHoriz);
    addSlider(QStringLiteral("Vertical Position:"), trcTextVert, edtTextVert);
    addSlider(QStringLiteral("Transparency:"), trcTextTran, edtTextTran);

    auto* period = new QLabel(QStringLiteral("Set the period of time when a watermark will be \nshow in the video"), page);

    // Every caption is fixed at 70 pixels so the start and end boxes line up. The up and down
    // arrows stack with no gap to the right of the box.
    const auto timeRow = [&](const QString& caption, QLineEdit* box, QToolButton* up, QToolButton* down) {
        auto* h = new QHBoxLayout;
        auto* label = new QLabel(caption, page);
        label->setFixedWidth(70);
        h->addWidget(label);
        h->addWidget(box);
        auto* arrows = new QVBoxLayout;
        arrows->setSpacing(0);
        arrows->addWidget(up);
        arrows->addWidget(down);
        h->addLayout(arrows);
        h->addStretch(1);
        return h;
    };

    auto* font = new QGridLayout;
    font->setVerticalSpacing(1);
    font->addWidget(new QLabel(QStringLiteral("Font Color:"), page), 0, 0);
    font->addWidget(suiColorBoxcmb, 0, 1);
    font->addWidget(new QLabel(QStringLiteral("Font:"), page), 1, 0);
    font->addWidget(suiFontCmb, 1, 1);
    font->addWidget(new QLabel(QStringLiteral("Font Size:"), page), 2, 0);
    font->addWidget(suiFontSizeCmb, 2, 1, Qt::AlignLeft);
    font->addWidget(new QLabel(QStringLiteral("Font Style:"), page), 3, 0);
    auto* styles = new QHBoxLayout;
    styles->setSpacing(2);
    for (QCheckBox* box : {ckBold, ckItalic, ckUnderline, ckStrikeout}) styles->addWidget(box);
    font->addLayout(styles, 4, 0, 1, 2);
    suiFontCmb->setMaximumWidth(200);
    suiFontSizeCmb->setMinimumWidth(64);

    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(2);
    v->addLayout(buttons);
    v->addWidget(lsbox);
    v->addLayout(grid);
    v->addWidget(period);
    v->addWidget(trcRange);
    v->addLayout(timeRow(QStringLiteral("Start time:"), edtStart, btnStartUp1, btnStartUpStartDown));
    v->addLayout(timeRow(QStringLiteral("End Time:"), edtEnd, btnStartUpEndUp, btnStartUpEndDown));
    v->addWidget(background);
    v->addLayout(font);
    v->addStretch(1);

    connect(btnAddText, &QPushButton::clicked, this, &TfrmWaterMark::btnAddTextClick);
    connect(btnAddImage, &QPushButton::clicked, this, &TfrmWaterMark::btnAddImageClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmWaterMark::btnDeleteClick);
    connect(btnUp, &QPushButton::clicked, this, &TfrmWaterMark::btnUpClick);
    connect(btnDown, &QPushButton::clicked, this, &TfrmWaterMark::btnDownClick);
    connect(lsbox, &WmItemListView::rowClicked, this, [this] { lsboxClick(); });
    connect(lsbox, &WmItemListView::rowDoubleClicked, this, [this] { lsboxDblClick(); });
    connect(trcTextHoriz, &QSlider::valueChanged, this, &TfrmWaterMark::trcTextHorizChange);
    connect(trcTextVert, &QSlider::valueChanged, this, &TfrmWaterMark::trcTextVertChange);
    connect(trcTextTran, &QSlider::valueChanged, this, &TfrmWaterMark::trcTextTranChange);
    // The trackbar pointer passed in is ignored; trcRangeChange reads the bar itself.
    trcRange->OnChange = [this](TTrackBar2*) { trcRangeChange(); };
    connect(btnStartUp1, &QToolButton::clicked, this, &TfrmWaterMark::btnStartUp1Click);
    connect(btnStartUpStartDown, &QToolButton::clicked, this, &TfrmWaterMark::btnStartUpStartDownClick);
    connect(btnStartUpEndUp, &QToolButton::clicked, this, &TfrmWaterMark::btnStartUpEndUpClick);
    connect(btnStartUpEndDown, &QToolButton::clicked, this, &TfrmWaterMark::btnStartUpEndDownClick);
    connect(suiFontCmb, &QFontComboBox::currentFontChanged, this, &TfrmWaterMark::suiFontCmbChange);
    connect(suiFontSizeCmb, &QComboBox::currentIndexChanged, this, &TfrmWaterMark::suiFontSizeCmbChange);
    connect(suiColorBoxcmb, &QComboBox::currentIndexChanged, this, &TfrmWaterMark::suiColorBoxcmbChange);
    connect(suiColorBoxbackground, &QComboBox::currentIndexChanged, this, &TfrmWaterMark::suiColorBoxbackgroundChange);
    // Each box is paired with its FontStyleBits value.
    const std::pair<QCheckBox*, int> styleBoxes[] = {
        {ckBold, kFontBold}, {ckItalic, kFontItalic}, {ckUnderline, kFontUnderline}, {ckStrikeout, kFontStrikeout}};
    for (auto [box, member] : styleBoxes)
        connect(box, &QCheckBox::toggled, this, [this, member = member](bool on) { StyleBoxClick(member, on); });
    // Both radio buttons share a parent and so exclude each other. Switching emits toggled(false)
    // on one and toggled(true) on the other, and filtering on true runs only the handler of the
    // button just chosen, once.
    connect(rb1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) rb1Click();
    });
    connect(rb2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) rb2Click();
    });
}

void TfrmWaterMark::BuildEffectPage()
{
    QWidget* page = suiTabSheet3;
    auto* grid = new QGridLayout;
    // slider and spin are references to the member pointers, so the widgets created here are
    // stored straight into the dialog's fields.
    const auto addRow = [&](int row, const QString& caption, QSlider*& slider, QSpinBox*& spin, int low, int high) {
        slider = MakeSlider(page, low, high);
        spin = new QSpinBox(page);
        spin->setRange(low, high);
        spin->setSingleStep(1);
        grid->addWidget(new QLabel(caption, page), row * 2, 0, 1, 2);
        grid->addWidget(slider, row * 2 + 1, 0);
        grid->addWidget(spin, row * 2 + 1, 1);
        // Slider and spin box follow each other. The loop stops because setValue emits
        // valueChanged only when the value really changes: moving the slider to 300 sets the spin
        // box to 300, whose signal sets the slider to 300 again, which emits nothing. Each
        // connection uses the receiving widget as context.
        connect(slider, &QSlider::valueChanged, spin, [spin](int value) { spin->setValue(value); });
        connect(spin, &QSpinBox::valueChanged, slider, [slider](int value) { slider->setValue(value); });
    };
    addRow(0, QStringLiteral("Brightness:"), trcBrightness, spedtBrightness, 0, 512);
    addRow(1, QStringLiteral("Contrast:"), trcContrast, spedtContrast, -100, 100);
    addRow(2, QStringLiteral("Saturation:"), trcSaturation, spedtSaturation, 0, 512);
    addRow(3, QStringLiteral("Exposure:"), trcExposure, spedtExposure, -255, 512);
    addRow(4, QStringLiteral("Auto adjust:"), trcAutoadjust, spedtAutoadjust, 0, 10);
    // addRow(4) put its caption at grid row 4 * 2 = 8, column 0, so that label is hidden together
    // with the Auto adjust slider and spin box.
    for (QWidget* hidden : {static_cast<QWidget*>(trcAutoadjust), static_cast<QWidget*>(spedtAutoadjust),
                            grid->itemAtPosition(8, 0)->widget()})
        hidden->hide();
    // Only the sliders are connected. A value typed into a spin box still arrives here, through
    // the slider it sets.
    for (QSlider* s : {trcBrightness, trcContrast, trcSaturation, trcExposure})
        connect(s, &QSlider::valueChanged, this, &TfrmWaterMark::EffectSliderChange);

    btnReset = new QPushButton(QStringLiteral("Reset"), page);
    btnReset->setAutoDefault(false);
    chkProcessText = new QCheckBox(QStringLiteral("Process  Added Text"), page);
    chkProcessImage = new QCheckBox(QStringLiteral("Process  Added Image"), page);
    rbAudioadjust = new QRadioButton(QStringLiteral("Audio adjust"), page);
    chkProcessText->hide();
    chkProcessImage->hide();
    rbAudioadjust->hide();
    connect(btnReset, &QPushButton::clicked, this, &TfrmWaterMark::btnResetClick);

    auto* v = new QVBoxLayout(page);
    v->addLayout(grid);
    v->addWidget(btnReset, 0, Qt::AlignLeft);
    v->addStretch(1);
}

// Builds the preview group: a stage that stacks a black panel and the layer view in one cell, two
// time labels, and play, pause and a seek slider.
void TfrmWaterMark::BuildPreview(QWidget* group)
{
    // The view and the player's panel lie on each other and grow with the window.
    auto* stage = new QWidget(group);
    // The minimum of 220 by 165 keeps a 4:3 area.
    stage->setMinimumSize(220, 165);
    stage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* stack = new QGridLayout(stage);
    stack->setContentsMargins(0, 0, 0, 0);
    imgPreview = new QWidget(stage);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    imgPreview->setAutoFillBackground(true);
    QPalette black = imgPreview->palette();
    black.setColor(QPalette::Window, Qt::black);
    imgPreview->setPalette(black);
    imgPreview->hide();
    ImgView = new WmLayerView(stage);
    ImgView->setObjectName(QStringLiteral("ImgView"));
    // Both widgets occupy cell (0, 0). ImgView was created later, so it is above imgPreview, which
    // starts hidden.
    stack->addWidget(imgPreview, 0, 0);
    stack->addWidget(ImgView, 0, 0);
    connect(ImgView, &WmLayerView::emptyClicked, this, &TfrmWaterMark::ImgViewEmptyClick);
    connect(ImgView, &WmLayerView::layerClicked, this, &TfrmWaterMark::ImgViewLayerClick);
    connect(ImgView, &WmLayerView::mouseMovedOver, this, &TfrmWaterMark::ImgViewMouseMove);

    lblPTS = new QLabel(QStringLiteral("Play Time"), group);
    lblLength = new QLabel(QStringLiteral("Length"), group);
    btnPlay = new QToolButton(group);
    btnPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    btnPlay->setToolTip(QStringLiteral("play"));
    btnPause = new QToolButton(group);
    btnPause->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
    btnPause->setToolTip(QStringLiteral("pause"));
    trcPreview = new QSlider(Qt::Horizontal, group);
    trcPreview->setObjectName(QStringLiteral("trcPreview"));
    trcPreview->setTickPosition(QSlider::NoTicks);
    // The dialog's eventFilter sees the preview slider's events before the slider does.
    trcPreview->installEventFilter(this);

    auto* controls = new QHBoxLayout;
    controls->addWidget(btnPlay);
    controls->addWidget(btnPause);
    controls->addWidget(trcPreview, 1);
    auto* labels = new QHBoxLayout;
    labels->addWidget(lblPTS);
    labels->addStretch(1);
    labels->addWidget(lblLength);
    auto* v = new QVBoxLayout(group);
    v->setContentsMargins(6, 6, 6, 6);
    v->addWidget(stage, 1);
    v->addLayout(labels);
    v->addLayout(controls);

    connect(btnPlay, &QToolButton::clicked, this, &TfrmWaterMark::playClick);
    connect(btnPause, &QToolButton::clicked, this, &TfrmWaterMark::pauseClick);
}
