/*
 * Draws a file's picture effects and watermark items onto decoded frames during a conversion.
 * ItemOverlay::For prepares an item once, as a picture or as rendered glyphs. CompositeFrame
 * applies the effects and then draws the visible items, and CompositeAreas reports which
 * rectangles a frame will have changed. ConversionCompositor ties these to the engine: PlanFor
 * chooses a prefilter and an area function per task, and CCAVCCustomHook draws each frame. Both
 * share per-task overlay caches and flags guarded by one mutex; Reset clears them, and Detach
 * drops the lookup so that later hooks do nothing.
 */
#include "effects/FrameCompositing.h"

#include "effects/BlendBitmap.h"
#include "effects/FrameEffects.h"
#include "effects/TWmRec.h"
#include "effects/WmGraphics.h"
#include "media/FFmpegException.h"
#include "shell/TlvFilesRecord.h"

#include <algorithm>
#include <cstdint>

bool ItemVisibleAt(const TWmRec& item, int64_t pts)
{
    return RangeVisibleAt(item.StartTime, item.EndTime, pts);
}

bool RangeVisibleAt(int32_t startTime, int32_t endTime, int64_t pts)
{
    // pts is in microseconds and whole seconds are compared, both ends inclusive: with StartTime 2
    // and EndTime 5, pts 5999999 is second 5 and visible, but 6000000 is not. A negative pts
    // truncates toward zero.
    const int64_t second = pts / 1000000;
    return int64_t(startTime) <= second && second <= int64_t(endTime);
}

void ApplyRecordEffects(Bitmap24& frame, const TlvFilesRecord& record)
{
    // Only the passes whose values differ from neutral run; when both are needed, the combined
    // pass does them in one go.
    const bool color = record.Brightness != kNeutralBrightness || record.Contrast != kNeutralContrast ||
                       record.Saturation != kNeutralSaturation;
    const bool exposure = record.Exposure != kNeutralExposure;
    if (color && exposure)
        ApplyColorAdjustAndExposure(frame, record.Brightness, record.Contrast, record.Saturation, float(record.Exposure));
    else if (color)
        ApplyColorAdjust(frame, record.Brightness, record.Contrast, record.Saturation);
    else if (exposure)
        ApplyExposure(frame, float(record.Exposure));
}

ItemOverlay ItemOverlay::For(const TWmRec& item)
{
    ItemOverlay overlay;
    if (item.Kind == TWmRec::kText) {
        // A text item with no text or no box is returned with no picture and no glyphs.
        if (item.Text.isEmpty() || item.TextWidth <= 0 || item.TextHeight <= 0) return overlay;
        overlay.x_ = item.TextLeft;
        overlay.y_ = item.TextTop;
        overlay.alpha_ = item.TextAlpha;
        const QImage picture = RenderTextPicture(item);
        // An opaque background turns the rendered text into a full rectangle that is blended as a
        // picture; otherwise the glyphs keep their per-pixel coverage.
        if (item.BackOpaque) {
            overlay.kind_ = Kind::kPicture;
            overlay.picture_ = BitmapFromImage(picture);
        } else {
            overlay.kind_ = Kind::kGlyphs;
            overlay.glyphs_ = picture;
        }
    } else if (item.Kind == TWmRec::kImage) {
        if (item.ImageFile.isEmpty()) return overlay;
        overlay.x_ = item.ImageLeft;
        overlay.y_ = item.ImageTop;
        overlay.alpha_ = item.ImageAlpha;
        QString error;
        const QImage image = LoadImage24(item.ImageFile, &error);
        // An unreadable image keeps the load error, which Area and Draw check first.
        if (image.isNull()) {
            overlay.error_ = error;
            return overlay;
        }
        overlay.kind_ = Kind::kPicture;
        overlay.picture_ = BitmapFromImage(image);
    }
    return overlay;
}

