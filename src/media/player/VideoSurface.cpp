/*
 * Paints the picture that PlaybackSession's video thread swaps into a shared ScreenImage, as a
 * child that covers the target widget and passes mouse input through. It records the target's size
 * at creation and scales the picture by how much the target has since grown or shrunk, keeping its
 * shape.
 */
#include "media/player/VideoSurface.h"


#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

VideoSurface::VideoSurface(QWidget* target, std::shared_ptr<ScreenImage> image)
    : QWidget(target), image_(std::move(image)), openedSize_(target->size())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setGeometry(target->rect());
    // The filter resizes the surface along with the target.
    target->installEventFilter(this);
    show();
    raise();
}

void VideoSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The lock is held while painting, so the video thread's swap waits until the paint is done.
    std::lock_guard lock(image_->mutex);
    const QImage& image = image_->image;
    if (image.isNull()) return;
    // The picture was scaled for the panel as it was at opening; a panel
    // resized since shows it grown or shrunk alike, in its own shape.
    const double scale = std::min(double(width()) / openedSize_.width(), double(height()) / openedSize_.height());
    if (openedSize_.isEmpty() || scale == 1.0) {
        painter.drawImage(QPoint((width() - image.width()) / 2, (height() - image.height()) / 2), image);
        return;
    }
    const QSize shown(int(std::lround(image.width() * scale)), int(std::lround(image.height() * scale)));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown), image);
}

bool VideoSurface::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
