/*
 * Converts decoded frames to 24-bit BGR for a hook, and cuts rectangles out of planar frames so a
 * hook can draw on them and only what it changed goes back. BgrConverter keeps one cached swscale
 * context for whole frames. FramePatch::Read picks or builds a converter set keyed by area size
 * and format, converts the area to BGR and keeps a packed copy of it. View exposes that BGR
 * buffer, and Write compares it with the copy, converts back and copies only samples that cover
 * changed pixels. Read must succeed before View or Write, and AlignedArea and PatchableFormat
 * decide beforehand where and whether a patch can be taken.
 */
#include "media/HookFrames.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

void SwsDeleter::operator()(SwsContext* context) const { sws_freeContext(context); }

const int kRoundTripSwsFlags = SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP;
const char* const kRoundTripScaleFlags = "bicubic+accurate_rnd+full_chroma_int+full_chroma_inp";
const int kPatchSwsFlags = SWS_BILINEAR;

namespace {

FramePtr NewVideoFrame(int format, int width, int height)
{
    FramePtr out = MakeFrame();
    if (!out) return nullptr;
    out->format = format;
    out->width = width;
    out->height = height;
    // Alignment 0 lets libavutil choose the buffer alignment; on failure the FramePtr frees the
    // frame and nullptr is returned.
    if (av_frame_get_buffer(out.get(), 0) < 0) return nullptr;
    return out;
}

// Chroma planes are subsampled; luma, alpha and the planes of RGB formats are not.
bool Subsampled(const AVPixFmtDescriptor* desc, int plane)
{
    // RGB formats and formats with fewer than three components have no chroma planes, so none of
    // their planes is subsampled.
    if (desc->flags & AV_PIX_FMT_FLAG_RGB || desc->nb_components < 3) return false;
    return desc->comp[1].plane == plane || desc->comp[2].plane == plane;
}

int PlaneCount(const AVPixFmtDescriptor* desc)
{
    int planes = 0;
    // The plane count is one past the highest plane index any component uses; NV12, with
    // components on planes 0, 1 and 1, gives 2.
    for (int c = 0; c < desc->nb_components; ++c) planes = std::max(planes, desc->comp[c].plane + 1);
    return planes;
}

int SampleBytes(const AVPixFmtDescriptor* desc, int plane)
{
    // The step of the first component stored in the plane is taken as its bytes per sample; a
    // plane that no component names counts as 1.
    for (int c = 0; c < desc->nb_components; ++c)
        if (desc->comp[c].plane == plane) return desc->comp[c].step;
    return 1;
}

// Pointers to the area's first sample in each plane of the frame.
void AreaPointers(const AVFrame* frame, FrameArea area, uint8_t* data[4])
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
    for (int p = 0; p < 4; ++p) data[p] = nullptr;
    for (int p = 0; p < PlaneCount(desc); ++p) {
        const int sx = Subsampled(desc, p) ? desc->log2_chroma_w : 0;
        const int sy = Subsampled(desc, p) ? desc->log2_chroma_h : 0;
        // Subsampled planes start at the shifted position: in yuv420p, area x=8, y=4 starts chroma
        // at column 4, row 2; this lands on a whole sample only for areas aligned by AlignedArea.
        data[p] = frame->data[p] + ptrdiff_t(area.y >> sy) * frame->linesize[p] +
                  ptrdiff_t(area.x >> sx) * SampleBytes(desc, p);
    }
}

} // namespace

FramePtr BgrConverter::Convert(const AVFrame* in)
{
    // release hands the old context to sws_getCachedContext, which reuses it while size and format
    // stay the same, and reset takes ownership of whatever it returns.
    sws_.reset(sws_getCachedContext(sws_.release(), in->width, in->height, AVPixelFormat(in->format), in->width,
                                    in->height, AV_PIX_FMT_BGR24, kRoundTripSwsFlags, nullptr, nullptr, nullptr));
    if (!sws_) return nullptr;
    FramePtr out = NewVideoFrame(AV_PIX_FMT_BGR24, in->width, in->height);
    if (!out) return nullptr;
    // Source and output are the same size, so the whole height is converted as one slice.
    sws_scale(sws_.get(), in->data, in->linesize, 0, in->height, out->data, out->linesize);
    av_frame_copy_props(out.get(), in);
    return out;
}

