/*
 * Copies the source's chosen video and audio streams packet by packet into a new container,
 * re-encoding only what the container cannot hold as it is. A Remux object runs its steps in a
 * fixed order from Run: open the source, pick at most one video and one audio route, find the
 * packet the trim can start on, re-encode the streams that cannot be copied into a side Matroska
 * file through RunTask, open a temporary output, merge the packets of both inputs by decoding
 * time, write the trailer, and give the file its destination name. When no stream can be copied,
 * the whole task goes to RunTask instead. Only the first error is kept, while notes accumulate and
 * end up in the result's message.
 */
#include "media/Remuxer.h"

#include "media/AvUtil.h"
#include "media/OutputFiles.h"
#include "media/StreamCopyRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace {

// Every *Us_ member uses this time base; the demuxer reports start_time and duration in the same
// microsecond units, so they are stored without rescaling.
constexpr AVRational kMicroseconds{1, 1000000};

// Closes the I/O context only for formats that write through one, then frees the context; Finish
// may have closed pb already, and avio_closep left it null, so it is not closed twice.
struct OutputContextDeleter {
    void operator()(AVFormatContext* c) const
    {
        if (c->pb && !(c->oformat->flags & AVFMT_NOFILE)) avio_closep(&c->pb);
        avformat_free_context(c);
    }
};
using OutputPtr = std::unique_ptr<AVFormatContext, OutputContextDeleter>;

