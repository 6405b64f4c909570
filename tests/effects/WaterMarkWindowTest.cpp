// The watermark window on a generated clip: adding, placing, re-rendering,
// editing, ordering and deleting items, OK and reopening, pictures that
// cannot be read, and the main window's entry.
#include "effects/FrameEffects.h"
#include "effects/MainWindowWaterMark.h"
#include "effects/TfrmWaterMark.h"
#include "effects/WmItemListModel.h"
#include "effects/WmItemDelegate.h"
#include "effects/WmGraphics.h"
#include "effects/WmLayerView.h"
#include "media/player/TFFPlayer.h"
#include "shell/SourceFileList.h"
#include "shell/TfrmMain.h"
#include "shell/TlvFilesRecord.h"
#include "shell/WindowGeometry.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"
#include "tools/Tracker2.h"
#include "WaterMarkTestSupport.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Tests the watermark window item by item. Each test opens the window on a record of a generated
// clip with OpenOn, adds or restores text and picture items, and works the list, sliders, editor
// and view. It then checks the layers the view shows and what btnOkClick writes into the record's
// WaterMarks. Placed captures an entry's text, layer location and alpha, so a window can be
// compared with the stored record through ASSERT_ITEMS or with a reopened window. Entry(row) gives
// each item, and its Layer is null for an item without a picture, such as a blank text.
struct Placed {
    // The entry's text as the item list reports it.
    QString text;
    // The layer's rectangle in scene coordinates, which the window keeps in frame pixels; empty
    // when the entry has no layer.
    QRectF location;
    // The layer's master alpha, or -1 when the entry has no layer.
    int alpha;
};

// Snapshots every entry in row order, and gives entries without a layer an empty rectangle and
// alpha -1 instead of touching the null layer.
std::vector<Placed> ItemsOf(const TfrmWaterMark& window)
{
    std::vector<Placed> items;
    for (int row = 0; row < window.EntryCount(); ++row) {
        const TWmItemRec* entry = window.Entry(row);
        items.push_back({window.Items->Text(row), entry->Layer ? entry->Layer->Location() : QRectF(),
                         entry->Layer ? entry->Layer->MasterAlpha() : -1});
    }
    return items;
}

} // namespace

class WaterMarkWindowTest : public QObject {
    Q_OBJECT

private slots:
    void previewGrowsWithTheWindowAndKeepsSourcePixels()
    {
        TestEnvironment env;
        TlvFilesRecord record;
        record.SourceFile = ClipPath("flv1_mp3.flv");
        auto window = OpenOn(record, env.dialogs);
        QTRY_VERIFY_WITH_TIMEOUT(window->ImgView->FrameImage().size() == QSize(320, 240), 5000);
        AddTextItem(*window, QStringLiteral("here"), 40, 30, 200);
        const QRectF placed = window->Entry(0)->Layer->Location();
        // Sizes taken before the resize, so growth can be measured against them.
        const QSize before = window->ImgView->size();
        // A 4:3 frame drawn into the view: as wide as it is tall times 4/3.
        const auto shownFrame = [&] { return window->ImgView->mapFromScene(QRectF(0, 0, 320, 240)).boundingRect(); };
        const QRect small = shownFrame();

        window->resize(1200, 900);
        // The view must grow by more than 200 pixels each way, and the frame drawn in it by more
        // than 150 across.
        QTRY_VERIFY(window->ImgView->width() > before.width() + 200 && window->ImgView->height() > before.height() + 200);
        QTRY_VERIFY(shownFrame().width() > small.width() + 150);
        const QRect large = shownFrame();
        // Keeps the 4:3 shape within 8 units: 640 by 480, for example, gives 1920 on both sides.
        QVERIFY2(std::abs(large.width() * 3 - large.height() * 4) <= 8,
                 qPrintable(QString("%1x%2").arg(large.width()).arg(large.height())));
        // Resizing changes only the drawing scale, so the item keeps its frame coordinates and the
        // horizontal slider still spans the 320-pixel frame width.
        QCOMPARE(window->Entry(0)->Layer->Location(), placed);
        QCOMPARE(window->trcTextHoriz->maximum(), 320);
    }

