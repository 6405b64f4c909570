/*
 * Opens one media file with libavformat, rejects files that hold no usable picture or sound or are
 * a single still picture, and then answers questions about the container and its streams from the
 * open context. LoadFile is the only way to fill ctx_; each query first goes through CheckLoaded,
 * which writes "file not loaded." to lastError_ when nothing is open. CloseFile resets the
 * context, the file name and the truncation flag together, and LoadFile calls it first, so a probe
 * holds at most one file. Flash files are also checked for being cut off by reading their last
 * tags straight from disk.
 */
#include "media/TAVProbe.h"

#include "media/AvUtil.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

// Cover art is stored as a video stream with the attached-picture flag; leaving it out keeps it
// from being counted, chosen or reported as video.
bool IsRealVideo(const AVStream* st)
{
    return st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

// Gives the stream's own length in microseconds, or -1 when it is unknown or not positive; for
// example 90000 ticks in a 1/90000 time base give 1000000.
int64_t StreamDurationUs(const AVStream* st)
{
    if (st->duration == AV_NOPTS_VALUE || st->duration <= 0) return -1;
    return av_rescale_q(st->duration, st->time_base, AVRational{1, 1000000});
}

} // namespace

TAVProbe::TAVProbe() = default;

TAVProbe::~TAVProbe() { CloseFile(); }

bool TAVProbe::Loaded() const { return ctx_ != nullptr; }

namespace {

// "png" for the demuxers of single pictures ("png_pipe", "image2"), empty for
// the rest.
std::string StillPictureKind(const std::string& demuxer)
{
    const std::string pipe = "_pipe";
    if (demuxer == "image2" || demuxer == "image2pipe") return "image";
    // Any demuxer whose name ends in "_pipe" counts, and the part before the suffix names the
    // kind, so "png_pipe" gives "png".
    if (demuxer.size() > pipe.size() && demuxer.compare(demuxer.size() - pipe.size(), pipe.size(), pipe) == 0)
        return demuxer.substr(0, demuxer.size() - pipe.size());
    return {};
}

} // namespace

bool TAVProbe::LoadFile(const QString& fileName, const std::string& formatName)
{
    // Closing first means a failed load never leaves an earlier file open behind the new error
    // message.
    CloseFile();
    lastError_.clear();
    const std::string path = ToFfmpegPath(fileName);

    const AVInputFormat* forced = nullptr;
    if (!formatName.empty()) {
        // A forced name that matches no demuxer fails here, before anything is opened.
        forced = av_find_input_format(formatName.c_str());
        if (!forced) {
            lastError_ = FromEngineText(Format("Unknown input format: %s", formatName.c_str()));
            return false;
        }
    }
    const QFileInfo fi(fileName);
    // Only an existing regular file is checked for size, so a URL or device path goes straight to
    // avformat_open_input.
    if (fi.exists() && fi.isFile() && fi.size() == 0) {
        lastError_ = FromEngineText(Format("%s: file is empty", path.c_str()));
        return false;
    }

    AVFormatContext* ctx = nullptr;
    const int rc = avformat_open_input(&ctx, path.c_str(), forced, nullptr);
    if (rc < 0) {
        // A data error gets the same "Unknown input format" wording as an unknown forced name;
        // every other code is shown with its libav text.
        if (rc == AVERROR_INVALIDDATA)
            lastError_ = FromEngineText(Format("Unknown input format: %s", path.c_str()));
        else
            lastError_ = FromEngineText(Format("%s: %s", path.c_str(), AvErrorText(rc).c_str()));
        return false;
    }
    // ctx_ and fileName_ are set before the stream checks because LooksTruncated reads both.
    ctx_ = ctx;
    fileName_ = fileName;

    bool usable = avformat_find_stream_info(ctx_, nullptr) >= 0;
    if (usable) {
        // The file counts as usable once one real video stream has a width or one audio stream has
        // a sample rate; streams of other types never make it usable.
        usable = std::any_of(ctx_->streams, ctx_->streams + ctx_->nb_streams, [](const AVStream* st) {
            return (IsRealVideo(st) && st->codecpar->width > 0) ||
                   (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && st->codecpar->sample_rate > 0);
        });
    }
    if (!usable) {
        // This has to be judged before CloseFile, which clears the context and name that
        // LooksTruncated needs.
        const bool cutOff = LooksTruncated();
        CloseFile();
        lastError_ = FromEngineText(Format(cutOff ? "%s: the file is truncated before any picture or sound"
                                                  : "%s: could not find codec parameters",
                                           path.c_str()));
        return false;
    }
    // A picture file renamed .flv opens as a one-frame "video"; converted, it
    // would give a blink of a file no one asked for.
    if (const std::string picture = StillPictureKind(ctx_->iformat->name); !picture.empty()) {
        CloseFile();
        lastError_ = FromEngineText(Format("%s: a still picture (%s), not a video", path.c_str(), picture.c_str()));
        return false;
    }
    // What a cut-off file still holds is what the user has: it opens, and
    // the conversion says where it ends.
    truncated_ = LooksTruncated();
    return true;
}

