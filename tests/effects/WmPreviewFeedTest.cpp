// The preview feed between the watermark window and its player's decoding
// thread: which items show at a frame's time, the frame kept as decoded, the
// outline and effects drawn, and one notice for any number of frames.
#include "effects/FrameEffects.h"
#include "effects/WmPreviewFeed.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

Bitmap24 Grey(int width = 8, int height = 6)
{
    // Flat mid-grey. The default 8x6 is the size BothSidesAtOnce checks on every frame it takes.
    Bitmap24 frame(width, height);
    frame.FillRect(0, 0, width, height, 0x808080);
    return frame;
}

} // namespace

TEST(WmPreviewFeed, ItemsShowInTheirWholeSeconds)
{
    WmPreviewFeed feed;
    // Ranges are in whole seconds and pts in microseconds. An item shows when its start ≤ whole
    // seconds of pts ≤ its end. At 999,999 only {0,0} shows, and at 1,000,000 nothing does. {5,3}
    // never shows, so at 4.5 s only {2,59} is visible.
    feed.SetRanges({{0, 0}, {2, 59}, {60, 70}, {5, 3}});
    struct Case {
        int64_t pts;
        std::vector<bool> visible;
    } cases[] = {
        {0, {true, false, false, false}},
        {999'999, {true, false, false, false}},
        {1'000'000, {false, false, false, false}},
        {2'000'000, {false, true, false, false}},
        {59'999'999, {false, true, false, false}},
        {60'000'000, {false, false, true, false}},
        {4'500'000, {false, true, false, false}}, // start after end: never
    };
    for (const Case& c : cases) {
        Bitmap24 frame = Grey();
        feed.Process(frame, c.pts);
        // Each case takes its frame before the next Process. Otherwise a later frame would replace
        // the pending one, as the next test shows.
        const auto presented = feed.Take();
        ASSERT_TRUE(presented);
        EXPECT_EQ(presented->pts, c.pts);
        EXPECT_EQ(presented->visible, c.visible) << c.pts;
    }
}

TEST(WmPreviewFeed, OneNoticeUntilTheWindowTakesTheLatest)
{
    WmPreviewFeed feed;
    const uint64_t version = feed.SetRanges({{0, 1}});
    EXPECT_EQ(feed.RangesVersion(), version);
    Bitmap24 frame = Grey();
    // Process returns true only when it raises a new notice. A second frame before Take replaces
    // the pending one without another notice, so Take returns pts 200.
    EXPECT_TRUE(feed.Process(frame, 100));
    EXPECT_FALSE(feed.Process(frame, 200)) << "a notice is already on its way";
    const auto presented = feed.Take();
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->pts, 200);
    EXPECT_EQ(presented->rangesVersion, version);
    EXPECT_FALSE(feed.Take()) << "taken once";
    // After the take, the next frame raises a new notice.
    EXPECT_TRUE(feed.Process(frame, 300));
    // Each SetRanges returns a larger version. Take results carry the version their visibility was
    // computed with.
    EXPECT_GT(feed.SetRanges({}), version);
}

TEST(WmPreviewFeed, NoVisibilityWhileTheItemsAreNotShown)
{
    WmPreviewFeed feed;
    feed.SetRanges({{0, 9}});
    feed.SetItemsShown(false);
    Bitmap24 frame = Grey();
    feed.Process(frame, 0);
    // With items hidden, `visible` is left empty rather than filled with false.
    EXPECT_TRUE(feed.Take()->visible.empty());
}

TEST(WmPreviewFeed, OutlineAndEffectsAreDrawnOverTheHeldFrame)
{
    WmPreviewFeed feed;
    feed.SetCrop({1, 2, 0, 0});
    feed.SetEffects({255, 0, 0, 0}); // saturation 0: every pixel turns grey
    Bitmap24 frame = Grey(16, 12);
    feed.Process(frame, 0);
    ASSERT_TRUE(feed.HasHeldFrame());
    // The held frame stays as decoded, while `frame` itself is drawn over in place.
    EXPECT_EQ(feed.HeldFrame().Pixel(8, 8), 0x808080u) << "held as decoded";
    EXPECT_EQ(feed.HeldFrame().Pixel(2, 6), 0x808080u);

    // The expected colours come from the same ApplyColorAdjust run on a two-pixel bitmap. The NE
    // check shows the outline stays distinguishable after the effects.
    Bitmap24 expected(2, 1);
    expected.SetPixel(0, 0, 0x808080);
    expected.SetPixel(1, 0, 0x008000); // the outline's green
    ApplyColorAdjust(expected, 255, 0, 0);
    EXPECT_NE(expected.Pixel(0, 0), expected.Pixel(1, 0));
    EXPECT_EQ(frame.Pixel(8, 8), expected.Pixel(0, 0));
    EXPECT_EQ(frame.Pixel(2, 6), expected.Pixel(1, 0)) << "the outline's left edge, under the effects";
    const QImage shown = feed.Take()->frame;
    const uint8_t grey = uint8_t(expected.Pixel(0, 0) & 0xFF);
    // The presented QImage carries the adjusted grey. The level is read from the low byte of the
    // expected pixel.
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(grey, grey, grey));

    feed.DropHeldFrame();
    EXPECT_FALSE(feed.HasHeldFrame());
}

// The decoding thread and the window at once: no frame is lost in the middle
// of a change, and every take sees one whole frame.
TEST(WmPreviewFeed, BothSidesAtOnce)
{
    WmPreviewFeed feed;
    std::thread decoder([&feed] {
        for (int i = 0; i < 2000; ++i) {
            Bitmap24 frame = Grey();
            feed.Process(frame, int64_t(i) * 1000);
        }
    });
    int taken = 0;
    for (int i = 0; i < 2000; ++i) {
        // Range lists of 0 to 4 items and alternating effects change on every pass while the
        // decoder thread keeps processing. Each taken frame must still have the full 8x6 size.
        feed.SetRanges(std::vector<std::pair<int32_t, int32_t>>(size_t(i % 5), {0, 1}));
        feed.SetEffects({255, i % 2, 255, 0});
        if (const auto presented = feed.Take()) {
            ++taken;
            EXPECT_EQ(presented->frame.size(), QSize(8, 6));
        }
    }
    decoder.join();
    const auto last = feed.Take();
    // Either the loop took at least one frame or one is still pending. A pending frame after join
    // must be the last one processed, pts 1,999,000.
    ASSERT_TRUE(last || taken > 0);
    if (last) {
        EXPECT_EQ(last->pts, 1999 * 1000) << "the latest frame waits for the window";
    }
}