FrameArea AlignedArea(FrameArea area, int width, int height, int pixelFormat)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(pixelFormat));
    // The steps are the chroma subsampling in pixels, such as 2 by 2 for yuv420p, and 1 for an
    // unknown format.
    const int64_t stepX = desc ? 1 << desc->log2_chroma_w : 1, stepY = desc ? 1 << desc->log2_chroma_h : 1;
    // In 64 bits: items placed near the int limits must not wrap.
    int64_t x0 = std::max<int64_t>(0, area.x), y0 = std::max<int64_t>(0, area.y);
    int64_t x1 = std::min<int64_t>(width, int64_t(area.x) + std::max(0, area.width));
    int64_t y1 = std::min<int64_t>(height, int64_t(area.y) + std::max(0, area.height));
    // An area that lies wholly outside the frame, or that has no width or height, gives an empty
    // area.
    if (x0 >= x1 || y0 >= y1) return {};
    x0 -= x0 % stepX;
    y0 -= y0 % stepY;
    // Example for yuv420p in a 100x100 frame with x=3, y=5, w=4, h=4: x0 becomes 2, y0 4, x1 8 and
    // y1 10, giving {2, 4, 6, 6}; clamping to an odd frame size can still leave an odd edge.
    x1 = std::min<int64_t>(width, (x1 + stepX - 1) / stepX * stepX);
    y1 = std::min<int64_t>(height, (y1 + stepY - 1) / stepY * stepY);
    return {int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
}

bool PatchableFormat(int pixelFormat)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(pixelFormat));
    if (!desc || !(desc->flags & AV_PIX_FMT_FLAG_PLANAR)) return false;
    if (desc->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_HWACCEL |
                       AV_PIX_FMT_FLAG_FLOAT | AV_PIX_FMT_FLAG_BAYER))
        return false;
    for (int c = 0; c < desc->nb_components; ++c) {
        const AVComponentDescriptor& comp = desc->comp[c];
        // Each component must start at its sample's first byte, unshifted, and fill exactly whole
        // bytes: depth 10 needs step 2, while NV12's interleaved chroma (step 2, depth 8) is
        // rejected.
        if (comp.offset != 0 || comp.shift != 0 || comp.step != (comp.depth + 7) / 8) return false;
    }
    return sws_isSupportedInput(AVPixelFormat(pixelFormat)) && sws_isSupportedOutput(AVPixelFormat(pixelFormat));
}

bool FramePatch::Read(const AVFrame* frame, FrameArea area)
{
    area_ = area;
    const AVPixelFormat format = AVPixelFormat(frame->format);
    // Once the map holds more than 32 sets it is emptied; current_ is set again on the next lines.
    if (converters_.size() > 32) converters_.clear(); // items that move or change size
    Converters& c = converters_[{area.width, area.height, frame->format}];
    current_ = &c;
    // All four parts of a set are created together, on the first use of its key.
    if (!c.toBgr) {
        c.toBgr.reset(sws_getContext(area.width, area.height, format, area.width, area.height, AV_PIX_FMT_BGR24,
                                     kPatchSwsFlags, nullptr, nullptr, nullptr));
        c.fromBgr.reset(sws_getContext(area.width, area.height, AV_PIX_FMT_BGR24, area.width, area.height, format,
                                       kPatchSwsFlags, nullptr, nullptr, nullptr));
        c.bgr = NewVideoFrame(AV_PIX_FMT_BGR24, area.width, area.height);
        c.back = NewVideoFrame(format, area.width, area.height);
    }
    // If any part failed, every cached set is dropped and current_ is cleared, so that Write
    // refuses.
    if (!c.toBgr || !c.fromBgr || !c.bgr || !c.back) {
        converters_.clear();
        current_ = nullptr;
        return false;
    }
    FramePtr& bgr = c.bgr;
    uint8_t* source[4];
    AreaPointers(frame, area, source);
    // The area's pointers with the frame's own line sizes make swscale read only the area's rows.
    if (sws_scale(c.toBgr.get(), source, frame->linesize, 0, area.height, bgr->data, bgr->linesize) < 0) return false;
    const size_t row = size_t(area.width) * 3;
    // The copy is packed without padding, width times 3 bytes per row, so that Write can compare
    // it with the live bitmap.
    original_.resize(row * size_t(area.height));
    for (int y = 0; y < area.height; ++y)
        std::memcpy(original_.data() + row * y, bgr->data[0] + ptrdiff_t(y) * bgr->linesize[0], row);
    return true;
}

