#pragma once

#include "media/Bitmap24.h"

#include <QImage>

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// The meeting point of the watermark window and its player's decoding thread.
// The window hands over what a frame needs (the items' time ranges, the effect
// values, the crop margins); the decoding thread keeps a copy of each frame as
// decoded, draws the crop outline and the effects into it, decides which items
// show, and leaves the result for the window to pick up. One mutex guards it
// all, held only while values are copied, so neither side ever waits on the
// other's work.
class WmPreviewFeed {
public:
    struct Effects {
        int brightness = 255, contrast = 0, saturation = 255, exposure = 0;
    };
    struct Crop {
        int top = 0, left = 0, bottom = 0, right = 0;
    };
    // A finished frame and, when the items were shown, which of them show at
    // its time, row by row as the ranges of rangesVersion had them.
    struct Presented {
        QImage frame;
        int64_t pts = 0;
        std::vector<bool> visible;
        uint64_t rangesVersion = 0;
    };

    // Window side.
    // StartTime and EndTime of every item, in list order; returns the new version.
    uint64_t SetRanges(std::vector<std::pair<int32_t, int32_t>> ranges);
    uint64_t RangesVersion() const;
    void SetEffects(Effects effects);
    void SetCrop(Crop crop);
    // Whether the items' visibility is wanted (the item view is showing).
    void SetItemsShown(bool shown);
    // Forgets the held frame (the end of the file): the next frame brings one.
    void DropHeldFrame();
    bool HasHeldFrame() const;
    // The latest frame as decoded, before any drawing.
    Bitmap24 HeldFrame() const;
    // The latest finished frame, once; nothing when none came since the last take.
    std::optional<Presented> Take();

    // Decoding thread. Draws the outline and the effects into frame. Returns
    // true when the window must be told a frame waits; false while an earlier
    // notice is still pending, since the window takes only the latest frame.
    bool Process(Bitmap24& frame, int64_t pts);

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int32_t, int32_t>> ranges_;
    uint64_t rangesVersion_ = 0;
    Effects effects_;
    Crop crop_;
    bool itemsShown_ = true;
    Bitmap24 held_;
    bool haveHeld_ = false;
    std::optional<Presented> presented_;
    bool noticePending_ = false;
};
