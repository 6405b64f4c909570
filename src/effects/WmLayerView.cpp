/*
 * Shows the frame as a pixmap at the back of a QGraphicsScene, with one WmLayer pixmap item per
 * watermark item stacked above it in the order of layers_, and a dotted rectangle that tracks the
 * selected layer. Layer geometry is kept in frame pixels: a layer's position is its top-left, and
 * a pure scale transform stretches its bitmap to the wanted size. The view creates its layers and
 * deletes them in DeleteLayer. Every change to layers_ is followed by Restack, which turns list
 * index into z value. A mouse press is resolved to a layer before the scene sees it, and the view
 * then emits layerClicked or emptyClicked.
 */
#include "effects/WmLayerView.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

// The bitmap's size is kept because Location and SetLocation derive the scale from it.
// ItemSendsGeometryChanges makes itemChange receive position changes, and the bounding-rect shape
// lets clicks on transparent pixels hit the layer.
WmLayer::WmLayer(const QImage& bitmap) : QGraphicsPixmapItem(QPixmap::fromImage(bitmap)), bitmapSize_(bitmap.size())
{
    setTransformationMode(Qt::FastTransformation);
    setFlag(ItemSendsGeometryChanges);
    setShapeMode(BoundingRectShape);
}

void WmLayer::SetMasterAlpha(int alpha)
{
    // Out-of-range values are clamped first: 300 stores 255 (opacity 1.0), and 128 gives an
    // opacity of about 0.502.
    alpha_ = std::clamp(alpha, 0, 255);
    setOpacity(alpha_ / 255.0);
}

QRectF WmLayer::Location() const
{
    // Only a scale transform is ever set, so the top-left stays at pos() and the size is the
    // scaled bitmap: a 200x50 bitmap scaled by 2 and 1 reports 400x50.
    const QSizeF size = transform().map(QRectF(QPointF(0, 0), QSizeF(bitmapSize_))).boundingRect().size();
    return QRectF(pos(), size);
}

void WmLayer::SetLocation(const QRectF& location)
{
    // Example: a 100x40 bitmap put in a 50x80 rectangle gets sx 0.5 and sy 2; an empty bitmap
    // keeps scale 1 instead of dividing by zero.
    const double sx = bitmapSize_.width() > 0 ? location.width() / bitmapSize_.width() : 1.0;
    const double sy = bitmapSize_.height() > 0 ? location.height() / bitmapSize_.height() : 1.0;
    setTransform(QTransform::fromScale(sx, sy));
    setPos(location.topLeft());
}

void WmLayer::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // The callback runs before the base handler, which takes the press and lets a movable layer be
    // dragged.
    if (OnMouseDown) OnMouseDown(this);
    QGraphicsPixmapItem::mousePressEvent(event);
}

QVariant WmLayer::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Fires for drags and for setPos alike, so SetLocation on the selected layer also moves the
    // outline.
    if (change == ItemPositionHasChanged && OnMoved) OnMoved(this);
    return QGraphicsPixmapItem::itemChange(change, value);
}

QRectF OutlineResizing(const QRectF& oldRect, const QRectF& proposed, bool ctrlHeld)
{
    // Any size change over 1e-9 counts as a resize; a same-size proposal is a move and passes as
    // is.
    const bool resized = std::abs(proposed.width() - oldRect.width()) > 1e-9 ||
                         std::abs(proposed.height() - oldRect.height()) > 1e-9;
    if (!ctrlHeld || !resized) return proposed;
    const QPointF centre = oldRect.center();
    // The dragged edges are those that moved; measure them from the centre.
    const double left = std::abs(proposed.left() - oldRect.left()) > 1e-9 ? proposed.left() : proposed.right();
    const double top = std::abs(proposed.top() - oldRect.top()) > 1e-9 ? proposed.top() : proposed.bottom();
    const double halfWidth = std::max(2.0, std::abs(left - centre.x()));
    const double halfHeight = std::max(2.0, std::abs(top - centre.y()));
    return QRectF(centre.x() - halfWidth, centre.y() - halfHeight, 2 * halfWidth, 2 * halfHeight);
}

WmLayerView::WmLayerView(QWidget* parent) : QGraphicsView(parent)
{
    setScene(&scene_);
    frameItem_ = scene_.addPixmap(QPixmap());
    // Z -1 keeps the frame under every layer, whose z values start at 0.
    frameItem_->setZValue(-1);
    frameItem_->setTransformationMode(Qt::FastTransformation);
    setRenderHint(QPainter::SmoothPixmapTransform, false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignCenter);
    setCacheMode(CacheNone);
    setViewportUpdateMode(SmartViewportUpdate);
    setMouseTracking(true);
}

void WmLayerView::SetFrame(const QImage& frame)
{
    // frameSize_ starts as an invalid QSize, so the first frame always counts as a resize. Later
    // frames of the same size only swap the pixmap and keep the zoom.
    const bool resized = frame.size() != frameSize_;
    frameImage_ = frame;
    frameSize_ = frame.size();
    frameItem_->setPixmap(QPixmap::fromImage(frame));
    if (resized) {
        scene_.setSceneRect(QRectF(QPointF(0, 0), QSizeF(frameSize_)));
        Fit();
    }
}

void WmLayerView::Fit()
{
    if (frameSize_.isEmpty()) return;
    fitInView(scene_.sceneRect(), Qt::KeepAspectRatio);
}

void WmLayerView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    Fit();
}

