/*
 * Picks the FFmpeg encoder for one output stream. A requested name first goes through the
 * legacy-name table and is then checked against this build and against what the container accepts.
 * Failing that, the container's default codec is used, with a note explaining the swap.
 */
#include "media/EncoderChoice.h"

#include "media/AvUtil.h"

#include <map>

std::string MapLegacyEncoderName(const std::string& name)
{
    static const std::map<std::string, std::string> renamed = {
        {"libfaac", "aac"},
        {"libvo_aacenc", "aac"},
        {"libfdk_aac", "aac"},
        {"libflac", "flac"},
        {"vorbis", "libvorbis"},
        {"libamr_nb", "libopencore_amrnb"},
        {"libmp3lame", "libmp3lame"},
        {"mp3", "libmp3lame"},
        {"libxvid", "libxvid"},
        {"x264", "libx264"},
        {"h264", "libx264"},
    };
    const auto it = renamed.find(name);
    if (it == renamed.end()) return name;
    // Only take the new name when this build has it (a build with libfaac keeps it).
    if (avcodec_find_encoder_by_name(name.c_str()) && name != "vorbis") return name;
    // When neither name is in the build, the requested name returns unchanged and the caller's
    // lookup fails.
    return avcodec_find_encoder_by_name(it->second.c_str()) ? it->second : name;
}

namespace {

const AVCodec* ContainerDefault(AVMediaType type, const AVOutputFormat* format)
{
    AVCodecID id = AV_CODEC_ID_NONE;
    if (type == AVMEDIA_TYPE_VIDEO) id = format->video_codec;
    if (type == AVMEDIA_TYPE_AUDIO) id = format->audio_codec;
    if (id == AV_CODEC_ID_NONE) return nullptr;
    // The native MP3 encoder does not exist; FFmpeg then finds libmp3lame by id.
    return avcodec_find_encoder(id);
}

} // namespace

const AVCodec* ChooseEncoder(const std::string& requested, AVMediaType type, const AVOutputFormat* format,
                             std::string& note)
{
    note.clear();
    // Looked up first, because every path below that does not accept the request returns it.
    const AVCodec* fallback = ContainerDefault(type, format);
    const char* kind = type == AVMEDIA_TYPE_VIDEO ? "video" : "audio";
    const AVCodecID ownId = type == AVMEDIA_TYPE_VIDEO ? format->video_codec : format->audio_codec;
    if (requested.empty()) {
        // An empty request takes the default; a note is written only when the container names a
        // codec this build cannot encode.
        if (!fallback && ownId != AV_CODEC_ID_NONE)
            note = Format("There is no %s encoder for the %s format's %s.", kind, format->name, avcodec_get_name(ownId));
        return fallback;
    }

    const std::string name = MapLegacyEncoderName(requested);
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    // avformat_query_codec gives 1 for holdable, 0 for not, and a negative value when it cannot
    // tell; only a definite 0 rejects the encoder.
    if (codec && codec->type == type && avformat_query_codec(format, codec->id, FF_COMPLIANCE_NORMAL) != 0)
        return codec;
    // Covers a name with no encoder and an encoder of the other media type.
    const bool unknown = !codec || codec->type != type;
    if (!fallback) {
        note = unknown ? Format("The %s encoder '%s' is not available, nor the %s format's own.", kind,
                                requested.c_str(), format->name)
                       : Format("The %s format cannot hold %s encoder '%s' and has no other.", format->name, kind,
                                requested.c_str());
        return nullptr;
    }
    note = unknown ? Format("Unknown %s encoder '%s', using '%s' instead.", kind, requested.c_str(), fallback->name)
                   : Format("The %s container cannot hold %s encoder '%s', using '%s' instead.", format->name, kind,
                            requested.c_str(), fallback->name);
    return fallback;
}