// Flash video is what arrives cut off (an interrupted download or copy), and
// its layout tells: a complete file ends with the size of its last tag, and
// that tag's header agrees with it. A file cut exactly after a tag is told by
// its last time stamp falling well short of the length its header states.
// Other containers are judged by their demuxers alone, when the file opens
// and while it is read.
bool TAVProbe::LooksTruncated()
{
    // Only the flv demuxer is judged here; any other format answers false.
    if (std::strcmp(ctx_->iformat->name, "flv") != 0) return false;
    QFile file(fileName_);
    // A pipe or other sequential device cannot seek back to the last tag, so it is never called
    // truncated.
    if (!file.open(QIODevice::ReadOnly) || file.isSequential()) return false;
    const qint64 size = file.size();
    // An FLV file begins with a 9-byte header plus a 4-byte previous-tag-size field, and each tag
    // has an 11-byte header.
    constexpr qint64 kFileHeader = 9 + 4, kTagHeader = 11;
    // A file too short for the header, one tag header and its trailing size field is cut off.
    if (size < kFileHeader + kTagHeader + 4) return true;
    const auto bigEndian = [](const QByteArray& b, int at, int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | uint8_t(b[at + i]);
        return v;
    };
    // Reads the tag that ends at `end`: its time stamp in ms, or -1 when the
    // size written after it and its header disagree.
    const auto tagEndingAt = [&](qint64 end, qint64& tagStart) -> int64_t {
        if (end < kFileHeader + kTagHeader + 4 || !file.seek(end - 4)) return -1;
        const QByteArray last = file.read(4);
        if (last.size() != 4) return -1;
        const qint64 tagSize = bigEndian(last, 0, 4);
        // The stored size must cover at least a tag header and must fit between the file header
        // and the size field, or the seek would land outside the tags.
        if (tagSize < kTagHeader || tagSize > end - 4 - kFileHeader || !file.seek(end - 4 - tagSize)) return -1;
        const QByteArray header = file.read(kTagHeader);
        // The tag's data size (3 bytes at offset 1) plus its 11-byte header must equal the size
        // written after the tag.
        if (header.size() != kTagHeader || bigEndian(header, 1, 3) + kTagHeader != tagSize) return -1;
        tagStart = end - 4 - tagSize;
        // The time stamp is the 24-bit value at offset 4 with byte 7 as its top 8 bits.
        return int64_t(bigEndian(header, 4, 3) | (uint32_t(uint8_t(header[7])) << 24));
    };
    qint64 tagStart = 0;
    int64_t lastMs = tagEndingAt(size, tagStart);
    if (lastMs < 0) return true;
    // Tags without a time (a trailing script tag) do not tell the length.
    for (int back = 0; lastMs == 0 && back < 4; ++back) lastMs = std::max<int64_t>(0, tagEndingAt(tagStart, tagStart));

    // Without a stated duration or any time stamp there is nothing to compare, so the file is
    // taken as whole.
    if (ctx_->duration == AV_NOPTS_VALUE || ctx_->duration <= 0 || lastMs <= 0) return false;
    const int64_t start = ctx_->start_time == AV_NOPTS_VALUE ? 0 : ctx_->start_time;
    const int64_t slack = std::max<int64_t>(1000000, ctx_->duration / 10);
    // With a 60 s header duration the slack is 6 s: a last tag at 50000 ms gives 56 s < 60 s, so
    // truncated; a last tag at 55000 ms gives 61 s, so not.
    return lastMs * 1000 - start + slack < ctx_->duration;
}

void TAVProbe::CloseFile()
{
    if (ctx_) avformat_close_input(&ctx_);
    ctx_ = nullptr;
    fileName_.clear();
    truncated_ = false;
}

// Every public query goes through this; it only writes lastError_ when nothing is loaded.
bool TAVProbe::CheckLoaded()
{
    if (ctx_) return true;
    lastError_ = QStringLiteral("file not loaded.");
    return false;
}

