#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The largest rectangle of the picture's shape that fits the box, centred;
// margins are rounded half to even. The whole box when either size is empty.
QRect FitPicture(int pictureWidth, int pictureHeight, const QRect& box);

// A point of the fitted picture's rectangle in picture pixels and back. Points
// outside the rectangle map outside the picture; an empty picture or
// rectangle maps everything to the origin.
QPoint ToPicturePixels(const QPoint& point, const QRect& fitted, const QSize& picture);
QPoint FromPicturePixels(const QPoint& pixel, const QRect& fitted, const QSize& picture);