// The best picture stream, leaving out cover pictures.
int BestVideoStream(AVFormatContext* ic)
{
    // av_find_best_stream can pick an attached cover picture; in that case the first video stream
    // that is not one is used instead, and -1 means there is no real picture stream.
    const int best = av_find_best_stream(ic, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (best >= 0 && !(ic->streams[best]->disposition & AV_DISPOSITION_ATTACHED_PIC)) return best;
    for (unsigned i = 0; i < ic->nb_streams; ++i)
        if (ic->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(ic->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return int(i);
    return -1;
}

// Presentation time, or the decode time when the packet has none; AV_NOPTS_VALUE when it has
// neither.
int64_t PacketTime(const AVPacket* pkt) { return pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts; }

// Routes only ever carry video or audio, so anything that is not video is named audio.
const char* KindName(AVMediaType type) { return type == AVMEDIA_TYPE_VIDEO ? "video" : "audio"; }

// One output stream and where its packets come from.
struct Route {
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    int sourceIndex = -1; // stream of the source file
    bool copied = true;   // false: read from the file of re-encoded streams
    // Equals sourceIndex for a copied route; EncodeOthers sets it to the stream's index in the
    // re-encoded file.
    int inIndex = -1;     // stream of the file the packets are read from
    AVStream* out = nullptr;
    // Set by Keep on the first packet at or past endUs_; once every copied route is done, ReadNext
    // stops reading the source.
    bool done = false;    // past the end of the wanted range
};

// A file packets are read from, one packet ahead, for merging by time.
struct Reader {
    AVFormatContext* ic = nullptr;
    PacketPtr pending = MakePacket();
    // Non-null means pending holds a packet waiting to be written to that route; null means
    // pending is empty and ReadNext must fill it.
    Route* pendingRoute = nullptr;
    bool ended = false;
};

class Remux {
public:
    Remux(const TInputOptions& in, const TOutputOptions& out, TaskCallbacks& cb, TaskControl& ctl)
        : in_(in), out_(out), cb_(cb), ctl_(ctl)
    {
    }
    // The output context is freed first so its file is closed before the unfinished temporary file
    // is removed; Run clears tempPath_ after a successful move, so a finished file stays.
    ~Remux()
    {
        output_.reset();
        if (!tempPath_.isEmpty()) QFile::remove(tempPath_);
    }
    TaskResult Run();

private:
    bool OpenSource();
    bool ChooseStreams();
    bool FindCut();
    bool ScanForKeyframe(int64_t target, int64_t& keyframe, bool& found);
    bool SeekSource(int64_t timestamp);
    bool EncodeOthers();
    TaskResult EncodeEverything();
    bool OpenOutput();
    bool AddStream(Route& route);
    bool CopyPackets();
    bool ReadNext(Reader& reader, bool fromSource);
    bool Keep(Route& route, const AVPacket* pkt);
    bool Write(Route& route, AVPacket* pkt, bool fromSource);
    bool Finish();
    void ReportProgress(bool force);

    // Only the first error is kept, so a later failure caused by it does not hide the cause.
    void Fail(const std::string& message)
    {
        if (error_.empty()) error_ = message;
    }
    bool Failed() const { return !error_.empty(); }
    void Note(const std::string& note)
    {
        if (!note.empty()) notes_.push_back(note);
    }
    Route* RefRoute();
    std::string SourcePath() const { return ToFfmpegPath(in_.InputFileName); }

    const TInputOptions& in_;
    const TOutputOptions& out_;
    TaskCallbacks& cb_;
    TaskControl& ctl_;

    InputPtr source_;
    // Declared before encoded_ and therefore destroyed after it, so the re-encoded file is closed
    // before its folder is removed.
    std::optional<QTemporaryDir> encodedDir_; // outlives the file it holds
    InputPtr encoded_;                 // the re-encoded streams, when there are any
    const AVOutputFormat* format_ = nullptr;
    OutputPtr output_;
    QString tempPath_;
    std::vector<Route> routes_;

    int64_t startUs_ = 0;              // the source's first timestamp
    int64_t wantedUs_ = 0;             // where the user's range starts, source time
    int64_t cutUs_ = 0;                // where the copy starts: a keyframe at or before wantedUs_
    int64_t cutKey_ = AV_NOPTS_VALUE;  // that keyframe, in its stream's time base
    int64_t endUs_ = -1;               // end of the wanted range, source time; -1 open-ended
    // True by default so that without a trim every packet is kept; FindCut clears it when the copy
    // has to wait for a specific keyframe.
    bool refStarted_ = true;           // the keyframe the copy starts on has been read

    // The largest output presentation time written so far, in microseconds, reported as progress.
    int64_t positionUs_ = 0;
    std::chrono::steady_clock::time_point lastProgress_{};
    std::string error_;
    std::vector<std::string> notes_;
};

// Worked example: start_time 1.4 s, StartPosition 10 s and RecordingTime 5 s give wantedUs_ 11 400
// 000 and endUs_ 16 400 000. A negative StartPosition counts as 0, and a negative RecordingTime
// leaves the range open-ended.
bool Remux::OpenSource()
{
    const AVInputFormat* forced = nullptr;
    // An empty InputFormat lets the demuxer detect the format; a name that does not resolve fails
    // before the file is opened.
    if (!in_.InputFormat.empty() && !(forced = av_find_input_format(in_.InputFormat.c_str()))) {
        Fail(Format("Unknown input format: %s", in_.InputFormat.c_str()));
        return false;
    }
    const std::string path = SourcePath();
    AVFormatContext* ic = nullptr;
    const int rc = avformat_open_input(&ic, path.c_str(), forced, nullptr);
    if (rc < 0) {
        Fail(rc == AVERROR_INVALIDDATA ? Format("Unknown input format: %s", path.c_str())
                                       : Format("%s: %s", path.c_str(), AvErrorText(rc).c_str()));
        return false;
    }
    source_.reset(ic);
    if (avformat_find_stream_info(ic, nullptr) < 0) {
        Fail(Format("%s: could not find codec parameters", path.c_str()));
        return false;
    }
    // A source without a start time is treated as starting at 0.
    startUs_ = ic->start_time == AV_NOPTS_VALUE ? 0 : ic->start_time;
    wantedUs_ = startUs_ + (in_.StartPosition == kNoTime ? 0 : std::max<int64_t>(0, in_.StartPosition));
    cutUs_ = wantedUs_;
    if (out_.RecordingTime != kNoTime && out_.RecordingTime >= 0) endUs_ = wantedUs_ + out_.RecordingTime;
    return true;
}

bool Remux::ChooseStreams()
{
    const QString destination = out_.OutputFileName;
    // An explicit output format name wins; otherwise the format is guessed from the destination's
    // name.
    format_ = out_.OutputFormat.empty() ? av_guess_format(nullptr, ToFfmpegPath(destination).c_str(), nullptr)
                                        : av_guess_format(out_.OutputFormat.c_str(), nullptr, nullptr);
    if (!format_) {
        Fail(Format("Unable to find a suitable output format for '%s'", ToFfmpegPath(destination).c_str()));
        return false;
    }
    AVFormatContext* ic = source_.get();
    // An index below zero means the source has no such stream, and no route is added; whether the
    // stream is copied is decided by CanCopyInto for the chosen format.
    const auto add = [&](AVMediaType type, int index) {
        if (index < 0) return;
        Route route;
        route.type = type;
        route.sourceIndex = index;
        route.inIndex = index;
        const AVCodecID codec = ic->streams[index]->codecpar->codec_id;
        route.copied = CanCopyInto(codec, format_);
        if (!route.copied)
            Note(Format("The %s %s cannot go into a %s file as it is; it was re-encoded to %s.", avcodec_get_name(codec),
                        KindName(type), format_->name,
                        type == AVMEDIA_TYPE_VIDEO ? "H.264" : "AAC"));
        routes_.push_back(route);
    };
    // A format with no default codec for a kind gets no route of that kind, even when the source
    // has such a stream.
    if (!out_.VideoDisabled && format_->video_codec != AV_CODEC_ID_NONE) add(AVMEDIA_TYPE_VIDEO, BestVideoStream(ic));
    if (!out_.AudioDisabled && format_->audio_codec != AV_CODEC_ID_NONE)
        add(AVMEDIA_TYPE_AUDIO, av_find_best_stream(ic, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0));
    if (routes_.empty()) {
        Fail(Format("%s: no audio or video stream to copy.", SourcePath().c_str()));
        return false;
    }
    return true;
}

// The copy starts on a keyframe of the copied picture, or on a packet of the
// copied sound when there is no picture.
Route* Remux::RefRoute()
{
    // Video is preferred; otherwise the copied audio route is used. Null when nothing is copied,
    // which Run takes as the signal to re-encode everything.
    Route* audio = nullptr;
    for (Route& route : routes_) {
        if (!route.copied) continue;
        if (route.type == AVMEDIA_TYPE_VIDEO) return &route;
        audio = &route;
    }
    return audio;
}

bool Remux::SeekSource(int64_t timestamp)
{
    const Route* ref = RefRoute();
    // With timestamp as the upper bound, the seek lands at or before it; if that fails, the
    // demuxer is sent to the source's first timestamp and the scan reads forward from there.
    int rc = avformat_seek_file(source_.get(), ref->sourceIndex, INT64_MIN, timestamp, timestamp, 0);
    if (rc < 0) {
        // Back to the beginning: the scan then reads its way to the start.
        const int64_t first = av_rescale_q(startUs_, kMicroseconds, source_->streams[ref->sourceIndex]->time_base);
        rc = avformat_seek_file(source_.get(), ref->sourceIndex, INT64_MIN, first, first, 0);
    }
    if (rc < 0) Fail(Format("%s: cannot seek to the start of the trim: %s", SourcePath().c_str(), AvErrorText(rc).c_str()));
    return rc >= 0;
}

// Reads the reference stream from where the demuxer stands and finds the last
// keyframe at or before target. found is false when the first keyframe read
// already lies after it.
bool Remux::ScanForKeyframe(int64_t target, int64_t& keyframe, bool& found)
{
    // Example: target 1000, keyframes at 500 and 1200, seek landed on 500: 500 sets keyframe and
    // found, and 1200 ends the scan. Had the seek landed on 1200, keyframe becomes 1200 with found
    // still false.
    const int ref = RefRoute()->sourceIndex;
    found = false;
    bool seenKey = false;
    PacketPtr pkt = MakePacket();
    for (;;) {
        if (ctl_.StopRequested()) return false;
        const int rc = av_read_frame(source_.get(), pkt.get());
        // EAGAIN only means no packet is ready yet, so the read is retried.
        if (rc == AVERROR(EAGAIN)) continue;
        if (rc < 0) break;
        const int64_t ts = PacketTime(pkt.get());
        const bool key = pkt->flags & AV_PKT_FLAG_KEY;
        const bool mine = pkt->stream_index == ref && ts != AV_NOPTS_VALUE;
        av_packet_unref(pkt.get());
        if (!mine) continue;
        if (ts > target) {
            if (!seenKey && key) keyframe = ts; // the first keyframe, in case none comes earlier
            break;
        }
        if (key) keyframe = ts, found = seenKey = true;
    }
    return true;
}

bool Remux::FindCut()
{
    Route* ref = RefRoute();
    // Without a trim, the copy starts where the source starts and refStarted_ stays true, so Keep
    // needs no keyframe.
    if (!ref || wantedUs_ <= startUs_) {
        cutUs_ = wantedUs_;
        return true;
    }
    const AVRational tb = source_->streams[ref->sourceIndex]->time_base;
    const int64_t target = av_rescale_q(wantedUs_, kMicroseconds, tb);
    int64_t keyframe = AV_NOPTS_VALUE;
    bool found = false;
    if (!SeekSource(target) || !ScanForKeyframe(target, keyframe, found)) return false;
    // If the rescan from the beginning also finds none, keyframe still holds the first keyframe
    // after target, and the copy starts later than asked, as the second note reports.
    if (!found) { // the seek went past the keyframe: read from the beginning
        const int64_t first = av_rescale_q(startUs_, kMicroseconds, tb);
        const int rc = avformat_seek_file(source_.get(), ref->sourceIndex, INT64_MIN, first, first, 0);
        if (rc < 0) {
            Fail(Format("%s: cannot seek to its beginning: %s", SourcePath().c_str(), AvErrorText(rc).c_str()));
            return false;
        }
        if (!ScanForKeyframe(target, keyframe, found)) return false;
    }
    // Reached when neither scan read a keyframe on the reference stream at or around the target.
    if (keyframe == AV_NOPTS_VALUE) {
        Fail(Format("%s: no keyframe to start the copy on.", SourcePath().c_str()));
        return false;
    }
    cutKey_ = keyframe;
    cutUs_ = av_rescale_q(keyframe, tb, kMicroseconds);
    refStarted_ = false;
    const char* where = ref->type == AVMEDIA_TYPE_VIDEO ? "keyframe" : "sound packet";
    // A 500 µs margin absorbs rounding. Example: start 1.4 s, wanted 11.4 s, keyframe at 10.0 s
    // gives the note "at 8.600 s, 1.400 s before".
    if (cutUs_ + 500 < wantedUs_)
        Note(Format("Streams are copied, so the trim starts on the %s at %.3f s, %.3f s before the chosen start.", where,
                    double(cutUs_ - startUs_) / 1e6, double(wantedUs_ - cutUs_) / 1e6));
    else if (cutUs_ > wantedUs_ + 500)
        Note(Format("Streams are copied, so the trim starts on the first %s, at %.3f s.", where,
                    double(cutUs_ - startUs_) / 1e6));
    // The scans read past the keyframe, so the demuxer is sent back to it before copying begins.
    return SeekSource(keyframe);
}

// Re-encodes the streams that cannot be copied, from the copy's start to its
// end, into a Matroska file beside the output; the copy then reads them back.
bool Remux::EncodeOthers()
{
    // Collects which kinds need re-encoding; with neither, encoded_ stays empty and CopyPackets
    // reads only the source.
    bool video = false, audio = false;
    for (const Route& route : routes_) {
        if (route.copied) continue;
        (route.type == AVMEDIA_TYPE_VIDEO ? video : audio) = true;
    }
    if (!video && !audio) return true;

    const QString folder = QFileInfo(out_.OutputFileName).absolutePath();
    // The folder is created beside the output, with XXXXXX replaced by a unique suffix.
    encodedDir_.emplace(QDir(folder).filePath(QStringLiteral(".varnel-streams-XXXXXX")));
    if (!encodedDir_->isValid()) {
        Fail(Format("Cannot write to output folder %s: %s", ToFfmpegPath(folder).c_str(),
                    encodedDir_->errorString().toStdString().c_str()));
        return false;
    }
    TInputOptions input;
    input.InputFileName = in_.InputFileName;
    input.InputFormat = in_.InputFormat;
    // The nested task starts at cutUs_, not wantedUs_, so the re-encoded streams begin where the
    // copied ones do; Write shifts only source packets by cutUs_.
    if (cutUs_ > startUs_) input.StartPosition = cutUs_ - startUs_;
    TOutputOptions output;
    output.OutputFileName = encodedDir_->filePath(QStringLiteral("streams.mkv"));
    output.OutputFormat = "matroska";
    output.VideoDisabled = !video;
    output.AudioDisabled = !audio;
    output.SubtitlesDisabled = true;
    output.VideoCodec = ReencodeEncoderFor(AVMEDIA_TYPE_VIDEO);
    output.AudioCodec = ReencodeEncoderFor(AVMEDIA_TYPE_AUDIO);
    output.AudioBitRate = 128000;
    // The nested task stops at the same end as the copied streams, so its packets need no range
    // check in ReadNext.
    if (endUs_ >= 0) output.RecordingTime = endUs_ - cutUs_;
    TaskCallbacks callbacks = cb_;
    callbacks.hook = nullptr;
    const TaskResult result = RunTask(input, output, callbacks, ctl_);
    // A stop request is not recorded as an error, so Run reports the task as stopped.
    if (!result.finished) {
        if (!ctl_.StopRequested()) Fail("Re-encoding the streams that cannot be copied failed: " + result.message);
        return false;
    }
    Note(result.message);
    AVFormatContext* ic = nullptr;
    const std::string path = ToFfmpegPath(result.outputPath);
    int rc = avformat_open_input(&ic, path.c_str(), nullptr, nullptr);
    if (rc >= 0) {
        encoded_.reset(ic);
        rc = avformat_find_stream_info(ic, nullptr);
    }
    if (rc < 0) {
        Fail(Format("Cannot read the re-encoded streams back: %s", AvErrorText(rc).c_str()));
        return false;
    }
    for (Route& route : routes_) {
        if (route.copied) continue;
        // From here the route reads its packets from the re-encoded file.
        route.inIndex = av_find_best_stream(encoded_.get(), route.type, -1, -1, nullptr, 0);
        if (route.inIndex < 0) {
            Fail(Format("The re-encoded %s stream is missing.", KindName(route.type)));
            return false;
        }
    }
    return true;
}

// Nothing can be copied: the whole file is converted to the container's
// usual codecs, cutting exactly where the user asked.
TaskResult Remux::EncodeEverything()
{
    TOutputOptions output = out_;
    // With StreamCopy cleared, the task runs as a conversion; the source is closed first and the
    // original input options keep the exact start.
    output.StreamCopy = false;
    output.VideoCodec = ReencodeEncoderFor(AVMEDIA_TYPE_VIDEO);
    output.AudioCodec = ReencodeEncoderFor(AVMEDIA_TYPE_AUDIO);
    output.AudioBitRate = 128000;
    output.SubtitlesDisabled = true;
    source_.reset();
    return RunTask(in_, output, cb_, ctl_);
}

bool Remux::AddStream(Route& route)
{
    // Codec parameters come from whichever file feeds the route.
    AVFormatContext* from = route.copied ? source_.get() : encoded_.get();
    const AVStream* in = from->streams[route.inIndex];
    route.out = avformat_new_stream(output_.get(), nullptr);
    if (!route.out || avcodec_parameters_copy(route.out->codecpar, in->codecpar) < 0) {
        Fail(Format("Cannot add the %s stream.", KindName(route.type)));
        return false;
    }
    // The source container's tag means nothing in the new one; the muxer picks its own.
    route.out->codecpar->codec_tag = 0;
    // Only a hint: the muxer may choose another time base in avformat_write_header, and Write
    // rescales into whatever route.out->time_base holds then.
    route.out->time_base = in->time_base;
    route.out->sample_aspect_ratio = in->sample_aspect_ratio;
    route.out->avg_frame_rate = in->avg_frame_rate;
    route.out->r_frame_rate = in->r_frame_rate;
    if (const AVDictionaryEntry* language = av_dict_get(in->metadata, "language", nullptr, 0))
        av_dict_set(&route.out->metadata, "language", language->value, 0);
    return true;
}

bool Remux::OpenOutput()
{
    const QString destination = out_.OutputFileName;
    QString error;
    // Called without a lock, so this temporary file stays unlocked while it is written.
    tempPath_ = CreateTemporaryOutput(destination, error);
    if (tempPath_.isEmpty()) {
        Fail(EngineText(error));
        return false;
    }
    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, format_, nullptr, ToFfmpegPath(tempPath_).c_str()) < 0 || !oc) {
        Fail("Cannot set up the output file.");
        return false;
    }
    output_.reset(oc);
    for (Route& route : routes_)
        if (!AddStream(route)) return false;
    if (!(format_->flags & AVFMT_NOFILE)) {
        // avio_open opens the temporary file by path for writing.
        const int rc = avio_open(&oc->pb, ToFfmpegPath(tempPath_).c_str(), AVIO_FLAG_WRITE);
        if (rc < 0) {
            Fail(Format("Cannot write %s: %s", ToFfmpegPath(destination).c_str(), AvErrorText(rc).c_str()));
            return false;
        }
    }
    const int rc = avformat_write_header(oc, nullptr);
    if (rc < 0) {
        Fail(Format("Cannot write the header of %s: %s", ToFfmpegPath(destination).c_str(), AvErrorText(rc).c_str()));
        return false;
    }
    return true;
}

// Whether a packet of the source lies in the wanted range. The copy starts on
// the keyframe found by FindCut: packets of its stream before it are dropped,
// and packets of the other stream from before it.
bool Remux::Keep(Route& route, const AVPacket* pkt)
{
    // Example with endUs_ 16.4 s: a packet with decode time 16.5 s marks its route done and is
    // dropped. Packets without any timestamp follow refStarted_.
    const AVRational tb = source_->streams[route.sourceIndex]->time_base;
    const int64_t ts = PacketTime(pkt);
    if (ts == AV_NOPTS_VALUE) return refStarted_;
    if (endUs_ >= 0) {
        const int64_t decodeTs = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : ts;
        if (av_rescale_q(decodeTs, tb, kMicroseconds) >= endUs_) {
            route.done = true;
            return false;
        }
    }
    // On the reference stream nothing is kept until a keyframe at or after cutKey_; other streams
    // are kept from cutUs_ on, even before that keyframe is read.
    if (&route == RefRoute() && !refStarted_) {
        if (!(pkt->flags & AV_PKT_FLAG_KEY) || ts < cutKey_) return false;
        refStarted_ = true;
        return true;
    }
    return av_rescale_q(ts, tb, kMicroseconds) >= cutUs_;
}

// Fills the reader's pending packet with the next one to write; false on a
// read error of the re-encoded file (the source may end early: it is copied
// as far as it can be read).
bool Remux::ReadNext(Reader& reader, bool fromSource)
{
    while (!reader.ended && !reader.pendingRoute) {
        if (fromSource) {
            bool open = false;
            // Once every copied route is done, the source is not read further, which spares
            // reading it to its end.
            for (const Route& route : routes_) open |= route.copied && !route.done;
            if (!open) {
                reader.ended = true;
                break;
            }
        }
        const int rc = av_read_frame(reader.ic, reader.pending.get());
        if (rc == AVERROR(EAGAIN)) continue;
        if (rc < 0) {
            reader.ended = true;
            if (rc == AVERROR_EOF) break;
            if (!fromSource) {
                Fail("Cannot read the re-encoded streams back: " + AvErrorText(rc));
                return false;
            }
            // A read error of the source ends its reading with a note rather than failing the
            // task.
            Note("The source ends early: " + AvErrorText(rc) + "; copied what could be read.");
            break;
        }
        for (Route& route : routes_) {
            // Source packets of unrouted streams, or of routes already done, are dropped; packets
            // of the re-encoded file are all kept because its range was trimmed when it was made.
            if (route.copied != fromSource || route.inIndex != reader.pending->stream_index || route.done) continue;
            if (!fromSource || Keep(route, reader.pending.get())) reader.pendingRoute = &route;
            break;
        }
        if (!reader.pendingRoute) av_packet_unref(reader.pending.get());
    }
    return true;
}

bool Remux::Write(Route& route, AVPacket* pkt, bool fromSource)
{
    const AVRational tb = (fromSource ? source_.get() : encoded_.get())->streams[route.inIndex]->time_base;
    // Example: cutUs_ 10 s in time base 1/90000 gives offset 900 000, so a packet at pts 900 000
    // is written at 0.
    const int64_t offset = fromSource ? av_rescale_q(cutUs_, kMicroseconds, tb) : 0;
    if (pkt->pts != AV_NOPTS_VALUE) pkt->pts -= offset;
    if (pkt->dts != AV_NOPTS_VALUE) pkt->dts -= offset;
    pkt->stream_index = route.out->index;
    // A byte position in the source means nothing in the output.
    pkt->pos = -1;
    av_packet_rescale_ts(pkt, tb, route.out->time_base);
    if (pkt->pts != AV_NOPTS_VALUE)
        positionUs_ = std::max(positionUs_, av_rescale_q(pkt->pts, route.out->time_base, kMicroseconds));
    const int rc = av_interleaved_write_frame(output_.get(), pkt);
    if (rc < 0) {
        Fail("Writing the output failed: " + AvErrorText(rc));
        return false;
    }
    ReportProgress(false);
    return true;
}

// Writes the packets of both files in the order of their decoding times.
bool Remux::CopyPackets()
{
    Reader source{source_.get()};
    Reader encoded{encoded_.get()};
    encoded.ended = !encoded_;
    // Source times are shifted by cutUs_ as Write shifts them, so both files are compared on the
    // output's timeline; a packet with no timestamp sorts first.
    const auto decodeTimeUs = [&](const Reader& reader, bool fromSource) {
        const AVPacket* pkt = reader.pending.get();
        const int64_t ts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
        if (ts == AV_NOPTS_VALUE) return INT64_MIN;
        const AVFormatContext* ic = fromSource ? source_.get() : encoded_.get();
        const int64_t us = av_rescale_q(ts, ic->streams[pkt->stream_index]->time_base, kMicroseconds);
        return fromSource ? us - cutUs_ : us;
    };
    for (;;) {
        if (!ctl_.WaitWhilePaused()) return false;
        if (!ReadNext(source, true) || !ReadNext(encoded, false)) return false;
        const bool haveSource = source.pendingRoute, haveEncoded = encoded.pendingRoute;
        if (!haveSource && !haveEncoded) return true;
        // On equal times the source packet goes first.
        const bool takeSource =
            haveSource && (!haveEncoded || decodeTimeUs(source, true) <= decodeTimeUs(encoded, false));
        Reader& reader = takeSource ? source : encoded;
        Route& route = *reader.pendingRoute;
        reader.pendingRoute = nullptr;
        const bool written = Write(route, reader.pending.get(), takeSource);
        av_packet_unref(reader.pending.get());
        if (!written) return false;
    }
}

void Remux::ReportProgress(bool force)
{
    const auto now = std::chrono::steady_clock::now();
    // Reports come at most once per interval, never more often than every 100 ms, unless forced.
    if (!force && now - lastProgress_ < std::chrono::milliseconds(std::max(100, cb_.progressIntervalMs))) return;
    lastProgress_ = now;
    if (!cb_.progress) return;
    TProgressInfo info;
    info.TaskIndex = cb_.taskIndex;
    info.CurrentSize = output_->pb ? avio_tell(output_->pb) : 0;
    info.CurrentDuration = positionUs_;
    const int64_t duration = source_->duration != AV_NOPTS_VALUE ? source_->duration : 0;
    // Example: start 1.4 s, duration 60 s, cut at 10 s gives 51.4 s; with endUs_ 16.4 s the total
    // becomes 6.4 s.
    int64_t total = std::max<int64_t>(0, startUs_ + duration - cutUs_);
    if (endUs_ >= 0) total = std::min(total, endUs_ - cutUs_);
    info.TotalDuration = total;
    cb_.progress(info);
}

bool Remux::Finish()
{
    int rc = av_write_trailer(output_.get());
    if (rc >= 0 && output_->pb) {
        avio_flush(output_->pb);
        // The I/O context's error flag catches write failures the trailer call itself did not
        // return.
        rc = output_->pb->error;
    }
    ReportProgress(true);
    if (output_->pb && !(format_->flags & AVFMT_NOFILE)) {
        const int closed = avio_closep(&output_->pb);
        // A close error counts only when nothing failed earlier, so the first cause is reported.
        if (rc >= 0) rc = closed;
    }
    if (rc < 0) {
        Fail("Writing the output failed: " + AvErrorText(rc));
        return false;
    }
    return true;
}

// The order matters: FindCut sets cutUs_ for EncodeOthers, and OpenOutput needs encoded_ to add
// the re-encoded streams.
TaskResult Remux::Run()
{
    TaskResult result;
    if (OpenSource() && ChooseStreams()) {
        // No stream can be copied, so the notes gathered so far go in front of the conversion's
        // own message.
        if (!RefRoute()) {
            result = EncodeEverything();
            std::string notes;
            for (const auto& n : notes_) notes += (notes.empty() ? "" : " ") + n;
            result.message = notes + (result.message.empty() ? "" : " " + result.message);
            return result;
        }
        if (FindCut() && EncodeOthers() && OpenOutput() && CopyPackets() && Finish()) {
            QString finalPath, error;
            const QString destination = out_.OutputFileName;
            if (MoveIntoPlace(tempPath_, destination, finalPath, error)) {
                // Cleared so the destructor does not delete the file that now has its final name.
                tempPath_.clear();
                result.finished = true;
                result.outputPath = finalPath;
                if (finalPath != destination) Note("Saved as " + ToFfmpegPath(finalPath) + " because the name was taken.");
            } else {
                Fail(EngineText(error));
            }
        }
    }
    if (!result.finished) {
        // A stop without an error is reported plainly, not as a failure.
        if (ctl_.StopRequested() && !Failed()) {
            result.message = "Stopped.";
        } else {
            result.exception = true;
            result.message = error_.empty() ? "Copying the streams failed." : error_;
        }
    }
    for (const auto& n : notes_) result.message += (result.message.empty() ? "" : " ") + n;
    return result;
}

} // namespace

// Blocks until the task ends; the Remux object's destructor then removes any unfinished temporary
// file.
TaskResult RunRemux(const TInputOptions& input, const TOutputOptions& output, TaskCallbacks& callbacks,
                    TaskControl& control)
{
    Remux remux(input, output, callbacks, control);
    return remux.Run();
}