QString TAVProbe::ProbeFileName() const { return fileName_; }

bool TAVProbe::Truncated() const { return truncated_; }

TFileStreamInfo TAVProbe::GetFileStreamInfo()
{
    TFileStreamInfo info;
    if (!CheckLoaded()) return info;
    info.FileName = fileName_;
    info.FormatName = ctx_->iformat->name;
    // Duration is in AV_TIME_BASE units (microseconds), -1 when unknown; an unknown start time
    // becomes 0.
    info.Duration = (ctx_->duration == AV_NOPTS_VALUE || ctx_->duration <= 0) ? -1 : ctx_->duration;
    info.StartTime = ctx_->start_time == AV_NOPTS_VALUE ? 0 : ctx_->start_time;
    info.BitRate = ctx_->bit_rate;
    info.StreamCount = int(ctx_->nb_streams);
    return info;
}

bool TAVProbe::GetVideoStreamInfo(int streamIndex, TVideoStreamInfo& info)
{
    info = TVideoStreamInfo{};
    if (!CheckLoaded()) return false;
    if (streamIndex < 0) {
        // An index of -1 (or any negative one) is replaced by the default video stream.
        streamIndex = DefaultVideoStream();
        if (streamIndex < 0) {
            lastError_ = QStringLiteral("no video stream.");
            return false;
        }
    }
    if (!IsVideoStream(streamIndex)) {
        lastError_ = FromEngineText(Format("stream index #%d is invalid.", streamIndex));
        return false;
    }
    AVStream* st = ctx_->streams[streamIndex];
    const AVCodecParameters* par = st->codecpar;
    info.StreamIndex = streamIndex;
    info.CodecName = avcodec_get_name(par->codec_id);
    // For video, format holds a pixel format; an unknown one has no name and leaves the field
    // empty.
    const char* pix = av_get_pix_fmt_name(AVPixelFormat(par->format));
    info.PixelFormat = pix ? pix : "";
    info.Width = par->width;
    info.Height = par->height;
    info.BitRate = par->bit_rate;
    const AVRational rate = av_guess_frame_rate(ctx_, st, nullptr);
    info.FrameRate = {rate.num, rate.den};
    const AVRational sar = av_guess_sample_aspect_ratio(ctx_, st, nullptr);
    info.SampleAspectRatio = {sar.num, sar.den};
    if (par->width > 0 && par->height > 0) {
        AVRational dar{0, 1};
        // A missing sample aspect ratio is taken as square pixels.
        const AVRational s = sar.num > 0 ? sar : AVRational{1, 1};
        // Example: 720x576 with SAR 16:15 gives 11520:8640, reduced to 4:3; both terms stay at or
        // below 1<<30.
        av_reduce(&dar.num, &dar.den, int64_t(par->width) * s.num, int64_t(par->height) * s.den, 1 << 30);
        info.DisplayAspectRatio = {dar.num, dar.den};
    }
    info.Duration = StreamDurationUs(st);
    return true;
}

bool TAVProbe::GetAudioStreamInfo(int streamIndex, TAudioStreamInfo& info)
{
    info = TAudioStreamInfo{};
    if (!CheckLoaded()) return false;
    if (streamIndex < 0) {
        streamIndex = DefaultAudioStream();
        if (streamIndex < 0) {
            lastError_ = QStringLiteral("no audio stream.");
            return false;
        }
    }
    if (!IsAudioStream(streamIndex)) {
        lastError_ = FromEngineText(Format("stream index #%d is invalid.", streamIndex));
        return false;
    }
    const AVStream* st = ctx_->streams[streamIndex];
    const AVCodecParameters* par = st->codecpar;
    info.StreamIndex = streamIndex;
    info.CodecName = avcodec_get_name(par->codec_id);
    const char* fmt = av_get_sample_fmt_name(AVSampleFormat(par->format));
    info.SampleFormat = fmt ? fmt : "";
    info.SampleRate = par->sample_rate;
    // The channel count comes from the layout; the description is kept only when describe reports
    // a positive length.
    info.Channels = par->ch_layout.nb_channels;
    char layout[128] = {};
    if (av_channel_layout_describe(&par->ch_layout, layout, sizeof layout) > 0) info.ChannelLayout = layout;
    info.BitRate = par->bit_rate;
    info.Duration = StreamDurationUs(st);
    return true;
}

std::string TAVProbe::FormatName()
{
    if (!CheckLoaded()) return {};
    return ctx_->iformat->name;
}