    void aShortWindowScrollsItsPageAndCutsNoControl()
    {
        TestEnvironment env;
        TlvFilesRecord record;
        record.SourceFile = ClipPath("flv1_mp3.flv");
        auto window = OpenOn(record, env.dialogs);
        // A height of 420 is too short for the first page, so its scroll area must show a vertical
        // scroll bar.
        window->resize(window->width(), 420);
        auto* scroller = qobject_cast<QScrollArea*>(window->suiPageControl1->currentWidget());
        QVERIFY(scroller);
        QTRY_VERIFY(scroller->verticalScrollBar()->maximum() > 0 && scroller->verticalScrollBar()->isVisible());
        // Every control of the page lies within what the scroller shows across.
        const auto rightmost = [&] {
            int right = 0;
            for (const QWidget* child : window->suiTabSheet1->findChildren<QWidget*>())
                if (child->isVisible())
                    right = std::max(right, child->mapTo(window->suiTabSheet1, QPoint(child->width(), 0)).x());
            return right;
        };
        QTRY_VERIFY2(rightmost() <= scroller->viewport()->width(),
                     qPrintable(QString("%1 > %2").arg(rightmost()).arg(scroller->viewport()->width())));
    }

    void opensOnTheFileWithItsDefaults()
    {
        TestEnvironment env;
        TlvFilesRecord record;
        record.SourceFile = ClipPath("flv1_mp3.flv");
        auto window = OpenOn(record, env.dialogs);
        // Its designed size where the screen has room, and never taller than the screen.
        const QRect room = window->screen()->availableGeometry();
        // StartingSize takes the designed 786 by 605 and the screen's available size; Help, OK and
        // Cancel must then lie fully on the screen.
        QCOMPARE(window->size(), StartingSize(QSize(786, 605), room.size()));
        for (QWidget* button : {window->btnHelp, window->btnOk, window->btnCancel})
            QVERIFY(room.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
        // The title is a fixed prefix ending in two spaces, followed by the full source path.
        QCOMPARE(window->windowTitle(), QStringLiteral("Water Mark  ") + record.SourceFile);
        // The place sliders span the frame's 320 by 240 pixels, and the time range spans the
        // clip's 3 seconds, with its upper position at the end.
        QCOMPARE(window->trcTextHoriz->maximum(), 320);
        QCOMPARE(window->trcTextVert->maximum(), 240);
        QCOMPARE(window->trcRange->Max(), 3);
        QCOMPARE(window->trcRange->PositionU(), 3);
        // The window starts playing when it opens, so Play is off and Pause is on.
        QVERIFY(!window->btnPlay->isEnabled());
        QVERIFY(window->btnPause->isEnabled());
        // Defaults for a new text item: size 26, blue text on a green box, transparency 125 and
        // the opaque-box choice rb1.
        QCOMPARE(window->suiFontSizeCmb->currentText(), QStringLiteral("26"));
        QCOMPARE(window->suiColorBoxcmb->currentText(), QStringLiteral("clBlue"));
        QCOMPARE(window->suiColorBoxbackground->currentText(), QStringLiteral("clGreen"));
        QCOMPARE(window->trcTextTran->value(), 125);
        QVERIFY(window->rb1->isChecked());
        // Help opens exactly one page, which the environment records instead of showing.
        window->btnHelpClick();
        QCOMPARE(env.openedPages.size(), 1);
        QVERIFY(env.openedPages[0].endsWith("watermark.html"));
        // Frames reach the view through the hook.
        QTRY_VERIFY_WITH_TIMEOUT(window->HasFrameBitmap(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(window->ImgView->FrameImage().size() == QSize(320, 240), 5000);
    }

    void itemsSurviveOkAndReopen()
    {
        TestEnvironment env;
        TlvFilesRecord record;
        record.SourceFile = ClipPath("flv1_mp3.flv");
        std::vector<Placed> before;
        {
            auto window = OpenOn(record, env.dialogs);
            // Three items with distinct places and alphas, so any swap between them shows up in
            // the comparisons after OK.
            AddTextItem(*window, "First", 10, 20, 200);
            AddTextItem(*window, "Second", 40, 60, 90);
            AddTextItem(*window, "Third", 80, 100, 255);
            QCOMPARE(window->EntryCount(), 3);

            // A bigger font keeps the top-left corner and re-applies the slider.
            window->lsbox->SetCurrentRow(1);
            window->lsboxClick();
            const QRectF small = window->Entry(1)->Layer->Location();
            // A larger size widens the picture while its top-left corner stays put; switching to
            // italic leaves the corner in place too.
            window->suiFontSizeCmb->setCurrentText("40");
            const QRectF big = window->Entry(1)->Layer->Location();
            QCOMPARE(big.topLeft(), small.topLeft());
            QVERIFY(big.width() > small.width());
            window->ckItalic->setChecked(true);
            QVERIFY(window->Entry(1)->Font.italic());
            QCOMPARE(window->Entry(1)->Layer->Location().topLeft(), small.topLeft());

            // "Second" up to the top, then "First" down to the bottom.
            window->btnUpClick();
            QCOMPARE(window->Items->Text(0), QStringLiteral("Second"));
            QCOMPARE(window->lsbox->CurrentRow(), 0);
            window->btnUpClick(); // already first: nothing changes
            QCOMPARE(window->Items->Text(0), QStringLiteral("Second"));
            window->lsbox->SetCurrentRow(1);
            window->lsboxClick();
            window->btnDownClick();
            window->btnDownClick(); // already last
            QStringList order;
            for (int i = 0; i < 3; ++i) order << window->Items->Text(i);
            QCOMPARE(order, QStringList({"Second", "Third", "First"}));
            // The view stacks the layers in list order.
            for (int i = 0; i < 3; ++i) QCOMPARE(window->ImgView->LayerIndex(window->Entry(i)->Layer), i);

            // The time range of "Third".
            window->lsbox->SetCurrentRow(1);
            window->lsboxClick();
            // The two buttons leave Third with a range from second 1 to second 2, shown as
            // h:mm:ss.
            window->btnStartUp1Click();
            window->btnStartUpEndDownClick();
            QCOMPARE(window->edtStart->text(), QStringLiteral("0:00:01"));
            QCOMPARE(window->edtEnd->text(), QStringLiteral("0:00:02"));

            // Snapshot taken just before OK, while the window still holds its layers.
            before = ItemsOf(*window);
            window->btnOkClick();
        }
        // The record keeps the list order Second, Third, First: index 0 has the size 40 italic
        // font and an opaque box, index 1 the range 1 to 2, and index 2 First's place 10, 20 with
        // alpha 200.
        ASSERT_ITEMS(record, before);
        QCOMPARE(record.WaterMarks[1].StartTime, 1);
        QCOMPARE(record.WaterMarks[1].EndTime, 2);
        QCOMPARE(record.WaterMarks[0].Font.pointSize(), 40);
        QVERIFY(record.WaterMarks[0].Font.italic());
        QVERIFY(record.WaterMarks[0].BackOpaque);
        QCOMPARE(record.WaterMarks[2].TextLeft, 10);
        QCOMPARE(record.WaterMarks[2].TextTop, 20);
        QCOMPARE(record.WaterMarks[2].TextAlpha, 200);

        {
            auto window = OpenOn(record, env.dialogs);
            const std::vector<Placed> again = ItemsOf(*window);
            // The reopened window rebuilds the three layers with the same places and alphas, and
            // selects the last row.
            QCOMPARE(int(again.size()), 3);
            for (size_t i = 0; i < 3; ++i) {
                QCOMPARE(again[i].text, before[i].text);
                QCOMPARE(again[i].location, before[i].location);
                QCOMPARE(again[i].alpha, before[i].alpha);
            }
            QCOMPARE(window->lsbox->CurrentRow(), 2);

            // Delete entry 2 of three: entry 1 is highlighted.
            window->btnDeleteClick();
            QCOMPARE(window->EntryCount(), 2);
            QCOMPARE(window->lsbox->CurrentRow(), 1);
            QVERIFY(!window->ImgView->SelectedLayer());
            // Add one more, then delete entry 0 of three: entry 0 is highlighted.
            AddTextItem(*window, "Fourth", 5, 5, 50);
            window->lsbox->SetCurrentRow(0);
            window->btnDeleteClick();
            QCOMPARE(window->EntryCount(), 2);
            QCOMPARE(window->lsbox->CurrentRow(), 0);
            QCOMPARE(window->Items->Text(0), QStringLiteral("Third"));
            window->btnOkClick();
        }
        // Only the second OK's list reaches the record: Third, then Fourth with its left of 5 and
        // its alpha of 50.
        QCOMPARE(int(record.WaterMarks.size()), 2);
        QCOMPARE(record.WaterMarks[0].Text, QStringLiteral("Third"));
        QCOMPARE(record.WaterMarks[1].Text, QStringLiteral("Fourth"));
        QCOMPARE(record.WaterMarks[1].TextLeft, 5);
        QCOMPARE(record.WaterMarks[1].TextAlpha, 50);
    }

    void transparentBoxAndCancel()
    {
        TestEnvironment env;
        TlvFilesRecord record;
        record.SourceFile = ClipPath("flv1_mp3.flv");
        auto window = OpenOn(record, env.dialogs);
        AddTextItem(*window, "Clear", 30, 30, 255);
        // rb2 gives the text a transparent box, seen as zero alpha at the picture's top-left
        // pixel; rb1 makes the box opaque again.
        window->rb2->setChecked(true);
        const QImage picture = window->Entry(0)->Layer->pixmap().toImage();
        QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
        window->rb1->setChecked(true);
        QCOMPARE(qAlpha(window->Entry(0)->Layer->pixmap().toImage().pixel(0, 0)), 255);
        window->rb2->setChecked(true);
        // Stored with BackOpaque false, because rb2 was the last choice before OK.
        window->btnOkClick();
        QCOMPARE(record.WaterMarks.size(), size_t(1));
        QVERIFY(!record.WaterMarks[0].BackOpaque);

        auto second = OpenOn(record, env.dialogs);
        // Cancel after a delete leaves the record as the earlier OK stored it.
        second->btnDeleteClick();
        second->btnCancelClick();
        QCOMPARE(record.WaterMarks.size(), size_t(1)); // Cancel stores nothing
    }

    void picturesAddedOrRestoredMustLoad()
    {
        TestEnvironment env;
        QTemporaryDir dir;
        TlvFilesRecord record;
        record.SourceFile = ClipPath("flv1_mp3.flv");
        TWmRec blank;
        // A text of spaces only, a picture file that does not exist, and a readable 20 by 10
        // picture placed partly outside the frame.
        blank.Text = "   ";
        blank.TextLeft = 3;
        blank.TextWidth = 10;
        blank.TextHeight = 10;
        TWmRec missing;
        missing.Kind = TWmRec::kImage;
        missing.ImageFile = dir.filePath("gone.bmp");
        TWmRec kept;
        kept.Kind = TWmRec::kImage;
        kept.ImageFile = SavePicture(dir, "logo.png", {20, 10}, Qt::red);
        kept.ImageLeft = -4;
        kept.ImageTop = 7;
        kept.ImageWidth = 20;
        kept.ImageHeight = 10;
        kept.ImageAlpha = 77;
        record.WaterMarks = {blank, missing, kept};

        auto window = OpenOn(record, env.dialogs);
        // The missing picture is dropped with a message naming its file, which leaves two entries;
        // the blank text keeps its entry without a layer.
        QCOMPARE(window->EntryCount(), 2);
        QCOMPARE(window->Items->Count(), 2);
        QVERIFY(env.dialogs.messages().join(' ').contains("gone.bmp"));
        QVERIFY2(!window->Entry(0)->Layer, "a blank text has no picture but keeps its entry");
        // The kept picture's stored place and alpha come back unchanged, including the negative
        // left.
        QCOMPARE(window->Entry(1)->Layer->Location(), QRectF(-4, 7, 20, 10));
        QCOMPARE(window->Entry(1)->Layer->MasterAlpha(), 77);

        // Typed into, the blank item gets its picture at its place, below the later item.
        window->lsbox->SetCurrentRow(0);
        // Double-clicking opens the editor. Typing and Return give the blank item a layer at its
        // stored left of 3, wider than the stored 10, stacked at index 0 below the picture item.
        window->lsboxDblClick();
        QVERIFY(window->Editor());
        QTest::keyClicks(window->Editor(), "Now");
        QTest::keyClick(window->Editor(), Qt::Key_Return);
        WmLayer* typed = window->Entry(0)->Layer;
        QVERIFY(typed);
        QCOMPARE(typed->Location().topLeft(), QPointF(3, 0));
        QVERIFY(typed->Location().width() > 10);
        QCOMPARE(window->ImgView->LayerIndex(typed), 0);
        // The rounded width is kept to check what OK stores for the typed text.
        const int typedWidth = qRound(typed->Location().width());

        // Adding: cancelled, unreadable, then a good picture.
        env.dialogs.ScriptFiles({});
        window->btnAddImageClick();
        QCOMPARE(window->EntryCount(), 2);
        QVERIFY(window->FFPlayer->Hook());
        const QString text = dir.filePath("not-a-picture.bmp");
        // A .bmp file holding plain text cannot be read as a picture, so adding it must change
        // neither the entries nor the list.
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("text");
        file.close();
        env.dialogs.ScriptFiles({text});
        window->btnAddImageClick();
        QCOMPARE(window->EntryCount(), 2);
        QCOMPARE(window->Items->Count(), 2);
        QVERIFY(window->FFPlayer->Hook());
        // A readable 16 by 8 picture becomes entry 2 at its natural size, and the text controls
        // turn off while it is selected.
        env.dialogs.ScriptFiles({SavePicture(dir, "mark.jpg", {16, 8}, Qt::white)});
        window->btnAddImageClick();
        QCOMPARE(window->EntryCount(), 3);
        QCOMPARE(window->Entry(2)->Layer->Location().size(), QSizeF(16, 8));
        QCOMPARE(window->Entry(2)->Layer->Tag, 1);
        QVERIFY2(!window->rb1->isEnabled(), "text controls are off for a picture");

        // OK stores the typed text at left 3 with the width its picture had, the restored picture
        // unchanged, and the new one as an image item 16 wide.
        window->btnOkClick();
        QCOMPARE(record.WaterMarks.size(), size_t(3));
        QCOMPARE(record.WaterMarks[0].Text, QStringLiteral("Now"));
        QCOMPARE(record.WaterMarks[0].TextLeft, 3);
        QCOMPARE(record.WaterMarks[0].TextWidth, typedWidth);
        QCOMPARE(record.WaterMarks[1].ImageLeft, -4);
        QCOMPARE(record.WaterMarks[1].ImageAlpha, 77);
        QCOMPARE(record.WaterMarks[2].Kind, int(TWmRec::kImage));
        QCOMPARE(record.WaterMarks[2].ImageWidth, 16);
    }

    void enterEndsEditingAndKeepsTheWindowOpen()
    {
        TestEnvironment env;
        TlvFilesRecord record;
        record.SourceFile = ClipPath("flv1_mp3.flv");
        auto window = OpenOn(record, env.dialogs);
        window->btnAddTextClick();
        QLineEdit* editor = window->Editor();
        QVERIFY(editor && editor->isVisible());
        // Width of the new item's picture before typing, to show that the layer is rebuilt as the
        // text grows.
        const double before = window->Entry(0)->Layer->Location().width();
        QTest::keyClicks(editor, "A much longer caption");
        QCOMPARE(window->Items->Text(0), QStringLiteral("A much longer caption"));
        QVERIFY2(window->Entry(0)->Layer->Location().width() > before, "the picture follows the typing");
        // Return ends the editing but must not reach the dialog's default button: the window stays
        // open with result 0 and an untouched record.
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY2(window->isVisible(), "Enter belongs to the editor, not to the Ok button");
        QCOMPARE(window->result(), 0);
        // The editor may close only after the key event has returned, hence the wait.
        QTRY_VERIFY_WITH_TIMEOUT(!window->Editor(), 5000);
        QVERIFY(record.WaterMarks.empty());

        // Editing again from the list, and Enter on the keypad.
        window->lsboxDblClick();
        editor = window->Editor();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("A much longer caption"));
        QTest::keyClicks(editor, "Short");
        QTest::keyClick(editor, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(window->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!window->Editor(), 5000);

        // Escape leaves the editor too, not the window.
        window->lsboxDblClick();
        QVERIFY(window->Editor());
        // Escape closes the editor and leaves the window open; the text typed earlier, Short, is
        // what OK stores.
        QTest::keyClick(window->Editor(), Qt::Key_Escape);
        QVERIFY(window->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!window->Editor(), 5000);
        window->btnOkClick();
        QCOMPARE(record.WaterMarks.size(), size_t(1));
        QCOMPARE(record.WaterMarks[0].Text, QStringLiteral("Short"));
    }

    void draggingTheSelectedItemMovesIt()
    {
        TestEnvironment env;
        TlvFilesRecord record;
        record.SourceFile = ClipPath("flv1_mp3.flv");
        auto window = OpenOn(record, env.dialogs);
        AddTextItem(*window, "Drag me", 40, 50, 255);
        WmLayerView* view = window->ImgView;
        WmLayer* layer = window->Entry(0)->Layer;
        // AddTextItem leaves the new layer selected in the view.
        QCOMPARE(view->SelectedLayer(), layer);
        const QRectF start = layer->Location();

        // Twice: the second drag starts on an item that is selected already.
        for (int drag = 1; drag <= 2; ++drag) {
            const QRectF from = layer->Location();
            // The press lands on the layer's centre in viewport coordinates, and the release lands
            // 33 right and 22 down.
            const QPoint press = view->mapFromScene(from.center());
            const QPoint release = press + QPoint(33, 22);
            QWidget* viewport = view->viewport();
            // Events go straight to the viewport: a press, three moves at 11, 7 then 22, 15 then
            // 33, 22 from the press point, and then a release.
            QMouseEvent down(QEvent::MouseButtonPress, press, viewport->mapToGlobal(press), Qt::LeftButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &down);
            for (int step = 1; step <= 3; ++step) {
                const QPoint at = press + (release - press) * step / 3;
                QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(viewport, &move);
            }
            QMouseEvent up(QEvent::MouseButtonRelease, release, viewport->mapToGlobal(release), Qt::LeftButton,
                           Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &up);
            QCOMPARE(view->SelectedLayer(), layer);
            const QPointF moved = layer->Location().topLeft() - from.topLeft();
            // The layer must move by the scene distance between press and release, within one
            // unit, and must stay selected.
            const QPointF expected = view->mapToScene(release) - view->mapToScene(press);
            QVERIFY2(std::abs(moved.x() - expected.x()) <= 1 && std::abs(moved.y() - expected.y()) <= 1,
                     qPrintable(QStringLiteral("drag %1 moved the item by %2, %3").arg(drag).arg(moved.x()).arg(moved.y())));
            // The horizontal slider follows the drag and is set to RoundEven of the new left.
            QCOMPARE(window->trcTextHoriz->value(), RoundEven(layer->Location().left()));
        }
        // After two drags the left has moved more than 30 units, and OK stores this same value.
        const int left = RoundEven(layer->Location().left());
        QVERIFY(left > start.left() + 30);
        window->btnOkClick(); // the layers go with the window's items
        QCOMPARE(record.WaterMarks[0].TextLeft, left);
    }

    // Whatever a record held at an item's place before, OK stores each item
    // with the fields of its own kind only.
    void okStoresEachItemWithItsOwnKindOnly()
    {
        TestEnvironment env;
        QTemporaryDir dir;
        TWmRec text;
        text.Text = "Caption";
        text.Font = MakeItemFont("DejaVu Sans", 12, 0);
        text.TextWidth = 60, text.TextHeight = 16;
        TWmRec image;
        image.Kind = TWmRec::kImage;
        image.ImageFile = SavePicture(dir, "logo.png", {12, 6}, Qt::red);
        image.ImageWidth = 12, image.ImageHeight = 6;
        // Each case opens a record holding two items of different kinds, deletes row 0 and keeps
        // row 1, so the kept item moves into the slot the other kind held.
        struct Case {
            const char* name;
            std::vector<TWmRec> stored;
        } cases[] = {{"picture deleted before a text", {image, text}}, {"text deleted before a picture", {text, image}}};
        for (const Case& c : cases) {
            TlvFilesRecord record;
            record.SourceFile = ClipPath("flv1_mp3.flv");
            record.WaterMarks = c.stored;
            auto window = OpenOn(record, env.dialogs);
            QCOMPARE(window->EntryCount(), 2);
            window->lsbox->SetCurrentRow(0);
            window->lsboxClick();
            window->btnDeleteClick();
            window->btnOkClick();
            QCOMPARE(record.WaterMarks.size(), size_t(1));
            const TWmRec& kept = record.WaterMarks[0];
            const TWmRec& expected = c.stored[1];
            QCOMPARE(kept.Kind, expected.Kind);
            // The field that belongs to the other kind must be empty in the stored item.
            QVERIFY2(kept.Kind == TWmRec::kText ? kept.ImageFile.isEmpty() : kept.Text.isEmpty(), c.name);
            QCOMPARE(kept.Text, expected.Text);
            QCOMPARE(kept.ImageFile, expected.ImageFile);
        }
    }

    void outlineShowsWhilePausedAtTheEnd()
    {
        TestEnvironment env;
        TlvFilesRecord record;
        record.SourceFile = ClipPath("flv1_mp3.flv"); // 3 seconds
        auto window = OpenOn(record, env.dialogs);
        AddTextItem(*window, "Outline", 40, 50, 255);
        // The window plays when it opens, so Play turning enabled marks the end of the 3-second
        // clip, after which the player holds the first picture again.
        QTRY_VERIFY_WITH_TIMEOUT(window->btnPlay->isEnabled(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(window->HasFrameBitmap(), 10000); // the first picture again
        window->lsbox->SetCurrentRow(0);
        window->lsboxClick();
        WmLayerView* view = window->ImgView;
        WmLayer* layer = window->Entry(0)->Layer;
        QVERIFY(layer->isVisible());

        // Clicking the layer's centre selects it and makes the view report its outline as shown.
        const QPoint centre = view->mapFromScene(layer->Location().center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QCOMPARE(view->SelectedLayer(), layer);
        QVERIFY(view->OutlineShown());

        // The dotted outline is on the screen along the item's top edge.
        const QImage shown = view->viewport()->grab().toImage();
        const QRect onScreen = view->mapFromScene(layer->Location()).boundingRect();
        // Counts columns along the top edge, skipping 2 pixels at each end, that have a pixel with
        // grey below 40 within one pixel of the edge. The break counts each column once, and more
        // than a quarter of the width must be dark.
        int dark = 0;
        for (int x = onScreen.left() + 2; x < onScreen.right() - 2; ++x)
            for (int y = onScreen.top() - 1; y <= onScreen.top() + 1; ++y)
                if (qGray(shown.pixel(x, y)) < 40) {
                    ++dark;
                    break;
                }
        QVERIFY2(dark > onScreen.width() / 4, qPrintable(QStringLiteral("%1 dark pixels").arg(dark)));
    }

    void opensFromTheMainWindow()
    {
        TestEnvironment env;
        TfrmMain main;
        main.show();
        // The attachment gives the main window the video effect entry that opens the watermark
        // window.
        auto* attachment = new MainWindowWaterMark(main, env.dialogs);
        QSignalSpy added(&main, &TfrmMain::filesAdded);
        // Two clips are added through the scripted file dialog; filesAdded signals that they are
        // in the list.
        env.dialogs.ScriptFiles({ClipPath("flv1_mp3.flv"), ClipPath("h264_aac.flv")});
        main.btnAddClick();
        QVERIFY(added.wait(20000));
        main.Files().SelectRow(1);
        // The popup is opened only to enable its entries, then hidden if it appeared.
        main.PopupFileMenu(QPoint(0, 0)); // opening the menu enables its entries
        if (auto* menu = main.popFiles; menu->isVisible()) menu->hide();
        QVERIFY(main.popVideoEffect->isEnabled());
        main.popVideoEffect->trigger();
        TfrmWaterMark* first = attachment->Window();
        QVERIFY(first);
        QVERIFY(first->isVisible());
        // The window opens modal on the selected row 1; a horizontal maximum of 640, not the first
        // clip's 320, shows it is on the second file.
        QVERIFY(first->isModal());
        QTRY_COMPARE_WITH_TIMEOUT(first->trcTextHoriz->maximum(), 640, 10000);
        AddTextItem(*first, "On row 1", 1, 2, 3);
        // OK stores the item in row 1's record only.
        first->btnOkClick();
        QCOMPARE(main.Files().Record(1)->WaterMarks.size(), size_t(1));
        QVERIFY(main.Files().Record(0)->WaterMarks.empty());

        // A new window each time; the old one is gone.
        QPointer<TfrmWaterMark> old(first);
        main.actVideoEffect->setEnabled(true);
        main.actVideoEffect->trigger();
        // A QPointer clears when its object is destroyed, so a null one shows the first window was
        // deleted when the second opened.
        QVERIFY(old.isNull());
        QVERIFY(attachment->Window());
        attachment->Window()->btnCancelClick();
    }

private:
    // Compares each stored item with a snapshot, rounding the layer's fractional rectangle to the
    // record's whole-number text fields. Only text fields are compared, so the snapshot must hold
    // text items only.
    static void ASSERT_ITEMS(const TlvFilesRecord& record, const std::vector<Placed>& expected)
    {
        QCOMPARE(record.WaterMarks.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const TWmRec& item = record.WaterMarks[i];
            QCOMPARE(item.Text, expected[i].text);
            QCOMPARE(item.TextLeft, qRound(expected[i].location.left()));
            QCOMPARE(item.TextTop, qRound(expected[i].location.top()));
            QCOMPARE(item.TextWidth, qRound(expected[i].location.width()));
            QCOMPARE(item.TextHeight, qRound(expected[i].location.height()));
            QCOMPARE(item.TextAlpha, expected[i].alpha);
        }
    }
};

QTEST_MAIN(WaterMarkWindowTest)
#include "WaterMarkWindowTest.moc"
