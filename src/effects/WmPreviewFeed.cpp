/*
 * Carries settings from the window thread to the decoding thread and finished frames back, all
 * under mutex_. SetRanges bumps a version that each Presented carries, so the window can tell
 * whether a visibility list matches its current rows. Process keeps an undrawn copy, snapshots the
 * settings, works unlocked, then stores the result.
 */
#include "effects/WmPreviewFeed.h"

#include "effects/FrameCompositing.h"
#include "effects/FrameEffects.h"
#include "effects/WaterMarkHelpers.h"
#include "effects/WmGraphics.h"

uint64_t WmPreviewFeed::SetRanges(std::vector<std::pair<int32_t, int32_t>> ranges)
{
    std::lock_guard lock(mutex_);
    ranges_ = std::move(ranges);
    // Pre-increment: the first call returns 1.
    return ++rangesVersion_;
}

uint64_t WmPreviewFeed::RangesVersion() const
{
    std::lock_guard lock(mutex_);
    return rangesVersion_;
}

void WmPreviewFeed::SetEffects(Effects effects)
{
    std::lock_guard lock(mutex_);
    effects_ = effects;
}

void WmPreviewFeed::SetCrop(Crop crop)
{
    std::lock_guard lock(mutex_);
    crop_ = crop;
}

void WmPreviewFeed::SetItemsShown(bool shown)
{
    std::lock_guard lock(mutex_);
    itemsShown_ = shown;
}

void WmPreviewFeed::DropHeldFrame()
{
    std::lock_guard lock(mutex_);
    held_ = Bitmap24();
    haveHeld_ = false;
}

bool WmPreviewFeed::HasHeldFrame() const
{
    std::lock_guard lock(mutex_);
    return haveHeld_;
}

Bitmap24 WmPreviewFeed::HeldFrame() const
{
    std::lock_guard lock(mutex_);
    return held_;
}

std::optional<WmPreviewFeed::Presented> WmPreviewFeed::Take()
{
    std::lock_guard lock(mutex_);
    // Clearing the flag lets the next Process ask for a new notice.
    noticePending_ = false;
    std::optional<Presented> taken = std::move(presented_);
    presented_.reset();
    return taken;
}

bool WmPreviewFeed::Process(Bitmap24& frame, int64_t pts)
{
    // Copied before anything is drawn, so HeldFrame gives the decoded pixels.
    Bitmap24 copy = frame;
    std::vector<std::pair<int32_t, int32_t>> ranges;
    Presented result;
    result.pts = pts;
    Effects effects;
    Crop crop;
    bool itemsShown;
    {
        std::lock_guard lock(mutex_);
        held_ = std::move(copy);
        haveHeld_ = true;
        itemsShown = itemsShown_;
        if (itemsShown) ranges = ranges_;
        result.rangesVersion = rangesVersion_;
        effects = effects_;
        crop = crop_;
    }
    if (itemsShown) {
        result.visible.reserve(ranges.size());
        for (const auto& [start, end] : ranges) result.visible.push_back(RangeVisibleAt(start, end, pts));
    }
    DrawCropOutline(frame, crop.top, crop.left, crop.bottom, crop.right);
    if (EffectsAreActive(effects.brightness, effects.contrast, effects.saturation, effects.exposure))
        ApplyColorAdjustAndExposure(frame, effects.brightness, effects.contrast, effects.saturation,
                                    float(effects.exposure));
    result.frame = ImageFromBitmap(frame);

    std::lock_guard lock(mutex_);
    presented_ = std::move(result);
    // Example: two frames finish before one Take; the first returns true, and the second returns
    // false and only replaces presented_.
    const bool notify = !noticePending_;
    noticePending_ = true;
    return notify;
}