void WmLayerView::drawBackground(QPainter* painter, const QRectF&)
{
    // 13-pixel tiles over the whole viewport, in screen pixels.
    painter->save();
    // With the transform reset, tiles stay 13 screen pixels at any zoom. The extra column and row
    // cover partial tiles: a 100-pixel viewport gets 8 columns.
    painter->resetTransform();
    const int columns = viewport()->width() / 13 + 1;
    const int rows = viewport()->height() / 13 + 1;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            painter->fillRect(column * 13, row * 13, 13, 13,
                              (column % 2) == (row % 2) ? QColor(0xB0, 0xB0, 0xB0) : QColor(Qt::white));
    painter->restore();
}

WmLayer* WmLayerView::AddLayer(const QImage& bitmap, int index)
{
    auto* layer = new WmLayer(bitmap);
    scene_.addItem(layer);
    // A negative or too-large index, including the default -1, appends the layer on top.
    if (index < 0 || index > int(layers_.size())) index = int(layers_.size());
    layers_.insert(layers_.begin() + index, layer);
    layer->OnMoved = [this](WmLayer* moved) {
        if (moved == selected_) FollowSelection();
    };
    Restack();
    return layer;
}

void WmLayerView::DeleteLayer(WmLayer* layer)
{
    if (!layer) return;
    // Deselecting first hides the outline, and selected_ never points at the deleted layer.
    if (layer == selected_) SelectLayer(nullptr);
    layers_.erase(std::remove(layers_.begin(), layers_.end(), layer), layers_.end());
    delete layer;
    Restack();
}

int WmLayerView::LayerIndex(const WmLayer* layer) const
{
    const auto found = std::find(layers_.begin(), layers_.end(), layer);
    return found == layers_.end() ? -1 : int(found - layers_.begin());
}

void WmLayerView::MoveLayer(WmLayer* layer, int newIndex)
{
    const int old = LayerIndex(layer);
    if (old < 0 || newIndex < 0 || newIndex >= int(layers_.size()) || newIndex == old) return;
    layers_.erase(layers_.begin() + old);
    // Erase then insert: in [A, B, C], moving A to index 2 gives [B, C, A].
    layers_.insert(layers_.begin() + newIndex, layer);
    Restack();
}

void WmLayerView::Restack()
{
    for (size_t i = 0; i < layers_.size(); ++i) layers_[i]->setZValue(double(i));
    // The outline sits one above the topmost layer.
    if (outline_) outline_->setZValue(double(layers_.size()) + 1);
}

void WmLayerView::SelectLayer(WmLayer* layer)
{
    // The previous layer stops being draggable, so only the selected one can be dragged.
    if (layer == selected_) return;
    if (selected_) selected_->setFlag(QGraphicsItem::ItemIsMovable, false);
    if (outline_) outline_->setVisible(false);
    selected_ = layer;
    if (!layer) {
        viewport()->update();
        return;
    }
    // The outline is made once and reused. Its cosmetic pen stays one screen pixel wide, and
    // because it accepts no buttons, presses reach the layer beneath.
    if (!outline_) {
        outline_ = scene_.addRect(QRectF());
        QPen pen(Qt::black, 0, Qt::DotLine);
        pen.setCosmetic(true);
        outline_->setPen(pen);
        outline_->setAcceptedMouseButtons(Qt::NoButton);
    }
    Restack();
    layer->setFlag(QGraphicsItem::ItemIsMovable, true);
    outline_->setVisible(true);
    FollowSelection();
}

bool WmLayerView::OutlineShown() const
{
    return outline_ && outline_->isVisible();
}

void WmLayerView::DropOutline()
{
    // Unlike SelectLayer(nullptr), which only hides the outline, this deletes it; the next
    // selection makes a new one.
    if (selected_) selected_->setFlag(QGraphicsItem::ItemIsMovable, false);
    selected_ = nullptr;
    delete outline_;
    outline_ = nullptr;
}

void WmLayerView::FollowSelection()
{
    if (!outline_ || !selected_) return;
    QRectF r = selected_->Location();
    // A 1 by 1 floor keeps the outline visible around a zero-sized layer.
    r.setSize(r.size().expandedTo(QSizeF(1, 1)));
    outline_->setRect(r);
}

QPointF WmLayerView::CentreInFrame() const
{
    const QRect r = viewport()->rect();
    // QRect::right is the width minus 1, so an 800-pixel-wide viewport centres at x 399.
    const QPoint centre((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
    return mapToScene(centre);
}

WmLayer* WmLayerView::LayerAt(QPoint viewportPoint) const
{
    // The outline lies over the selected layer; it is not what was clicked.
    for (QGraphicsItem* item : items(viewportPoint))
        if (auto* layer = dynamic_cast<WmLayer*>(item); layer && layer->isVisible()) return layer;
    return nullptr;
}

void WmLayerView::mousePressEvent(QMouseEvent* event)
{
    // The layer is found before the base class hands the press to the scene, where
    // WmLayer::mousePressEvent runs and a drag can begin; the signal follows that handling.
    WmLayer* layer = LayerAt(event->position().toPoint());
    QGraphicsView::mousePressEvent(event);
    if (layer)
        emit layerClicked(layer);
    else
        emit emptyClicked();
}

void WmLayerView::mouseMoveEvent(QMouseEvent* event)
{
    QGraphicsView::mouseMoveEvent(event);
    if (selected_) emit mouseMovedOver();
}
