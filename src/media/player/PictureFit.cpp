/*
 * Fits a picture's shape into a box by trimming equal margins from the roomier axis. It then maps
 * points between the fitted rectangle and picture pixels by linear scaling with rounding; both
 * mappers share one scaling helper.
 */
#include "media/player/PictureFit.h"

#include <cmath>

QRect FitPicture(int pictureWidth, int pictureHeight, const QRect& box)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || box.width() <= 0 || box.height() <= 0) return box;
    // The larger picture-to-box ratio picks the axis that fills the box. Example: 1920x1080 in
    // 800x600 gives a=2.4 and b=1.8, so the width fills; the height becomes 450, and the margin is
    // 75.
    const double a = double(pictureWidth) / box.width();
    const double b = double(pictureHeight) / box.height();
    // nearbyint rounds halves to even in the default rounding mode.
    if (a >= b) {
        const int m = int(std::nearbyint((box.height() - pictureHeight / a) / 2));
        return QRect(box.left(), box.top() + m, box.width(), box.height() - 2 * m);
    }
    const int m = int(std::nearbyint((box.width() - pictureWidth / b) / 2));
    return QRect(box.left() + m, box.top(), box.width() - 2 * m, box.height());
}

namespace {

int Scale(int value, int to, int from)
{
    // lround rounds halves away from zero, and points before the rectangle stay negative.
    return int(std::lround(double(value) * to / from));
}

} // namespace

QPoint ToPicturePixels(const QPoint& point, const QRect& fitted, const QSize& picture)
{
    if (fitted.isEmpty() || picture.isEmpty()) return {};
    return {Scale(point.x() - fitted.left(), picture.width(), fitted.width()),
            Scale(point.y() - fitted.top(), picture.height(), fitted.height())};
}

QPoint FromPicturePixels(const QPoint& pixel, const QRect& fitted, const QSize& picture)
{
    if (fitted.isEmpty() || picture.isEmpty()) return {};
    return {fitted.left() + Scale(pixel.x(), fitted.width(), picture.width()),
            fitted.top() + Scale(pixel.y(), fitted.height(), picture.height())};
}