Bitmap24 FramePatch::View()
{
    // Requires a successful Read before it; current_ is used without a check.
    const AVFrame* bgr = current_->bgr.get();
    return Bitmap24(bgr->data[0], bgr->width, bgr->height, bgr->linesize[0]);
}

bool FramePatch::Write(AVFrame* frame)
{
    if (!current_) return false;
    const FramePtr& bgr = current_->bgr;
    const FramePtr& back = current_->back;
    const int w = area_.width, h = area_.height;
    const size_t row = size_t(w) * 3;
    // One byte per patch pixel, set where its three BGR bytes differ from the copy taken by Read.
    std::vector<uint8_t> changed(size_t(w) * h);
    bool any = false;
    for (int y = 0; y < h; ++y) {
        const uint8_t* now = bgr->data[0] + ptrdiff_t(y) * bgr->linesize[0];
        const uint8_t* was = original_.data() + row * y;
        for (int x = 0; x < w; ++x) {
            const bool differs = std::memcmp(now + x * 3, was + x * 3, 3) != 0;
            changed[size_t(y) * w + x] = differs;
            any |= differs;
        }
    }
    // When nothing changed, the frame is left as it is and the call counts as a success.
    if (!any) return true;
    if (sws_scale(current_->fromBgr.get(), bgr->data, bgr->linesize, 0, h, back->data, back->linesize) < 0) return false;

    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
    uint8_t* target[4];
    AreaPointers(frame, area_, target);
    for (int p = 0; p < PlaneCount(desc); ++p) {
        const int sx = Subsampled(desc, p) ? desc->log2_chroma_w : 0;
        const int sy = Subsampled(desc, p) ? desc->log2_chroma_h : 0;
        const int bytes = SampleBytes(desc, p);
        // Negating, shifting and negating again rounds up: w=5, sx=1 gives 3 chroma columns.
        const int planeW = -((-w) >> sx), planeH = -((-h) >> sy);
        for (int py = 0; py < planeH; ++py) {
            uint8_t* out = target[p] + ptrdiff_t(py) * frame->linesize[p];
            const uint8_t* in = back->data[p] + ptrdiff_t(py) * back->linesize[p];
            // The patch rows this sample covers, clipped to the patch: py=1, sy=1, h=3 gives row 2
            // only.
            const int y0 = py << sy, y1 = std::min(h, (py + 1) << sy);
            for (int px = 0; px < planeW; ++px) {
                const int x0 = px << sx, x1 = std::min(w, (px + 1) << sx);
                bool touched = false;
                for (int y = y0; y < y1 && !touched; ++y)
                    for (int x = x0; x < x1 && !touched; ++x) touched = changed[size_t(y) * w + x];
                // A sample is copied only if some pixel it covers changed; all others keep their
                // decoded bytes.
                if (touched) std::memcpy(out + px * bytes, in + px * bytes, size_t(bytes));
            }
        }
    }
    return true;
}
