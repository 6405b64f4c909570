/*
 * GoogleTest tables for picture fitting and window geometry. FitPicture places a picture in a box,
 * keeping its shape, with equal bars. ToPicturePixels and FromPicturePixels map points between
 * that fitted rectangle and picture pixels. StartingSize shrinks a designed window size to the
 * room on a screen. Column widths are written as text and read back. The PrintTo overloads make
 * failed comparisons print rectangles, points and sizes readably.
 */
#include "media/player/PictureFit.h"
#include "shell/WindowGeometry.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

// Prints as (x,y WxH) when a check fails.
inline void PrintTo(const QRect& r, std::ostream* out)
{
    *out << '(' << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
}
inline void PrintTo(const QPoint& p, std::ostream* out) { *out << '(' << p.x() << ',' << p.y() << ')'; }
inline void PrintTo(const QSize& s, std::ostream* out) { *out << s.width() << 'x' << s.height(); }

namespace {

TEST(FitPicture, KeepsThePictureShapeInsideAnyBox)
{
    struct Case {
        const char* what;
        QSize picture;
        QRect box;
        QRect fitted;
    };
    // A worked row: 1920 x 1080 in 256 x 183 is limited by width and would be 144 high, leaving 39
    // rows. The table expects each bar to round to 20 and the picture to get the 143 rows between
    // them. The 101 x 51 row works the same way: 51 - 25.75 leaves bars of 13 and a height of 25.
    const Case cases[] = {
        {"same shape fills the box", {640, 480}, {0, 0, 320, 240}, {0, 0, 320, 240}},
        {"16:9 in the main preview: bars above and below", {1920, 1080}, {0, 0, 256, 183}, {0, 20, 256, 143}},
        {"portrait: bars left and right", {480, 640}, {0, 0, 320, 240}, {70, 0, 180, 240}},
        {"a box away from the origin", {640, 480}, {10, 20, 372, 210}, {56, 20, 280, 210}},
        {"odd sizes round the margin", {101, 51}, {0, 0, 51, 51}, {0, 13, 51, 25}},
        {"a tiny picture grows to the box", {2, 1}, {0, 0, 400, 300}, {0, 50, 400, 200}},
        {"a huge picture shrinks to it", {7680, 4320}, {0, 0, 1600, 900}, {0, 0, 1600, 900}},
        {"no picture width: the whole box", {0, 480}, {0, 0, 256, 183}, {0, 0, 256, 183}},
        {"no picture height: the whole box", {640, 0}, {0, 0, 256, 183}, {0, 0, 256, 183}},
        {"a negative picture: the whole box", {-640, 480}, {0, 0, 256, 183}, {0, 0, 256, 183}},
        {"an empty box stays empty", {640, 480}, {5, 5, 0, 0}, {5, 5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect fitted = FitPicture(c.picture.width(), c.picture.height(), c.box);
        EXPECT_EQ(fitted, c.fitted);
        // QRect::contains is false for an empty box, so empty boxes are exempt.
        EXPECT_TRUE(c.box.isEmpty() || c.box.contains(fitted));
    }
}

TEST(FitPicture, MapsPointsBetweenThePanelAndThePicture)
{
    const QSize picture(1920, 1080);
    // This is the 16:9 row above: (0,20) 256 x 143.
    const QRect fitted = FitPicture(picture.width(), picture.height(), QRect(0, 0, 256, 183));
    struct Case {
        QPoint panel;
        QPoint source;
    };
    // The middle, traced: x = 128 * 1920 / 256 = 960, and y = (91 - 20) * 1080 / 143, about 536.2,
    // giving 536. The bar point gives (0 - 20) * 1080 / 143, about -151.
    const Case cases[] = {
        {{0, 20}, {0, 0}},           // the picture's corner, not the panel's
        {{256, 163}, {1920, 1080}},  // the far corner
        {{128, 91}, {960, 536}},     // the middle, rounded to the nearest pixel
        {{0, 0}, {0, -151}},         // on the bar above: outside the picture
    };
    for (const Case& c : cases) EXPECT_EQ(ToPicturePixels(c.panel, fitted, picture), c.source);
    // Back and forth lands within one panel pixel.
    for (const QPoint source : {QPoint(0, 0), QPoint(960, 540), QPoint(1919, 1079), QPoint(333, 777)}) {
        const QPoint panel = FromPicturePixels(source, fitted, picture);
        // The far corner maps to x + width and y + height, one past QRect's right and bottom,
        // hence the one-pixel widening.
        EXPECT_TRUE(fitted.adjusted(0, 0, 1, 1).contains(panel));
        // The integer bound 2 * 1920 / 256 is 15 picture pixels, about two panel pixels across.
        EXPECT_LE((ToPicturePixels(panel, fitted, picture) - source).manhattanLength(), 2 * 1920 / 256);
    }
    // An empty fitted rectangle or an empty picture size gives (0,0).
    EXPECT_EQ(ToPicturePixels({5, 5}, QRect(), picture), QPoint());
    EXPECT_EQ(FromPicturePixels({5, 5}, fitted, QSize()), QPoint());
}

TEST(WindowGeometry, StartingSizeIsTheDesignedSizeWhereTheScreenHasRoom)
{
    struct Case {
        QSize designed;
        QSize available;
        QSize starting;
    };
    // The table reads as the designed size capped at the available size less 8 across and 40 down,
    // never below 1. For example, 700 x 400 gives 692 x 360, and 4 x 4 gives 1 x 1. A zero screen
    // keeps the designed size.
    const Case cases[] = {
        {{786, 480}, {1920, 1080}, {786, 480}},
        {{786, 480}, {800, 600}, {786, 480}},
        {{786, 605}, {800, 600}, {786, 560}},  // the watermark window on a small screen
        {{786, 605}, {960, 540}, {786, 500}},  // scale 2 on a 1920 x 1080 screen
        {{786, 605}, {700, 400}, {692, 360}},
        {{786, 605}, {0, 0}, {786, 605}},      // no screen known
        {{786, 605}, {4, 4}, {1, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(StartingSize(c.designed, c.available), c.starting);
}

TEST(WindowGeometry, ColumnWidthsReadBackAsWritten)
{
    EXPECT_EQ(ColumnWidthsText({140, 65, 90, 120, 60}), "140,65,90,120,60");
    EXPECT_EQ(ColumnWidthsOf("140,65,90,120,60"), (QList<int>{140, 65, 90, 120, 60}));
    // Reading skips spaces, empty entries, non-numbers, negatives and zero, and keeps the order of
    // the rest.
    EXPECT_EQ(ColumnWidthsOf(" 140 , 65,,x,-3,0,90"), (QList<int>{140, 65, 90}));
    EXPECT_TRUE(ColumnWidthsOf("").isEmpty());
}

} // namespace