QRect ItemOverlay::Area(int frameWidth, int frameHeight) const
{
    // A failed or fully transparent overlay covers nothing.
    if (!error_.isEmpty() || std::clamp(alpha_, 0, 255) == 0) return {};
    int64_t width = 0, height = 0;
    if (kind_ == Kind::kPicture) width = picture_.Width(), height = picture_.Height();
    else if (kind_ == Kind::kGlyphs) width = glyphs_.width(), height = glyphs_.height();
    // In 64 bits: positions near the int limits must not wrap.
    const int64_t x0 = std::max<int64_t>(0, x_), y0 = std::max<int64_t>(0, y_);
    // Clipped to the frame: x_ of -10 with width 50 in a 640-wide frame gives columns 0..40.
    const int64_t x1 = std::min<int64_t>(frameWidth, x_ + width), y1 = std::min<int64_t>(frameHeight, y_ + height);
    if (x0 >= x1 || y0 >= y1) return {};
    return QRect(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
}

void ItemOverlay::Draw(Bitmap24& frame, QPoint origin) const
{
    // Drawing a failed overlay throws its load error.
    if (!error_.isEmpty()) throw FFmpegException(error_.toStdString());
    // In 64 bits: positions near the int limits must not wrap.
    const int64_t left = int64_t(x_) - origin.x(), top = int64_t(y_) - origin.y();
    switch (kind_) {
    case Kind::kNothing: return;
    case Kind::kPicture:
        // A picture whose offset lies beyond the int range cannot overlap the frame, so it is
        // skipped before the offset is narrowed.
        if (left < INT32_MIN || left > INT32_MAX || top < INT32_MIN || top > INT32_MAX) return;
        BlendBitmap(frame, picture_, int(left), int(top), alpha_);
        return;
    case Kind::kGlyphs: break;
    }
    // The text drawn over the frame's own pixels, then blended into the frame
    // with the item's opacity, in one step per glyph pixel. Pixels the glyphs
    // do not touch would blend a pixel with itself, which leaves it as it is,
    // so they are skipped.
    const uint32_t a = uint32_t(std::clamp(alpha_, 0, 255));
    if (a == 0) return;
    // In 64 bits: positions near the int limits must not wrap.
    const int64_t c0 = std::max<int64_t>(0, -left), r0 = std::max<int64_t>(0, -top);
    const int64_t c1 = std::min<int64_t>(glyphs_.width(), int64_t(frame.Width()) - left);
    const int64_t r1 = std::min<int64_t>(glyphs_.height(), int64_t(frame.Height()) - top);
    if (c0 >= c1 || r0 >= r1) return;
    for (int64_t r = r0; r < r1; ++r) {
        const QRgb* g = reinterpret_cast<const QRgb*>(glyphs_.constScanLine(int(r)));
        uint8_t* f = frame.ScanLine(int(top + r)) + (left + c0) * 3;
        for (int64_t c = c0; c < c1; ++c, f += 3) {
            const QRgb px = g[c];
            const uint32_t cover = qAlpha(px);
            if (cover == 0) continue;
            // Frame pixels are stored in blue, green, red order, so the glyph's channels are taken
            // in that order.
            const uint32_t over[3] = {uint32_t(qBlue(px)), uint32_t(qGreen(px)), uint32_t(qRed(px))};
            for (int k = 0; k < 3; ++k) {
                // Example: over 200, frame 100, cover 128 gives (51000+12700+127)/255 = 250. With
                // alpha 255 the next line gives (100+63750)>>8 = 249, because 1/256 of the frame
                // is kept.
                const uint32_t text = (over[k] * 255 + f[k] * (255 - cover) + 127) / 255;
                f[k] = uint8_t(((256 - a) * f[k] + a * text) >> 8);
            }
        }
    }
}

namespace {

// Builds an item's overlay on first use and keeps it under the item's index, so image loading and
// text rendering happen once per task rather than once per frame. The cache is keyed by position,
// so it only matches while the record's item list stays the same.
const ItemOverlay& OverlayOf(std::map<int, ItemOverlay>& overlays, const TlvFilesRecord& record, size_t i)
{
    auto found = overlays.find(int(i));
    if (found == overlays.end()) found = overlays.emplace(int(i), ItemOverlay::For(record.WaterMarks[i])).first;
    return found->second;
}

bool EffectsOn(const TlvFilesRecord& record)
{
    return EffectsAreActive(record.Brightness, record.Contrast, record.Saturation, record.Exposure);
}

} // namespace

void CompositeFrame(Bitmap24& frame, int64_t pts, const TlvFilesRecord& record, std::map<int, ItemOverlay>& overlays,
                    QPoint origin, bool effects)
{
    // Effects go first, so items are drawn over the adjusted picture and are not adjusted
    // themselves.
    if (effects) ApplyRecordEffects(frame, record);
    for (size_t i = 0; i < record.WaterMarks.size(); ++i) {
        if (!ItemVisibleAt(record.WaterMarks[i], pts)) continue;
        const ItemOverlay& overlay = OverlayOf(overlays, record, i);
        // The run reported the unreadable picture when it started.
        if (!overlay.Failed()) overlay.Draw(frame, origin);
    }
}

std::vector<QRect> CompositeAreas(int64_t pts, int frameWidth, int frameHeight, const TlvFilesRecord& record,
                                  std::map<int, ItemOverlay>& overlays, bool effects)
{
    // A whole-frame effect changes every pixel, so the answer is one frame-sized area.
    if (effects && EffectsOn(record)) return {QRect(0, 0, frameWidth, frameHeight)};
    // Areas are widened to whole chroma samples (up to 4 pixels) before they
    // are drawn on: areas that close would share pixels, and an item in both
    // would be drawn twice there.
    constexpr int kGap = 4;
    std::vector<QRect> areas;
    for (size_t i = 0; i < record.WaterMarks.size(); ++i) {
        if (!ItemVisibleAt(record.WaterMarks[i], pts)) continue;
        QRect area = OverlayOf(overlays, record, i).Area(frameWidth, frameHeight);
        if (area.isEmpty()) continue;
        // A merged area may now reach areas it did not reach before, so the scan starts over after
        // each join until no area is within the gap.
        for (bool joined = true; joined;) {
            joined = false;
            for (auto it = areas.begin(); it != areas.end(); ++it)
                if (it->adjusted(-kGap, -kGap, kGap, kGap).intersects(area)) {
                    area = area.united(*it);
                    areas.erase(it);
                    joined = true;
                    break;
                }
        }
        areas.push_back(area);
    }
    return areas;
}

QStringList UnreadablePictures(const TlvFilesRecord& record)
{
    QStringList problems;
    for (const TWmRec& item : record.WaterMarks) {
        // Items that can never show, because they start after they end, are not checked; each
        // distinct error is listed once.
        if (item.Kind != TWmRec::kImage || item.ImageFile.isEmpty() || item.StartTime > item.EndTime) continue;
        QString error;
        if (LoadImage24(item.ImageFile, &error).isNull() && !problems.contains(error)) problems << error;
    }
    return problems;
}

ConversionCompositor::ConversionCompositor(RecordLookup lookup) : lookup_(std::move(lookup)) {}

void ConversionCompositor::CCAVCCustomHook(TFFmpegVCL*, PHookInfo info)
{
    // The same mutex guards the per-task maps that PlanFor's area function also reads.
    std::lock_guard lock(mutex_);
    if (!info || !info->Bitmap || !lookup_) return;
    const TlvFilesRecord* record = lookup_(info->TaskIndex);
    if (!record) return;
    try {
        // Effects are skipped here when PlanFor gave the task a levels prefilter, which has
        // already applied them.
        CompositeFrame(*info->Bitmap, info->PTS, *record, overlays_[info->TaskIndex], QPoint(info->Left, info->Top),
                       !effectsFiltered_[info->TaskIndex]);
    } catch (const FFmpegException&) {
        // The frame goes out as decoded. Say so once per task, not per frame;
        // every later frame of the task is left alone the same way.
        if (!failureReported_[info->TaskIndex]) {
            failureReported_[info->TaskIndex] = true;
            // The flag is set before rethrowing, so the engine hears of the failure once and every
            // later frame of the task takes the quiet path.
            throw;
        }
        info->Update = false;
    }
}

HookPlan ConversionCompositor::PlanFor(int taskIndex)
{
    std::lock_guard lock(mutex_);
    HookPlan plan;
    const TlvFilesRecord* record = lookup_ ? lookup_(taskIndex) : nullptr;
    // Brightness and contrast alone can be done by a YUV levels prefilter; any saturation or
    // exposure change needs the bitmap pass for all of the effects.
    const bool levelsOnly = record && record->Saturation == kNeutralSaturation && record->Exposure == kNeutralExposure &&
                            (record->Brightness != kNeutralBrightness || record->Contrast != kNeutralContrast);
    if (levelsOnly) plan.prefilter = YuvLevelsFilter(record->Brightness, record->Contrast);
    // Stored per task so that neither the hook nor the area function applies the same levels a
    // second time.
    effectsFiltered_[taskIndex] = levelsOnly;
    // The area function captures this and looks the record up again on every call, so it must not
    // be called after the compositor is gone.
    plan.areas = [this, taskIndex](int64_t pts, int width, int height) {
        std::lock_guard lock(mutex_);
        std::vector<FrameArea> areas;
        const TlvFilesRecord* record = lookup_ ? lookup_(taskIndex) : nullptr;
        if (!record) return areas;
        for (const QRect& area :
             CompositeAreas(pts, width, height, *record, overlays_[taskIndex], !effectsFiltered_[taskIndex]))
            areas.push_back(FrameArea{area.x(), area.y(), area.width(), area.height()});
        return areas;
    };
    return plan;
}

void ConversionCompositor::Reset()
{
    std::lock_guard lock(mutex_);
    // The failure and filter flags are cleared along with the overlays, so the next plan and hook
    // start fresh for every task index.
    overlays_.clear();
    failureReported_.clear();
    effectsFiltered_.clear();
}

void ConversionCompositor::Detach()
{
    // With lookup_ null, the hook returns at once and the area function returns no areas; the
    // flags are kept.
    std::lock_guard lock(mutex_);
    lookup_ = nullptr;
    overlays_.clear();
}
