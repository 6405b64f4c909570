#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// Which streams a remux may copy as they are, and what the others become.

// True when packets of `codec` can go into `format` untouched and play there.
// Old Flash codecs (FLV1, VP6, Nellymoser, Speex) and PCM never qualify: the
// containers a copy writes either cannot hold them or few players read them.
bool CanCopyInto(AVCodecID codec, const AVOutputFormat* format);

// The encoder a stream of `type` is re-encoded with when it cannot be copied:
// the usual codec of the MP4 and Matroska family (H.264, AAC).
const char* ReencodeEncoderFor(AVMediaType type);