bool TAVProbe::IsVideoStream(int streamIndex)
{
    if (!CheckLoaded()) return false;
    // The index is bounds-checked before the stream array is read, so any out-of-range value just
    // answers false.
    return streamIndex >= 0 && unsigned(streamIndex) < ctx_->nb_streams && IsRealVideo(ctx_->streams[streamIndex]);
}

bool TAVProbe::IsAudioStream(int streamIndex)
{
    if (!CheckLoaded()) return false;
    return streamIndex >= 0 && unsigned(streamIndex) < ctx_->nb_streams &&
           ctx_->streams[streamIndex]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
}

int TAVProbe::DefaultVideoStream()
{
    if (!CheckLoaded()) return -1;
    // av_find_best_stream is consulted only when a real video stream exists; if its pick is a
    // cover picture, the first real video stream is used instead.
    for (unsigned i = 0; i < ctx_->nb_streams; ++i)
        if (IsRealVideo(ctx_->streams[i])) {
            const int best = av_find_best_stream(ctx_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
            return best >= 0 && IsRealVideo(ctx_->streams[best]) ? best : int(i);
        }
    return -1;
}

int TAVProbe::DefaultAudioStream()
{
    if (!CheckLoaded()) return -1;
    const int best = av_find_best_stream(ctx_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // Negative error codes from av_find_best_stream all become -1.
    return best >= 0 ? best : -1;
}

int TAVProbe::StreamCount()
{
    if (!CheckLoaded()) return -1;
    return int(ctx_->nb_streams);
}

int TAVProbe::VideoStreamCount()
{
    if (!CheckLoaded()) return -1;
    // Attached pictures are left out, so this may be less than the number of video-type streams.
    return int(std::count_if(ctx_->streams, ctx_->streams + ctx_->nb_streams, IsRealVideo));
}

int TAVProbe::AudioStreamCount()
{
    if (!CheckLoaded()) return -1;
    return int(std::count_if(ctx_->streams, ctx_->streams + ctx_->nb_streams, [](const AVStream* st) {
        return st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    }));
}

QString TAVProbe::InfoReport()
{
    if (!CheckLoaded()) return {};
    QStringList lines;
    // The report imitates ffmpeg's own header line for input #0.
    lines << FromEngineText(Format("Input #0, %s, from '%s':", ctx_->iformat->name,
                                           ToFfmpegPath(fileName_).c_str()));
    QString durationText = QStringLiteral("N/A");
    if (ctx_->duration != AV_NOPTS_VALUE && ctx_->duration > 0) {
        // The duration is rounded to centiseconds: 3723456789 us gives 372346 cs, printed as
        // 01:02:03.46.
        const int64_t cs = (ctx_->duration + 5000) / 10000;
        durationText = QString::asprintf("%02lld:%02lld:%02lld.%02lld", (long long)(cs / 360000),
                                         (long long)(cs / 6000 % 60), (long long)(cs / 100 % 60),
                                         (long long)(cs % 100));
    }
    QString line = QStringLiteral("  Duration: ") + durationText;
    if (ctx_->start_time != AV_NOPTS_VALUE)
        line += QString::asprintf(", start: %.6f", double(ctx_->start_time) / AV_TIME_BASE);
    line += ctx_->bit_rate > 0 ? QString::asprintf(", bitrate: %lld kb/s", (long long)(ctx_->bit_rate / 1000))
                               : QStringLiteral(", bitrate: N/A");
    lines << line;

    // One codec context is reused for every stream; parameters_to_context overwrites it each time,
    // and a failed allocation leaves only the header lines.
    CodecContextPtr cc(avcodec_alloc_context3(nullptr));
    for (unsigned i = 0; i < ctx_->nb_streams; ++i) {
        AVStream* st = ctx_->streams[i];
        if (!cc || avcodec_parameters_to_context(cc.get(), st->codecpar) < 0) continue;
        char buf[512] = {};
        avcodec_string(buf, sizeof buf, cc.get(), 0);
        QString text = QString::fromUtf8(buf);
        if (IsRealVideo(st)) {
            const AVRational rate = av_guess_frame_rate(ctx_, st, nullptr);
            // The frame rate uses four significant digits, so 30000/1001 prints as 29.97 fps.
            if (rate.num > 0 && rate.den > 0) text += QString::asprintf(", %.4g fps", av_q2d(rate));
        }
        lines << QStringLiteral("Stream #0.%1: %2").arg(i).arg(text);
    }
    return lines.join(QLatin1Char('\n'));
}
