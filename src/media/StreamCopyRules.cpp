#include "media/StreamCopyRules.h"

#include <algorithm>
#include <array>

bool CanCopyInto(AVCodecID codec, const AVOutputFormat* format)
{
    // Codecs today's players decode in MP4, Matroska, M4A and MP3 files.
    static constexpr std::array playable{
        AV_CODEC_ID_H264, AV_CODEC_ID_HEVC, AV_CODEC_ID_MPEG4, AV_CODEC_ID_AV1,    AV_CODEC_ID_VP9,
        AV_CODEC_ID_AAC,  AV_CODEC_ID_MP3,  AV_CODEC_ID_AC3,   AV_CODEC_ID_OPUS,   AV_CODEC_ID_FLAC,
    };
    if (!format || std::find(playable.begin(), playable.end(), codec) == playable.end()) return false;
    // A muxer made for one codec (MP3) holds that codec without saying so.
    if (codec == format->audio_codec || codec == format->video_codec) return true;
    return avformat_query_codec(format, codec, FF_COMPLIANCE_NORMAL) == 1;
}

const char* ReencodeEncoderFor(AVMediaType type)
{
    if (type == AVMEDIA_TYPE_VIDEO) return "libx264";
    if (type == AVMEDIA_TYPE_AUDIO) return "aac";
    return nullptr;
}
