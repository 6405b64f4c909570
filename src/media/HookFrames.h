#pragma once

#include "media/AvUtil.h"
#include "media/Bitmap24.h"
#include "media/Transcoder.h"

#include <cstdint>
#include <map>
#include <tuple>
#include <memory>
#include <vector>

struct SwsContext;
struct SwsDeleter {
    void operator()(SwsContext* context) const;
};
using SwsPtr = std::unique_ptr<SwsContext, SwsDeleter>;

// The hook's round trip through 24-bit BGR must give back the picture a
// direct conversion gives: exact rounding and full-resolution chroma both ways.
extern const int kRoundTripSwsFlags;
extern const char* const kRoundTripScaleFlags;
// A patch's pixels that the hook leaves alone keep their decoded values
// whatever the conversion, so the patch takes the fast one.
extern const int kPatchSwsFlags;

// Converts frames of any format to 24-bit BGR at their own size.
class BgrConverter {
public:
    FramePtr Convert(const AVFrame* in);

private:
    SwsPtr sws_;
};

// The area cut to the frame, then widened to whole chroma samples of the
// format, so that a patch never shares a chroma sample with the rest.
FrameArea AlignedArea(FrameArea area, int width, int height, int pixelFormat);

// Whether a patch can be cut out of frames of this format and written back:
// planar formats whose samples each fill whole bytes of their own plane.
bool PatchableFormat(int pixelFormat);

// A rectangle of a frame in 24-bit BGR, for a hook to draw on. Written back,
// only the pixels the hook changed replace the frame's; a chroma sample is
// replaced when any pixel it covers changed. The rest of the frame keeps its
// decoded values exactly.
class FramePatch {
public:
    // False when the conversion fails. The area must be aligned.
    bool Read(const AVFrame* frame, FrameArea area);
    Bitmap24 View(); // the patch's pixels, valid until the next Read
    // The frame must be writable and of the size and format last read.
    bool Write(AVFrame* frame);

private:
    // A frame's areas differ in size, and setting up a conversion costs more
    // than a small area's pixels: one set is kept per size and format.
    struct Converters {
        SwsPtr toBgr, fromBgr;
        FramePtr bgr;  // the patch in BGR
        FramePtr back; // the patch in the frame's format
    };
    FrameArea area_;
    Converters* current_ = nullptr;
    std::map<std::tuple<int, int, int>, Converters> converters_;
    std::vector<uint8_t> original_; // the BGR rows as read, packed
};
