/*
 * Converts one media file into another with FFmpeg. A Job opens the source and picks its best
 * video and audio streams. It builds a decoder, a filter graph and an encoder for each stream, and
 * writes a temporary output that is handed to MoveIntoPlace only after the trailer is written. The
 * calling thread reads and decodes packets and pushes frames into bounded FrameQueues. Worker
 * threads drain those queues: an optional hook thread, a video filter thread, a video encode
 * thread and an audio thread, with the muxer shared under one mutex. A failure or a stop request
 * aborts every queue so blocked stages wake. Run joins every thread before building its result
 * from the first error and the collected notes.
 */
#include "media/Transcoder.h"

#include "media/AvUtil.h"
#include "media/Bitmap24.h"
#include "media/EarlyEnd.h"
#include "media/EncoderChoice.h"
#include "media/FilterGraphs.h"
#include "media/FrameQueue.h"
#include "media/HookFrames.h"
#include "media/OptionText.h"
#include "media/OutputFiles.h"
#include "media/H264Levels.h"
#include "media/TargetPresets.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libswscale/swscale.h>
}

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Time base for every microsecond value here (inputOffset_, limitUs_, progress times). It equals
// AV_TIME_BASE units, so ic->start_time and ic->duration are used as microseconds without
// rescaling.
constexpr AVRational kMicroseconds{1, 1000000};

// Converts the frame to packed BGR with the given converter and copies it into a new Bitmap24;
// returns nullptr when the conversion gives nothing. Used for preview pictures only.
std::shared_ptr<Bitmap24> ToBitmap(BgrConverter& converter, const AVFrame* frame)
{
    FramePtr bgr = converter.Convert(frame);
    if (!bgr) return nullptr;
    auto bitmap = std::make_shared<Bitmap24>(bgr->width, bgr->height);
    // Copied row by row because linesize may exceed width*3 for alignment: a 100-pixel-wide frame
    // copies 300 bytes per row even when its linesize is 320.
    for (int y = 0; y < bgr->height; ++y)
        std::copy_n(bgr->data[0] + ptrdiff_t(y) * bgr->linesize[0], size_t(bgr->width) * 3, bitmap->ScanLine(y));
    return bitmap;
}

// Finds the decoder for the stream's codec, copies the stream parameters into it and opens it. On
// any failure it fills error with the text for Fail and returns nullptr.
CodecContextPtr OpenDecoder(AVStream* st, std::string& error)
{
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) {
        error = Format("No decoder for %s", avcodec_get_name(st->codecpar->codec_id));
        return nullptr;
    }
    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), st->codecpar) < 0) {
        error = "Cannot set up the decoder";
        return nullptr;
    }
    // Makes the decoder read packet times in the stream's time base. HandleVideoFrame and
    // HandleAudioFrame depend on this, since they treat best_effort_timestamp as stream time-base
    // ticks.
    ctx->pkt_timebase = st->time_base;
    // A thread count of 0 lets libavcodec choose how many threads to use, with both frame and
    // slice threading allowed.
    ctx->thread_count = 0;
    ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    const int rc = avcodec_open2(ctx.get(), codec, nullptr);
    if (rc < 0) {
        error = Format("Cannot open the %s decoder: %s", codec->name, AvErrorText(rc).c_str());
        return nullptr;
    }
    return ctx;
}

// The pixel formats an encoder opens with at normal strictness, ending with
// AV_PIX_FMT_NONE; empty when it does not say. The JPEG encoders list the
// limited-range YUV formats too but refuse them unless told to be unofficial.
std::vector<AVPixelFormat> UsablePixelFormats(const AVCodec* codec)
{
    std::vector<AVPixelFormat> formats;
    if (!codec->pix_fmts) return formats;
    const bool jpeg = codec->id == AV_CODEC_ID_MJPEG || codec->id == AV_CODEC_ID_LJPEG;
    for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f) {
        if (jpeg && (*f == AV_PIX_FMT_YUV420P || *f == AV_PIX_FMT_YUV422P || *f == AV_PIX_FMT_YUV444P)) continue;
        formats.push_back(*f);
    }
    // The AV_PIX_FMT_NONE terminator is added only to a non-empty list. Callers treat an empty
    // list as "no restriction", and a non-empty one can go straight to
    // avcodec_find_best_pix_fmt_of_list or be searched up to end()-1.
    if (!formats.empty()) formats.push_back(AV_PIX_FMT_NONE);
    return formats;
}

// Index of the stream to convert as video, or -1. libavformat's pick is refused when it is an
// attached picture (cover art), and the first other video stream is used instead. For example, an
// audio file whose only video stream is its cover gets -1, so it converts as sound alone.
int BestVideoStream(AVFormatContext* ic)
{
    int best = av_find_best_stream(ic, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (best >= 0 && (ic->streams[best]->disposition & AV_DISPOSITION_ATTACHED_PIC)) best = -1;
    if (best < 0)
        for (unsigned i = 0; i < ic->nb_streams; ++i)
            if (ic->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                !(ic->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC))
                return int(i);
    return best;
}

// Applies each option to obj, searching its child objects too (a codec's private options), and
// erases every option that was accepted. What remains in options afterwards is what neither obj
// nor its children know.
void SetOptions(void* obj, OptionList& options)
{
    for (auto it = options.begin(); it != options.end();) {
        if (av_opt_set(obj, it->first.c_str(), it->second.c_str(), AV_OPT_SEARCH_CHILDREN) >= 0)
            it = options.erase(it);
        else
            ++it;
    }
}

// The level libx264 was asked for ("30" or "3.0" in its own option, or the
// codec context's), raised to the lowest one that holds the picture: a level
// too small would tell players they can decode a stream they cannot.
std::string FitH264Level(AVCodecContext* enc, AVRational rate)
{
    int requested = enc->level;
    uint8_t* text = nullptr;
    // libx264's own level string is read only when the context level is unset (<= 0), so a level
    // set on the context wins.
    if (requested <= 0 && av_opt_get(enc->priv_data, "level", 0, &text) >= 0 && text && *text) {
        const double value = std::atof(reinterpret_cast<const char*>(text));
        // Values below 7 are taken as dotted levels and scaled: "3.1" gives 31, while "31" stays
        // 31. The +0.5 rounds away float error, so 3.1 does not become 30.
        requested = value < 7 ? int(value * 10 + 0.5) : int(value);
    }
    av_free(text);
    if (requested <= 0) return {};
    const int fitting = LowestH264Level(enc->width, enc->height, rate, requested);
    // No note and no change when no fitting level could be found or the requested one already
    // fits. For example, requested 30 with fitting 40 sets level 40 and reports "level 3.0 ...
    // level 4.0 is used".
    if (fitting <= 0 || fitting == requested) return {};
    enc->level = fitting;
    // Both the context level and libx264's private option are set, so whichever one the encoder
    // reads carries the raised level.
    av_opt_set(enc->priv_data, "level", std::to_string(fitting).c_str(), 0);
    return Format("H.264 level %d.%d cannot hold %dx%d at %.3g frames/s; level %d.%d is used.", requested / 10,
                  requested % 10, enc->width, enc->height, av_q2d(rate), fitting / 10, fitting % 10);
}

// One conversion run. OpenInput, OpenOutput and StartThreads build its state in that order;
// ReadLoop, FinishInput and Finish run it; the destructor tears down whatever exists.
class Job {
public:
    Job(const TInputOptions& in, const TOutputOptions& out, TaskCallbacks& cb, TaskControl& ctl)
        : in_(in), out_(out), cb_(cb), ctl_(ctl)
    {
    }
    ~Job();
    TaskResult Run();

private:
    // Per-stream state, carried from the input stream through the decoder, filter graph and
    // encoder to the output stream.
    struct Lane {
        int inIndex = -1;
        AVStream* inStream = nullptr;
        CodecContextPtr dec;
        CodecContextPtr enc;
        AVStream* outStream = nullptr;
        FilterGraph graph;
        std::string chain;
        // Set on the reading thread once a frame reaches the output length. ReadLoop then skips
        // the stream's packets, and ends once every used lane is done.
        bool done = false;          // reached the end of the wanted range
        // For video, the last frame's timestamp in the input stream's time base. For audio, the
        // sample position where the next frame is expected, in 1/sample-rate units.
        int64_t lastPts = AV_NOPTS_VALUE;
        // Counted under the mux lock; Finish uses it to refuse an output holding only headers.
        int64_t packetsWritten = 0;
    };

    bool OpenInput();
    bool OpenOutput();
    bool SetUpVideo();
    bool SetUpAudio();
    bool StartThreads();
    void ReadLoop();
    void NoteReadEnd(const AVPacket* pkt);
    // Says so when reading stopped well short of the length the source states.
    void NoteEarlyEnd(int rc);
    void DecodePacket(Lane& lane, const AVPacket* pkt);
    void HandleVideoFrame(FramePtr frame);
    void HandleAudioFrame(FramePtr frame);
    void FinishInput();
    bool Finish();

    void HookThread();
    bool HookStage(FramePtr frame);
    bool PullPrefiltered();
    bool DrainPrefilter();
    bool DrawAndPass(FramePtr frame);
    bool CallHook(Bitmap24& view, int frameNumber, int left, int top, int64_t ptsUs);
    void VideoFilterThread();
    void VideoEncodeThread();
    void AudioThread();
    std::string ChainFor(int inputFormat, const std::string& chain) const;
    bool FilterVideo(AVFrame* frame);
    bool DrainVideoGraph();
    bool PassFilteredVideo();
    bool EncodeFrame(Lane& lane, AVFrame* frame);
    bool Mux(Lane& lane, AVPacket* pkt);
    void MaybeReportProgress(bool force);

    void Fail(const std::string& message);
    bool Failed() const { return failed_.load(); }
    bool Aborted() const { return failed_.load() || ctl_.StopRequested(); }
    void Note(const std::string& note)
    {
        if (note.empty()) return;
        std::lock_guard lock(noteMutex_);
        notes_.push_back(note);
    }
    void AbortQueues();
    bool CopyCodedSideData(const AVCodecContext* enc, AVStream* st);

    const TInputOptions& in_;
    // A copy, because OpenInput sets VideoDisabled, AudioDisabled and SubtitlesDisabled from the
    // input's extra options. in_, cb_ and ctl_ are references, and the caller must keep them alive
    // for the whole run.
    TOutputOptions out_;
    TaskCallbacks& cb_;
    TaskControl& ctl_;
    // The output options after the target preset is applied. Everything after OpenOutput reads
    // target_.options, not out_.
    ResolvedTarget target_;

    InputPtr ic_;
    AVFormatContext* oc_ = nullptr;
    // Path of the output being written. It is cleared once the file is moved into place; while it
    // is set, the destructor deletes the file.
    QString tempPath_;
    PartFileLock tempLock_;
    QString destination_;
    Lane video_, audio_;
    bool useVideo_ = false, useAudio_ = false;
    int64_t inputOffset_ = 0;   // microseconds of the source that map to output time 0
    int64_t limitUs_ = -1;      // output length, -1 open-ended
    // Expected output length in microseconds for progress reports; 0 when the source states no
    // duration and no limit was given.
    int64_t totalUs_ = 0;
    // The output frame rate; 25/1 stands when there is no video.
    AVRational outRate_{25, 1};
    AVPixelFormat videoEncFormat_ = AV_PIX_FMT_NONE;
    int64_t videoFrameStep_ = 1;             // one source frame, input time base
    int64_t videoEndPts_ = AV_NOPTS_VALUE;   // where the last frame given to the graph stops showing
    // Sample count per frame that the audio graph's sink must deliver. It is the encoder's fixed
    // frame size, or 0 when the encoder takes frames of any size.
    int sinkFrameSize_ = 0;
    bool audioFromZero_ = false;            // the container plays every stream from 0
    // Set from the first audio packet Mux sees, then used for every later one.
    int64_t audioShift_ = AV_NOPTS_VALUE;   // added to the sound's packet times

    // The hook stage, a thread of its own between the decoder and the
    // video graph; its members are touched by that thread alone.
    bool hookActive_ = false;
    // Counts every frame the hook stage passes, drawn on or not, so hook calls see the frame's
    // place in the stream.
    int frameNumber_ = 0;
    BgrConverter hookConverter_;
    FramePatch hookPatch_;
    FilterGraph prefilter_;
    BgrConverter previewConverter_;

    // Queues between the stages: decoder to hook thread (hookIn_), then to the video filter thread
    // (videoIn_), then to the video encode thread (videoOut_); audioIn_ feeds the audio thread.
    // Each exists only when its stage is used.
    std::unique_ptr<FrameQueue> hookIn_, videoIn_, videoOut_, audioIn_;
    std::vector<std::thread> threads_;

    // Serialises writes to oc_ from the video encode and audio threads. It also guards
    // positionUs_, lastProgress_, audioShift_ and the lanes' packetsWritten.
    std::mutex muxMutex_;
    int64_t positionUs_ = 0;
    int64_t readEndUs_ = INT64_MIN; // end of the last packet read, source microseconds
    std::chrono::steady_clock::time_point lastProgress_{};
    // Set by each progress report and taken by the video encode thread, so at most one preview
    // goes out per report.
    std::atomic<bool> previewDue_{false};

    std::atomic<bool> failed_{false};
    std::mutex noteMutex_;
    // The first failure's message only; later Fail calls keep it.
    std::string error_;
    std::vector<std::string> notes_;
};

// The stop handler is cleared first. TaskControl guarantees a replaced handler has finished once
// SetStopHandler returns, so RequestStop can no longer call AbortQueues on a Job being destroyed.
// Aborting the queues then wakes any stage still waiting, so the joins can return.
Job::~Job()
{
    ctl_.SetStopHandler(nullptr);
    AbortQueues();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    if (oc_) {
        // Formats flagged AVFMT_NOFILE manage their own output, so pb is closed here only for the
        // others.
        if (oc_->pb && !(oc_->oformat->flags & AVFMT_NOFILE)) avio_closep(&oc_->pb);
        avformat_free_context(oc_);
    }
    // Still set only when the run did not move the file into place, so a partial output is
    // deleted.
    if (!tempPath_.isEmpty()) QFile::remove(tempPath_);
}

// May be called from any thread. The message is stored under noteMutex_, where Run reads it after
// the joins. Aborting the queues releases stages blocked on a full or empty queue, so every thread
// can see the failure and end.
void Job::Fail(const std::string& message)
{
    {
        std::lock_guard lock(noteMutex_);
        if (error_.empty()) error_ = message;
    }
    failed_ = true;
    AbortQueues();
}

// Every pointer is checked, because queues exist only for used stages and only after StartThreads;
// a Fail during setup finds none. This is also the stop handler StartThreads installs.
void Job::AbortQueues()
{
    for (auto* q : {hookIn_.get(), videoIn_.get(), videoOut_.get(), audioIn_.get()})
        if (q) q->Abort();
}

// What the encoder says about its stream beyond the parameters, such as its
// buffer model (CPB), which program streams write into their headers.
bool Job::CopyCodedSideData(const AVCodecContext* enc, AVStream* st)
{
    // Each entry is copied byte for byte into new stream side data; an allocation failure fails
    // the run.
    for (int i = 0; i < enc->nb_coded_side_data; ++i) {
        const AVPacketSideData& data = enc->coded_side_data[i];
        uint8_t* copy = av_stream_new_side_data(st, data.type, data.size);
        if (!copy) {
            Fail("Out of memory");
            return false;
        }
        std::memcpy(copy, data.data, data.size);
    }
    return true;
}

bool Job::OpenInput()
{
    // The vn, an and sn switches are taken out of the input's extra options and turned into output
    // settings; every other option goes to the demuxer.
    OptionList extra = ParseOptionLines(in_.ExtraOptions);
    std::string value;
    if (TakeOption(extra, "vn", &value) && OptionIsTrue(value)) out_.VideoDisabled = true;
    if (TakeOption(extra, "an", &value) && OptionIsTrue(value)) out_.AudioDisabled = true;
    if (TakeOption(extra, "sn", &value) && OptionIsTrue(value)) out_.SubtitlesDisabled = true;
    AVDictionary* opts = nullptr;
    for (const auto& [k, v] : extra) av_dict_set(&opts, k.c_str(), v.c_str(), 0);

    const AVInputFormat* forced = nullptr;
    if (!in_.InputFormat.empty() && !(forced = av_find_input_format(in_.InputFormat.c_str()))) {
        av_dict_free(&opts);
        Fail(Format("Unknown input format: %s", in_.InputFormat.c_str()));
        return false;
    }
    const std::string path = ToFfmpegPath(in_.InputFileName);
    AVFormatContext* ic = nullptr;
    int rc = avformat_open_input(&ic, path.c_str(), forced, &opts);
    // avformat_open_input leaves the options it did not use in the dictionary. Only the first of
    // them is noted.
    const AVDictionaryEntry* unused = av_dict_get(opts, "", nullptr, AV_DICT_IGNORE_SUFFIX);
    if (unused) Note(Format("Input option '%s' not used.", unused->key));
    av_dict_free(&opts);
    if (rc < 0) {
        // AVERROR_INVALIDDATA from opening means no demuxer recognised the data, so it is reported
        // as an unknown format.
        Fail(rc == AVERROR_INVALIDDATA ? Format("Unknown input format: %s", path.c_str())
                                       : Format("%s: %s", path.c_str(), AvErrorText(rc).c_str()));
        return false;
    }
    ic_.reset(ic);
    if (avformat_find_stream_info(ic, nullptr) < 0) {
        Fail(Format("%s: could not find codec parameters", path.c_str()));
        return false;
    }
    const int64_t start = ic->start_time == AV_NOPTS_VALUE ? 0 : ic->start_time;
    const int64_t trim = in_.StartPosition == kNoTime ? 0 : std::max<int64_t>(0, in_.StartPosition);
    // The source time that becomes output time 0, in microseconds. For example, a file start time
    // of 1.4 s and a StartPosition of 10 s give 11.4 s. Negative start positions count as 0.
    inputOffset_ = start + trim;
    if (out_.RecordingTime != kNoTime && out_.RecordingTime >= 0) limitUs_ = out_.RecordingTime;
    // The expected length is the stated duration less the trim, so a 60 s file trimmed by 10 s
    // expects 50 s. A 20 s recording limit then lowers that to 20 s, and a limit with no stated
    // duration becomes the length.
    if (ic->duration != AV_NOPTS_VALUE && ic->duration > 0) totalUs_ = std::max<int64_t>(0, ic->duration - trim);
    if (limitUs_ >= 0 && (totalUs_ == 0 || limitUs_ < totalUs_)) totalUs_ = limitUs_;

    if (!out_.VideoDisabled) video_.inIndex = BestVideoStream(ic);
    if (!out_.AudioDisabled) audio_.inIndex = av_find_best_stream(ic, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // A stream disabled by the options keeps index -1, so both being -1 means there is nothing to
    // convert.
    if (video_.inIndex < 0 && audio_.inIndex < 0) {
        Fail(Format("%s: no audio or video stream to convert.", path.c_str()));
        return false;
    }
    if (trim > 0) {
        // Lands on the keyframe at or before the start; frames before it are
        // decoded and dropped, so the output begins exactly there.
        rc = avformat_seek_file(ic, -1, INT64_MIN, inputOffset_, inputOffset_, 0);
        if (rc < 0) Note("The source cannot seek; it is read from its beginning.");
    }
    return true;
}

bool Job::OpenOutput()
{
    // Steps: resolve the target preset, pick the container, create the temporary file, decide
    // which streams are kept, set up their encoders, apply muxer settings and metadata, open the
    // file and write the header.
    destination_ = out_.OutputFileName;
    if (destination_.isEmpty()) {
        Fail("No output file name.");
        return false;
    }
    const AVStream* vst = video_.inIndex >= 0 ? ic_->streams[video_.inIndex] : nullptr;
    const double srcRate = vst ? av_q2d(av_guess_frame_rate(ic_.get(), const_cast<AVStream*>(vst), nullptr)) : 0;
    // The norm is resolved with the source's frame rate (0 without video), and the preset may
    // change any output option after this.
    target_ = ApplyTargetPreset(out_, ResolveTargetNorm(out_.TargetNorm, out_.DefaultNorm, srcRate));
    const TOutputOptions& o = target_.options;

    const std::string destPath = ToFfmpegPath(destination_);
    const AVOutputFormat* fmt = nullptr;
    // An explicit format name wins; otherwise the container is guessed from the destination's
    // extension.
    if (!o.OutputFormat.empty()) {
        fmt = av_guess_format(o.OutputFormat.c_str(), nullptr, nullptr);
        if (!fmt) {
            Fail(Format("Unknown output format: %s", o.OutputFormat.c_str()));
            return false;
        }
    } else {
        fmt = av_guess_format(nullptr, destPath.c_str(), nullptr);
        if (!fmt) {
            Fail(Format("Unable to find a suitable output format for '%s'", destPath.c_str()));
            return false;
        }
    }
    QString error;
    // Writing goes to a temporary file beside the destination; Run moves it into place only after
    // Finish succeeds.
    tempPath_ = CreateTemporaryOutput(destination_, error, &tempLock_);
    if (tempPath_.isEmpty()) {
        Fail(EngineText(error));
        return false;
    }
    if (avformat_alloc_output_context2(&oc_, fmt, nullptr, ToFfmpegPath(tempPath_).c_str()) < 0 || !oc_) {
        Fail("Cannot set up the output file.");
        return false;
    }
    // These containers keep no start time per stream: every stream plays
    // from the file's time 0, so the sound must start there too.
    audioFromZero_ = std::strcmp(fmt->name, "avi") == 0 || std::strcmp(fmt->name, "dv") == 0;
    // A stream is kept only when the source has it, the options do not disable it, and the
    // container has a default codec of its kind.
    useVideo_ = video_.inIndex >= 0 && !o.VideoDisabled && fmt->video_codec != AV_CODEC_ID_NONE;
    useAudio_ = audio_.inIndex >= 0 && !o.AudioDisabled && fmt->audio_codec != AV_CODEC_ID_NONE;
    if (video_.inIndex >= 0 && !o.VideoDisabled && !useVideo_) Note(Format("The %s format holds no video.", fmt->name));
    if (!useVideo_ && std::strcmp(fmt->name, "dv") == 0) {
        Fail(Format("DV needs a picture, and %s has none to convert.", ToFfmpegPath(in_.InputFileName).c_str()));
        return false;
    }
    // For example, a file starting at 0 whose video stream starts at 0.5 s moves inputOffset_ on
    // by 0.5 s. The first picture then lands at time 0, and HandleAudioFrame drops the earlier
    // sound.
    if (audioFromZero_ && useVideo_) {
        // Time 0 is the first picture, so that the pictures keep a steady
        // clock from the file's start; sound from before it is cut.
        const AVStream* st = ic_->streams[video_.inIndex];
        const int64_t start = ic_->start_time == AV_NOPTS_VALUE ? 0 : ic_->start_time;
        if (st->start_time != AV_NOPTS_VALUE)
            inputOffset_ += std::max<int64_t>(0, av_rescale_q(st->start_time, st->time_base, kMicroseconds) - start);
    }
    // Video is set up before audio, so when both are kept the video stream gets the first stream
    // index.
    if (useVideo_ && !SetUpVideo()) return false;
    if (useAudio_ && !SetUpAudio()) return false;
    if (!useVideo_ && !useAudio_) {
        Fail("Nothing to write: the output would have no stream.");
        return false;
    }

    if (o.PacketSize > 0) oc_->packet_size = unsigned(o.PacketSize);
    if (o.MuxRate > 0) av_opt_set_int(oc_, "muxrate", o.MuxRate, AV_OPT_SEARCH_CHILDREN);
    if (o.MuxPreload > 0) av_opt_set_int(oc_, "preload", int64_t(o.MuxPreload * AV_TIME_BASE), AV_OPT_SEARCH_CHILDREN);
    // max_delay is in AV_TIME_BASE units; 0.7 s applies unless the options give a delay.
    oc_->max_delay = int(o.MuxDelay > 0 ? o.MuxDelay * AV_TIME_BASE : 0.7 * AV_TIME_BASE);
    const TStreamInfo& m = o.Metadata;
    const std::pair<const char*, const std::string*> tags[] = {{"title", &m.Title},     {"artist", &m.Author},
                                                              {"copyright", &m.Copyright}, {"comment", &m.Comment},
                                                              {"album", &m.Album},     {"genre", &m.Genre}};
    for (const auto& [key, text] : tags)
        if (!text->empty()) av_dict_set(&oc_->metadata, key, text->c_str(), 0);
    // Year and Track are written only when positive; empty text tags are skipped.
    if (m.Year > 0) av_dict_set_int(&oc_->metadata, "date", m.Year, 0);
    if (m.Track > 0) av_dict_set_int(&oc_->metadata, "track", m.Track, 0);

    // AVFMT_NOFILE formats open their output themselves, so only the others get an avio handle on
    // the temporary path.
    if (!(fmt->flags & AVFMT_NOFILE)) {
        const int rc = avio_open(&oc_->pb, ToFfmpegPath(tempPath_).c_str(), AVIO_FLAG_WRITE);
        if (rc < 0) {
            Fail(Format("Cannot write %s: %s", destPath.c_str(), AvErrorText(rc).c_str()));
            return false;
        }
    }
    OptionList extra = ParseOptionLines(o.ExtraOptions);
    AVDictionary* muxOpts = nullptr;
    // vn, an and sn are switches, not muxer options, so they stay out of the dictionary. Whatever
    // the muxer does not use is freed after the header, without a note.
    for (const auto& [k, v] : extra)
        if (k != "vn" && k != "an" && k != "sn") av_dict_set(&muxOpts, k.c_str(), v.c_str(), 0);
    // MP4 family files start playing before they are fully read only with
    // their index in front.
    static const std::set<std::string> kMovFamily{"mp4", "mov", "ipod", "psp", "3gp", "3g2"};
    // faststart is added only when the options give no movflags of their own, so the options' own
    // flags are kept.
    if (kMovFamily.count(fmt->name) && !av_dict_get(muxOpts, "movflags", nullptr, 0))
        av_dict_set(&muxOpts, "movflags", "+faststart", 0);
    const int rc = avformat_write_header(oc_, &muxOpts);
    av_dict_free(&muxOpts);
    if (rc < 0) {
        Fail(Format("Cannot write the header of %s: %s", destPath.c_str(), AvErrorText(rc).c_str()));
        return false;
    }
    return true;
}

bool Job::SetUpVideo()
{
    const TOutputOptions& o = target_.options;
    Lane& lane = video_;
    lane.inStream = ic_->streams[lane.inIndex];
    std::string error;
    lane.dec = OpenDecoder(lane.inStream, error);
    if (!lane.dec) {
        Fail(error);
        return false;
    }
    std::string note;
    // ChooseEncoder may leave a note even when it returns an encoder; Note ignores an empty one.
    const AVCodec* codec = ChooseEncoder(o.VideoCodec, AVMEDIA_TYPE_VIDEO, oc_->oformat, note);
    if (!codec) {
        // The file would lose its picture; better no file than a silent swap.
        Fail((note.empty() ? Format("No video encoder for the %s format.", oc_->oformat->name) : note) +
             " The output would have no picture.");
        return false;
    }
    Note(note);
    const bool x264 = std::string(codec->name) == "libx264";
    DeviceSettings device;
    if (!o.VideoPreset.empty()) {
        // Device presets only apply to libx264. An unknown name is noted, and for any other
        // encoder the preset is dropped silently.
        device = DeviceSettingsFor(o.VideoPreset);
        if (!device.known) Note(Format("Unknown video preset '%s' ignored.", o.VideoPreset.c_str()));
        else if (!x264) device = DeviceSettings{};
    }

    // Frame rate: the task's, else the source's; MPEG-1/2 only take their standard rates.
    AVRational srcRate = av_guess_frame_rate(ic_.get(), lane.inStream, nullptr);
    // A missing or implausible guessed rate (non-positive or above 240) falls back to 25/1.
    if (srcRate.num <= 0 || srcRate.den <= 0 || av_q2d(srcRate) > 240) srcRate = AVRational{25, 1};
    outRate_ = srcRate;
    // One source frame in input ticks, at least 1. For example, 25 frames/s with a 1/90000 time
    // base gives 3600. FilterVideo uses it when a frame states no duration.
    videoFrameStep_ = std::max<int64_t>(1, av_rescale_q(1, av_inv_q(srcRate), lane.inStream->time_base));
    if (!o.FrameRate.empty()) {
        AVRational r{};
        if (!ParseFrameRate(o.FrameRate, r)) {
            Fail(Format("Invalid frame rate: %s", o.FrameRate.c_str()));
            return false;
        }
        outRate_ = r;
    }
    // Codecs that list their allowed rates get the nearest one; for instance, 26/1 becomes 25/1
    // when 25 is the closest listed rate.
    if (codec->supported_framerates) {
        const int idx = av_find_nearest_q_idx(outRate_, codec->supported_framerates);
        outRate_ = codec->supported_framerates[idx];
    }
    // Reduces the rate to lowest terms with both parts at most 2^30, so 50/2 becomes 25/1 before
    // it goes into the filter text and the encoder.
    av_reduce(&outRate_.num, &outRate_.den, outRate_.num, outRate_.den, 1 << 30);

    // Pixel format the encoder takes, as close to the decoded one as it allows.
    const AVPixelFormat srcFormat = lane.dec->pix_fmt != AV_PIX_FMT_NONE ? lane.dec->pix_fmt : AV_PIX_FMT_YUV420P;
    std::string forced = target_.pixelFormat;
    if (device.known) forced = "yuv420p";
    AVPixelFormat encFormat = forced.empty() ? srcFormat : av_get_pix_fmt(forced.c_str());
    if (encFormat == AV_PIX_FMT_NONE) encFormat = srcFormat;
    const std::vector<AVPixelFormat> usable = UsablePixelFormats(codec);
    // A format the encoder cannot open with is replaced by the listed format closest to the
    // source's. For example, a yuv422p source with an encoder listing only yuv420p gets yuv420p.
    // The search stops before the terminator.
    if (!usable.empty() && std::find(usable.begin(), usable.end() - 1, encFormat) == usable.end() - 1)
        encFormat = avcodec_find_best_pix_fmt_of_list(usable.data(), srcFormat, 0, nullptr);
    // DV's profiles tie the pixel format to the norm: NTSC pictures are 4:1:1,
    // PAL ones 4:2:0; any other pairing makes the encoder refuse to open.
    if (codec->id == AV_CODEC_ID_DVVIDEO)
        encFormat = std::fabs(av_q2d(outRate_) - 30000.0 / 1001.0) < 0.05 ? AV_PIX_FMT_YUV411P : AV_PIX_FMT_YUV420P;

    // The hook runs only when a hook callback exists and the options ask for it.
    hookActive_ = bool(cb_.hook) && o.UseFrameHook;
    const int srcW = lane.dec->width, srcH = lane.dec->height;
    if (srcW <= 0 || srcH <= 0) {
        Fail("The video stream has no frame size.");
        return false;
    }
    VideoChainSpec spec;
    spec.sourceWidth = srcW;
    spec.sourceHeight = srcH;
    spec.cropTop = o.CropTop;
    spec.cropBottom = o.CropBottom;
    spec.cropLeft = o.CropLeft;
    spec.cropRight = o.CropRight;
    spec.frameSize = o.FrameSize;
    spec.aspectRatio = o.AspectRatio;
    spec.userFilters = o.VideoFilters;
    spec.frameRate = Format("%d/%d", outRate_.num, outRate_.den);
    spec.finalSize = target_.finalFrameSize;
    spec.pixelFormat = av_get_pix_fmt_name(encFormat);
    lane.chain = BuildVideoChain(spec, error);
    if (lane.chain.empty()) {
        Fail(error);
        return false;
    }
    // A hook that cannot say where it draws gets every frame whole in BGR;
    // otherwise frames mostly reach the graph in their decoded format.
    const AVPixelFormat graphIn = hookActive_ && !cb_.hookPlan.areas ? AV_PIX_FMT_BGR24 : srcFormat;
    const AVRational sar = av_guess_sample_aspect_ratio(ic_.get(), lane.inStream, nullptr);
    videoEncFormat_ = encFormat;
    // The graph is built at the source size, and the size it will deliver is then read from its
    // sink.
    if (!lane.graph.ConfigureVideo(ChainFor(graphIn, lane.chain), srcW, srcH, graphIn, lane.inStream->time_base, sar,
                                   srcRate, error)) {
        Fail(error);
        return false;
    }
    int outW = av_buffersink_get_w(lane.graph.Sink()), outH = av_buffersink_get_h(lane.graph.Sink());
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(encFormat);
    // Chroma subsampling steps: yuv420p gives 2 in both directions. For example, a 721x481 result
    // becomes 720x480, and the chain and graph are rebuilt with that final size.
    const int evenW = desc ? (1 << desc->log2_chroma_w) : 1, evenH = desc ? (1 << desc->log2_chroma_h) : 1;
    if (outW % evenW || outH % evenH) {
        // Subsampled chroma needs even sizes; drop the odd last column or row.
        spec.finalSize = Format("%dx%d", outW - outW % evenW, outH - outH % evenH);
        lane.chain = BuildVideoChain(spec, error);
        if (lane.chain.empty() ||
            !lane.graph.ConfigureVideo(ChainFor(graphIn, lane.chain), srcW, srcH, graphIn, lane.inStream->time_base,
                                       sar, srcRate, error)) {
            Fail(error);
            return false;
        }
        outW = av_buffersink_get_w(lane.graph.Sink());
        outH = av_buffersink_get_h(lane.graph.Sink());
    }

    lane.enc.reset(avcodec_alloc_context3(codec));
    AVCodecContext* enc = lane.enc.get();
    enc->width = outW;
    enc->height = outH;
    // The encoder takes exactly the format and sample aspect ratio the graph delivers, so frames
    // need no further conversion.
    enc->pix_fmt = AVPixelFormat(av_buffersink_get_format(lane.graph.Sink()));
    enc->sample_aspect_ratio = av_buffersink_get_sample_aspect_ratio(lane.graph.Sink());
    // One tick per frame: 30000/1001 frames/s gives a time base of 1001/30000.
    enc->time_base = av_inv_q(outRate_);
    enc->framerate = outRate_;
    enc->thread_count = 0;
    if (o.VideoBitRate > 0) enc->bit_rate = o.VideoBitRate;
    if (o.GopSize > 0) enc->gop_size = o.GopSize;
    // Rate and buffer values from the options win; the device preset supplies them otherwise.
    const int maxRate = o.MaxRate > 0 ? o.MaxRate : device.maxRate;
    const int bufSize = o.BufferSize > 0 ? o.BufferSize : device.bufferSize;
    if (maxRate > 0) enc->rc_max_rate = maxRate;
    if (o.MinRate > 0) enc->rc_min_rate = o.MinRate;
    if (bufSize > 0) enc->rc_buffer_size = bufSize;
    if (o.BitRateTolerance > 0) enc->bit_rate_tolerance = o.BitRateTolerance;
    // Only a four-character tag is used; any other length is ignored.
    if (o.VideoTag.size() == 4)
        enc->codec_tag = MKTAG(o.VideoTag[0], o.VideoTag[1], o.VideoTag[2], o.VideoTag[3]);
    // Containers that want codec headers in the stream parameters need the encoder to produce them
    // as extradata.
    if (oc_->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL) enc->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    if (device.known) {
        if (!device.profile.empty()) av_opt_set(enc->priv_data, "profile", device.profile.c_str(), 0);
        if (!device.level.empty()) av_opt_set(enc->priv_data, "level", device.level.c_str(), 0);
        if (!device.x264Params.empty()) av_opt_set(enc->priv_data, "x264-params", device.x264Params.c_str(), 0);
    }
    if (target_.scanOffset) av_opt_set_int(enc->priv_data, "scan_offset", 1, 0);

    // Extra options go to the encoder and its private options, without the vn, an and sn switches.
    // The ones it does not know are dropped silently.
    OptionList extra = ParseOptionLines(o.ExtraOptions);
    TakeOption(extra, "vn");
    TakeOption(extra, "an");
    TakeOption(extra, "sn");
    SetOptions(enc, extra);
    // Runs after the extra options, so a level given there is the one checked and raised if
    // needed.
    if (x264) Note(FitH264Level(enc, outRate_));
    int rc = avcodec_open2(enc, codec, nullptr);
    if (rc < 0) {
        Fail(Format("Cannot open the %s encoder at %dx%d: %s", codec->name, outW, outH, AvErrorText(rc).c_str()));
        return false;
    }
    lane.outStream = avformat_new_stream(oc_, nullptr);
    if (!lane.outStream || avcodec_parameters_from_context(lane.outStream->codecpar, enc) < 0) {
        Fail("Cannot add the video stream.");
        return false;
    }
    if (!CopyCodedSideData(enc, lane.outStream)) return false;
    // The muxer may change the stream's time base when it writes the header. Mux therefore
    // rescales every packet from the encoder's time base to the stream's.
    lane.outStream->time_base = enc->time_base;
    lane.outStream->avg_frame_rate = outRate_;
    lane.outStream->sample_aspect_ratio = enc->sample_aspect_ratio;
    if (!o.VideoLanguage.empty()) av_dict_set(&lane.outStream->metadata, "language", o.VideoLanguage.c_str(), 0);
    return true;
}

bool Job::SetUpAudio()
{
    const TOutputOptions& o = target_.options;
    Lane& lane = audio_;
    lane.inStream = ic_->streams[lane.inIndex];
    std::string error;
    lane.dec = OpenDecoder(lane.inStream, error);
    if (!lane.dec) {
        Fail(error);
        return false;
    }
    std::string note;
    const AVCodec* codec = ChooseEncoder(o.AudioCodec, AVMEDIA_TYPE_AUDIO, oc_->oformat, note);
    if (!codec) {
        // The file would lose its sound; better no file than a silent swap.
        Fail((note.empty() ? Format("No audio encoder for the %s format.", oc_->oformat->name) : note) +
             " The output would have no sound.");
        return false;
    }
    Note(note);
    const AVCodecContext* dec = lane.dec.get();
    // The nearest rate the encoder lists, read up to its 0 terminator. For example, 22050 against
    // 48000, 44100 and 32000 picks 32000, which is 9950 away against 22050.
    int rate = o.AudioSampleRate > 0 ? o.AudioSampleRate : dec->sample_rate;
    if (codec->supported_samplerates) {
        int best = codec->supported_samplerates[0];
        for (const int* r = codec->supported_samplerates; *r; ++r)
            if (std::abs(*r - rate) < std::abs(best - rate)) best = *r;
        rate = best;
    }
    int channels = o.AudioChannels > 0 ? o.AudioChannels : dec->ch_layout.nb_channels;
    // A decoder that states no channel count gets stereo.
    if (channels <= 0) channels = 2;
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    // An exact channel count wins; otherwise the largest listed layout with fewer channels,
    // otherwise the first listed one. For example, 6 channels against mono and stereo picks
    // stereo.
    if (codec->ch_layouts && codec->ch_layouts[0].nb_channels) {
        const AVChannelLayout* pick = nullptr;
        for (const AVChannelLayout* l = codec->ch_layouts; l->nb_channels; ++l)
            if (l->nb_channels == channels) { pick = l; break; }
        if (!pick)
            for (const AVChannelLayout* l = codec->ch_layouts; l->nb_channels; ++l)
                if (l->nb_channels < channels && (!pick || l->nb_channels > pick->nb_channels)) pick = l;
        if (!pick) pick = codec->ch_layouts;
        av_channel_layout_copy(&layout, pick);
    }
    AVSampleFormat fmt = dec->sample_fmt;
    // The decoder's sample format is kept when the encoder lists it; otherwise the encoder's first
    // listed format is used.
    if (codec->sample_fmts) {
        bool found = false;
        for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) found |= *f == fmt;
        if (!found) fmt = codec->sample_fmts[0];
    }

    lane.enc.reset(avcodec_alloc_context3(codec));
    AVCodecContext* enc = lane.enc.get();
    enc->sample_rate = rate;
    av_channel_layout_copy(&enc->ch_layout, &layout);
    enc->sample_fmt = fmt;
    // One tick per sample, so audio times count samples from here to the muxer.
    enc->time_base = AVRational{1, rate};
    enc->thread_count = 0;
    if (o.AudioBitRate > 0) enc->bit_rate = o.AudioBitRate;
    if (o.AudioBitRateTolerance > 0) enc->bit_rate_tolerance = o.AudioBitRateTolerance;
    if (o.AudioTag.size() == 4)
        enc->codec_tag = MKTAG(o.AudioTag[0], o.AudioTag[1], o.AudioTag[2], o.AudioTag[3]);
    if (oc_->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL) enc->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    OptionList extra = ParseOptionLines(o.ExtraOptions);
    TakeOption(extra, "vn");
    TakeOption(extra, "an");
    TakeOption(extra, "sn");
    SetOptions(enc, extra);
    int rc = avcodec_open2(enc, codec, nullptr);
    if (rc < 0) {
        av_channel_layout_uninit(&layout);
        Fail(Format("Cannot open the %s encoder: %s", codec->name, AvErrorText(rc).c_str()));
        return false;
    }
    // Encoders with a fixed frame size (read only after opening) need the sink to cut frames to
    // exactly that many samples; 0 lets any size through.
    sinkFrameSize_ = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ? 0 : enc->frame_size;

    AudioChainSpec spec;
    spec.volume = o.Volume;
    spec.sampleRate = rate;
    spec.sampleFormat = av_get_sample_fmt_name(fmt);
    char text[128] = {};
    // The layout's text form goes into the audio chain, and the layout is freed once described.
    av_channel_layout_describe(&layout, text, sizeof text);
    spec.channelLayout = text;
    spec.startAtZero = audioFromZero_;
    av_channel_layout_uninit(&layout);
    lane.chain = BuildAudioChain(spec);
    // The graph's input is described in the decoder's terms, with a time base of one sample at the
    // decoder's rate.
    if (!lane.graph.ConfigureAudio(lane.chain, dec->sample_rate, dec->sample_fmt, dec->ch_layout,
                                   AVRational{1, dec->sample_rate}, sinkFrameSize_, error)) {
        Fail(error);
        return false;
    }
    lane.outStream = avformat_new_stream(oc_, nullptr);
    if (!lane.outStream || avcodec_parameters_from_context(lane.outStream->codecpar, enc) < 0) {
        Fail("Cannot add the audio stream.");
        return false;
    }
    if (!CopyCodedSideData(enc, lane.outStream)) return false;
    lane.outStream->time_base = enc->time_base;
    if (!o.AudioLanguage.empty()) av_dict_set(&lane.outStream->metadata, "language", o.AudioLanguage.c_str(), 0);
    return true;
}

// Queues are created before any thread starts, and the stop handler is installed before the
// threads. A stop request from then on aborts the queues and wakes every stage.
bool Job::StartThreads()
{
    if (useVideo_) {
        // Small video queues keep only a few decoded pictures in memory per stage; audio frames
        // are small, so their queue is deeper.
        videoIn_ = std::make_unique<FrameQueue>(4);
        videoOut_ = std::make_unique<FrameQueue>(4);
    }
    if (useVideo_ && hookActive_) hookIn_ = std::make_unique<FrameQueue>(4);
    if (useAudio_) audioIn_ = std::make_unique<FrameQueue>(32);
    ctl_.SetStopHandler([this] { AbortQueues(); });
    try {
        // If creating a thread throws, Fail aborts the queues, so the threads already started end
        // and Run joins them.
        if (hookIn_) threads_.emplace_back([this] { HookThread(); });
        if (useVideo_) {
            threads_.emplace_back([this] { VideoFilterThread(); });
            threads_.emplace_back([this] { VideoEncodeThread(); });
        }
        if (useAudio_) threads_.emplace_back([this] { AudioThread(); });
    } catch (const std::exception& e) {
        Fail(std::string("Cannot start the conversion threads: ") + e.what());
        return false;
    }
    return true;
}

void Job::ReadLoop()
{
    PacketPtr pkt = MakePacket();
    while (!Aborted()) {
        if (!ctl_.WaitWhilePaused()) break;
        // Stops reading once every used lane has reached the output length, instead of reading the
        // rest of the file.
        if ((!useVideo_ || video_.done) && (!useAudio_ || audio_.done)) break;
        const int rc = av_read_frame(ic_.get(), pkt.get());
        // EAGAIN from the demuxer only means no packet yet, so the read is tried again.
        if (rc == AVERROR(EAGAIN)) continue;
        if (rc < 0) {
            // Any other negative result ends reading, whether a normal end of file or an error,
            // and it is noted when it comes early.
            NoteEarlyEnd(rc);
            break;
        }
        NoteReadEnd(pkt.get());
        // Packets of streams not converted, or of lanes already done, are only counted by
        // NoteReadEnd and then released.
        if (useVideo_ && pkt->stream_index == video_.inIndex && !video_.done) DecodePacket(video_, pkt.get());
        else if (useAudio_ && pkt->stream_index == audio_.inIndex && !audio_.done) DecodePacket(audio_, pkt.get());
        av_packet_unref(pkt.get());
    }
}

// Keeps the furthest packet end seen, in source microseconds. For example, pts 900000 with
// duration 3600 in a 1/90000 time base gives 10.04 s. Packets with no time are skipped.
void Job::NoteReadEnd(const AVPacket* pkt)
{
    const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    if (ts == AV_NOPTS_VALUE) return;
    const AVRational tb = ic_->streams[pkt->stream_index]->time_base;
    readEndUs_ = std::max(readEndUs_, av_rescale_q(ts + std::max<int64_t>(0, pkt->duration), tb, kMicroseconds));
}

void Job::NoteEarlyEnd(int rc)
{
    // A length the demuxer guessed from the bit rate shrinks with the file;
    // only one the file states tells what is missing.
    const AVFormatContext* ic = ic_.get();
    // A stated duration that did not come from the bit-rate guess.
    const bool stated = ic->duration != AV_NOPTS_VALUE && ic->duration > 0 &&
                        ic->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE;
    const int64_t start = ic->start_time == AV_NOPTS_VALUE ? 0 : ic->start_time;
    // Read progress is measured from the file's start time; nothing read counts as 0.
    const int64_t reached = readEndUs_ == INT64_MIN ? 0 : readEndUs_ - start;
    const std::string early = stated ? EarlyEndText(ic->duration, reached) : std::string();
    // A normal end of file has no cause to name. Without a stated duration, only an error is
    // noted, and a plain end of file adds nothing.
    const std::string cause = rc == AVERROR_EOF ? std::string() : AvErrorText(rc);
    if (!early.empty())
        Note("The source " + early + (cause.empty() ? "" : " (" + cause + ")") + "; converted what could be read.");
    else if (!cause.empty())
        Note("The source ends early: " + cause + "; converted what could be read.");
}

// A null packet puts the decoder into flush mode so it returns the frames it holds. Each frame
// received goes to the lane's handler.
void Job::DecodePacket(Lane& lane, const AVPacket* pkt)
{
    const int sent = avcodec_send_packet(lane.dec.get(), pkt);
    if (sent < 0 && sent != AVERROR_EOF && pkt) return; // a damaged packet: skip it as players do
    while (!Aborted()) {
        FramePtr frame = MakeFrame();
        const int rc = avcodec_receive_frame(lane.dec.get(), frame.get());
        // EAGAIN, end of stream or a decode error all end this packet's frames.
        if (rc < 0) break;
        if (&lane == &video_) HandleVideoFrame(std::move(frame));
        else HandleAudioFrame(std::move(frame));
    }
}

// Runs on the reading thread. It turns the decoder's time into a pts counted from the output
// start, drops frames outside the wanted range, and queues the rest.
void Job::HandleVideoFrame(FramePtr frame)
{
    Lane& lane = video_;
    const AVRational tb = lane.inStream->time_base;
    int64_t ts = frame->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) {
        const int64_t step = std::max<int64_t>(1, av_rescale_q(1, av_inv_q(outRate_), tb));
        // A frame with no time gets the start position when it is the first, else the last frame's
        // time plus one output frame.
        ts = lane.lastPts == AV_NOPTS_VALUE ? av_rescale_q(inputOffset_, kMicroseconds, tb) : lane.lastPts + step;
    }
    lane.lastPts = ts;
    // For example, with a 1/90000 time base and an 11.4 s offset, a frame at 1029600 gives rel
    // 3600, which is 40000 µs into the output.
    const int64_t rel = ts - av_rescale_q(inputOffset_, kMicroseconds, tb);
    const int64_t relUs = av_rescale_q(rel, tb, kMicroseconds);
    // Frames decoded before the start, such as those after a seek to an earlier keyframe, are
    // dropped.
    if (relUs < 0) return;
    // The first frame at or past the length ends the lane; the frame itself is dropped.
    if (limitUs_ >= 0 && relUs >= limitUs_) {
        lane.done = true;
        return;
    }
    frame->pts = rel;
    // The decoder's picture type is cleared so the encoder picks frame types itself.
    frame->pict_type = AV_PICTURE_TYPE_NONE;

    FrameQueue& next = hookIn_ ? *hookIn_ : *videoIn_;
    // Blocks while the queue is full. After an abort the push fails; the frame is discarded and
    // ReadLoop's Aborted check ends reading.
    next.Push(std::move(frame));
}

void Job::HandleAudioFrame(FramePtr frame)
{
    Lane& lane = audio_;
    // Audio times are kept in samples at the frame's own rate, falling back to the decoder's.
    const int sr = frame->sample_rate > 0 ? frame->sample_rate : lane.dec->sample_rate;
    const AVRational stb{1, sr};
    int64_t ts = frame->best_effort_timestamp;
    if (ts != AV_NOPTS_VALUE) ts = av_rescale_q(ts, lane.inStream->time_base, stb);
    if (ts == AV_NOPTS_VALUE)
        ts = lane.lastPts == AV_NOPTS_VALUE ? av_rescale_q(inputOffset_, kMicroseconds, stb) : lane.lastPts;
    // Sound whose timestamps step back (a badly joined recording) plays on
    // from where it is: encoders and muxers refuse time that runs backwards.
    if (lane.lastPts != AV_NOPTS_VALUE && ts < lane.lastPts) ts = lane.lastPts;
    // The next frame is expected right after this one's samples.
    lane.lastPts = ts + frame->nb_samples;
    int64_t rel = ts - av_rescale_q(inputOffset_, kMicroseconds, stb);
    // Frames that end at or before the start are dropped whole.
    if (rel + frame->nb_samples <= 0) return;
    // For example, rel -300 with 1024 samples skips 300 samples and keeps a 724-sample tail at
    // time 0.
    if (rel < 0) { // the wanted range starts inside this frame: keep its tail
        const int skip = int(-rel);
        FramePtr tail = MakeFrame();
        tail->format = frame->format;
        tail->sample_rate = frame->sample_rate;
        av_channel_layout_copy(&tail->ch_layout, &frame->ch_layout);
        tail->nb_samples = frame->nb_samples - skip;
        if (av_frame_get_buffer(tail.get(), 0) < 0) {
            Fail("Out of memory");
            return;
        }
        av_samples_copy(tail->extended_data, frame->extended_data, 0, skip, tail->nb_samples,
                        frame->ch_layout.nb_channels, AVSampleFormat(frame->format));
        frame = std::move(tail);
        rel = 0;
    }
    if (limitUs_ >= 0) {
        // The length in samples: 20 s at 48000 Hz is 960000.
        const int64_t limit = av_rescale_q(limitUs_, kMicroseconds, stb);
        if (rel >= limit) {
            lane.done = true;
            return;
        }
        // A frame crossing the limit is cut. For example, rel 959500 with 1024 samples keeps 500,
        // and the lane is then done.
        if (rel + frame->nb_samples > limit) {
            frame->nb_samples = int(limit - rel);
            lane.done = true;
        }
    }
    frame->pts = rel;
    frame->time_base = stb;
    audioIn_->Push(std::move(frame));
}

// The decoders are flushed only when the run goes on. Closing the first queue of each chain is the
// end signal; each stage closes the next one after draining, so the end travels down to the
// encoders.
void Job::FinishInput()
{
    if (!Aborted()) {
        if (useVideo_ && !video_.done) DecodePacket(video_, nullptr);
        if (useAudio_ && !audio_.done) DecodePacket(audio_, nullptr);
    }
    // With a hook stage, videoIn_ is closed by HookThread after it drains, not here.
    if (hookIn_) hookIn_->Close();
    else if (videoIn_) videoIn_->Close();
    if (audioIn_) audioIn_->Close();
}

// On a stop or failure the thread returns without closing videoIn_; the aborted queues end the
// later stages instead.
void Job::HookThread()
{
    if (cb_.threadStart) cb_.threadStart();
    FramePtr frame;
    while (hookIn_->Pop(frame)) {
        if (!ctl_.WaitWhilePaused()) return;
        if (!HookStage(std::move(frame))) return;
    }
    if (Aborted()) return;
    // videoIn_ is closed only after the prefilter's last frames are passed.
    if (HookStage(nullptr)) videoIn_->Close();
}

// Runs one frame (nullptr at the end) through the hook's prefilter, if it
// has one, and the hook, and passes the result to the video graph's stage.
bool Job::HookStage(FramePtr frame)
{
    if (!frame) return DrainPrefilter();
    // Once the hook has asked to stop, frames skip the prefilter and the hook.
    if (!hookActive_) return videoIn_->Push(std::move(frame));
    if (cb_.hookPlan.prefilter.empty()) return DrawAndPass(std::move(frame));
    // The prefilter is rebuilt whenever the frames' size or format changes, after draining the old
    // one so its frames are not lost.
    if (!prefilter_.Configured() || frame->width != prefilter_.InputWidth() ||
        frame->height != prefilter_.InputHeight() || frame->format != prefilter_.InputFormat()) {
        if (!DrainPrefilter()) return false;
        std::string error;
        const AVRational sar = frame->sample_aspect_ratio.num > 0 ? frame->sample_aspect_ratio : AVRational{1, 1};
        if (!prefilter_.ConfigureVideo(cb_.hookPlan.prefilter, frame->width, frame->height, frame->format,
                                       video_.inStream->time_base, sar, outRate_, error)) {
            Fail(error);
            return false;
        }
    }
    const int rc = prefilter_.Push(frame.get());
    if (rc < 0) {
        Fail("Video filtering failed: " + AvErrorText(rc));
        return false;
    }
    return PullPrefiltered();
}

// Pulls until the prefilter wants more input or has ended, handing each output frame to the hook.
bool Job::PullPrefiltered()
{
    for (;;) {
        FramePtr out = MakeFrame();
        const int rc = prefilter_.Pull(out.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
        if (rc < 0) {
            Fail("Video filtering failed: " + AvErrorText(rc));
            return false;
        }
        if (!DrawAndPass(std::move(out))) return false;
    }
}

bool Job::DrainPrefilter()
{
    if (!prefilter_.Configured()) return true;
    // A null push marks the end of input. AVERROR_EOF means the input had already ended, which is
    // fine here.
    const int rc = prefilter_.Push(nullptr);
    if (rc < 0 && rc != AVERROR_EOF) {
        Fail("Video filtering failed: " + AvErrorText(rc));
        return false;
    }
    return PullPrefiltered();
}

// Lets the hook draw on the frame, or on the part of it the hook's plan
// names, and passes the frame on. A frame the hook leaves alone passes
// exactly as it came.
bool Job::DrawAndPass(FramePtr frame)
{
    // The frame's pts is read in the input stream's time base, giving the hook a time in
    // microseconds.
    const int64_t ptsUs = av_rescale_q(frame->pts, video_.inStream->time_base, kMicroseconds);
    const int width = frame->width, height = frame->height;
    std::vector<FrameArea> areas;
    // The hook's plan names areas per frame. Each is aligned by AlignedArea to the frame's size
    // and format, and empty results are dropped.
    if (hookActive_ && cb_.hookPlan.areas) {
        for (const FrameArea& wanted : cb_.hookPlan.areas(ptsUs, width, height)) {
            const FrameArea area = AlignedArea(wanted, width, height, frame->format);
            if (!area.Empty()) areas.push_back(area);
        }
    } else if (hookActive_) {
        // A hook with no area plan always gets the whole frame.
        areas.push_back(FrameArea{0, 0, width, height});
    }
    // A frame with no area still counts toward the frame numbers and passes as decoded.
    if (areas.empty()) {
        ++frameNumber_;
        return videoIn_->Push(std::move(frame));
    }
    const bool whole = areas.size() == 1 && areas[0].width == width && areas[0].height == height;
    // Patch path: only the areas go through BGR and back, and the frame keeps its own format for
    // the graph. This is taken only for part-frame areas in a format PatchableFormat accepts.
    if (!whole && PatchableFormat(frame->format)) {
        // The decoder may still refer to the frame's buffers: draw on a copy then.
        if (av_frame_make_writable(frame.get()) < 0) {
            Fail("Out of memory");
            return false;
        }
        // Every area of one frame gets the same frame number.
        const int number = frameNumber_++;
        for (const FrameArea& area : areas) {
            if (!hookPatch_.Read(frame.get(), area)) {
                Fail("Cannot convert a frame for the frame hook.");
                return false;
            }
            Bitmap24 view = hookPatch_.View();
            // An area is written back only when the hook wants its drawing; otherwise that part of
            // the frame stays as decoded.
            if (CallHook(view, number, area.x, area.y, ptsUs) && !hookPatch_.Write(frame.get())) {
                Fail("Cannot convert a frame for the frame hook.");
                return false;
            }
        }
        return videoIn_->Push(std::move(frame));
    }
    // Whole-frame path: the frame goes to the graph in BGR, and ChainFor adds the conversion back
    // to the encoder's format.
    FramePtr bgr = hookConverter_.Convert(frame.get());
    if (!bgr) {
        Fail("Cannot convert a frame for the frame hook.");
        return false;
    }
    Bitmap24 view(bgr->data[0], bgr->width, bgr->height, bgr->linesize[0]);
    if (!CallHook(view, frameNumber_++, 0, 0, ptsUs)) { // the hook's drawing is not wanted: encode the frame as decoded
        // The hook may have drawn into bgr already, so the untouched frame is converted again.
        bgr = hookConverter_.Convert(frame.get());
        if (!bgr) {
            Fail("Cannot convert a frame for the frame hook.");
            return false;
        }
    }
    // The BGR frame is given the source frame's pts, so its timing survives the conversion.
    bgr->pts = frame->pts;
    return videoIn_->Push(std::move(bgr));
}

// Calls the hook; true when its drawing is wanted. A hook that
// throws keeps the frame as decoded, and the run goes on.
bool Job::CallHook(Bitmap24& view, int frameNumber, int left, int top, int64_t ptsUs)
{
    THookInfo info;
    info.TaskIndex = cb_.taskIndex;
    info.Bitmap = &view;
    info.FrameNumber = frameNumber;
    info.PTS = ptsUs;
    info.Left = left;
    info.Top = top;
    bool keep = true;
    try {
        cb_.hook(info);
        // The hook says through Update whether its drawing should be kept.
        keep = info.Update;
    } catch (const std::exception& e) {
        keep = false;
        if (cb_.log) cb_.log(std::string("Error occurs OnCustomHook: ") + e.what());
    } catch (...) {
        keep = false;
        if (cb_.log) cb_.log("Error occurs OnCustomHook: unknown error");
    }
    // Only the hook thread reads hookActive_ here, so no lock is needed. The next frame whose
    // format differs makes FilterVideo rebuild the graph for it.
    if (info.StopHook) hookActive_ = false; // later frames go to the graph in their own format
    return keep;
}

// Same pattern as the hook thread: pop, honour pause and stop, filter. videoOut_ is closed only
// after the graph is drained.
void Job::VideoFilterThread()
{
    if (cb_.threadStart) cb_.threadStart();
    FramePtr frame;
    while (videoIn_->Pop(frame)) {
        if (!ctl_.WaitWhilePaused()) return;
        if (!FilterVideo(frame.get())) return;
    }
    if (Aborted()) return;
    if (FilterVideo(nullptr)) videoOut_->Close();
}

// Frames the hook drew on come back from BGR at once, at their own size, with
// the conversion's exact settings; the rest of the chain then works as it
// does without the hook.
std::string Job::ChainFor(int inputFormat, const std::string& chain) const
{
    if (inputFormat != AV_PIX_FMT_BGR24 || videoEncFormat_ == AV_PIX_FMT_NONE) return chain;
    // For example, with yuv420p as the encoder format, the chain becomes
    // "scale=flags=<kRoundTripScaleFlags>,format=yuv420p," followed by the usual chain.
    return Format("scale=flags=%s,format=%s,", kRoundTripScaleFlags, av_get_pix_fmt_name(videoEncFormat_)) + chain;
}

// Sends one frame (nullptr at the end) through the video graph and passes what
// comes out to the encoder stage.
bool Job::FilterVideo(AVFrame* frame)
{
    Lane& lane = video_;
    if (frame && (frame->width != lane.graph.InputWidth() || frame->height != lane.graph.InputHeight() ||
                  frame->format != lane.graph.InputFormat())) {
        // The stream changed size or format (or the hook was switched off):
        // rebuild the graph, keeping the size the encoder was opened with.
        std::string chain = lane.chain + Format(",scale=%d:%d,format=%s", lane.enc->width, lane.enc->height,
                                                av_get_pix_fmt_name(lane.enc->pix_fmt));
        // The old graph is drained first, so the frames it holds reach the encoder before the new
        // graph's frames.
        if (!DrainVideoGraph()) return false;
        std::string error;
        const AVRational sar = frame->sample_aspect_ratio.num > 0 ? frame->sample_aspect_ratio : AVRational{1, 1};
        if (!lane.graph.ConfigureVideo(ChainFor(frame->format, chain), frame->width, frame->height, frame->format,
                                       lane.inStream->time_base,
                                       sar, outRate_, error)) {
            Fail(error);
            return false;
        }
    }
    if (!frame) return DrainVideoGraph();
    if (frame->pts != AV_NOPTS_VALUE) {
        // For example, pts 3600 with no packet duration and a 3600 step ends at 7200. The end is
        // then clamped to the length limit and kept as the furthest seen.
        int64_t end = frame->pts + (frame->pkt_duration > 0 ? frame->pkt_duration : videoFrameStep_);
        if (limitUs_ >= 0) end = std::min(end, av_rescale_q(limitUs_, kMicroseconds, lane.inStream->time_base));
        videoEndPts_ = videoEndPts_ == AV_NOPTS_VALUE ? end : std::max(videoEndPts_, end);
    }
    const int rc = lane.graph.Push(frame);
    if (rc < 0) {
        Fail("Video filtering failed: " + AvErrorText(rc));
        return false;
    }
    return PassFilteredVideo();
}

// Ends the graph's input where the last frame stops showing, so that the
// frame-rate filter keeps that frame, and passes on what the graph still holds.
bool Job::DrainVideoGraph()
{
    // Without any timed frame the graph is ended with a plain null push instead of a closing time.
    const int rc = videoEndPts_ != AV_NOPTS_VALUE ? video_.graph.Close(videoEndPts_) : video_.graph.Push(nullptr);
    if (rc < 0 && rc != AVERROR_EOF) {
        Fail("Video filtering failed: " + AvErrorText(rc));
        return false;
    }
    return PassFilteredVideo();
}

// Each output frame carries the sink's time base, so the encode thread can rescale it. A failed
// push means the queue was aborted.
bool Job::PassFilteredVideo()
{
    Lane& lane = video_;
    for (;;) {
        FramePtr out = MakeFrame();
        const int rc = lane.graph.Pull(out.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
        if (rc < 0) {
            Fail("Video filtering failed: " + AvErrorText(rc));
            return false;
        }
        out->time_base = av_buffersink_get_time_base(lane.graph.Sink());
        if (!videoOut_->Push(std::move(out))) return false;
    }
}

void Job::VideoEncodeThread()
{
    if (cb_.threadStart) cb_.threadStart();
    FramePtr frame;
    while (videoOut_->Pop(frame)) {
        if (!ctl_.WaitWhilePaused()) return;
        // Graph time goes to encoder time. For example, a sink time base of 1/90000 and an encoder
        // time base of 1/25 turn pts 7200 into 2.
        if (frame->pts != AV_NOPTS_VALUE) frame->pts = av_rescale_q(frame->pts, frame->time_base, video_.enc->time_base);
        frame->pict_type = AV_PICTURE_TYPE_NONE;
        // Only one preview per progress report, and only when the caller wants previews and gave a
        // callback.
        if (cb_.wantPreview && previewDue_.exchange(false) && cb_.preview) {
            if (auto bitmap = ToBitmap(previewConverter_, frame.get()))
                cb_.preview(std::move(bitmap), av_rescale_q(frame->pts, video_.enc->time_base, kMicroseconds));
        }
        if (!EncodeFrame(video_, frame.get())) return;
    }
    // A null frame flushes the encoder so its last packets are written.
    if (!Aborted()) EncodeFrame(video_, nullptr);
}

void Job::AudioThread()
{
    if (cb_.threadStart) cb_.threadStart();
    Lane& lane = audio_;
    FramePtr frame;
    // Pulls every frame the audio graph can give, moves its pts into the encoder's sample time
    // base, and encodes it.
    const auto drain = [&]() -> bool {
        for (;;) {
            FramePtr out = MakeFrame();
            const int rc = lane.graph.Pull(out.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) {
                Fail("Audio filtering failed: " + AvErrorText(rc));
                return false;
            }
            const AVRational tb = av_buffersink_get_time_base(lane.graph.Sink());
            if (out->pts != AV_NOPTS_VALUE) out->pts = av_rescale_q(out->pts, tb, lane.enc->time_base);
            if (!EncodeFrame(lane, out.get())) return false;
        }
    };
    while (audioIn_->Pop(frame)) {
        if (!ctl_.WaitWhilePaused()) return;
        // The source's sound changed format, rate or channel count. The old graph is ended and
        // drained, then rebuilt with the same chain for the new input.
        if (frame->format != lane.graph.InputFormat() || frame->sample_rate != lane.graph.InputSampleRate() ||
            frame->ch_layout.nb_channels != lane.graph.InputChannels()) {
            std::string error;
            lane.graph.Push(nullptr);
            if (!drain()) return;
            if (!lane.graph.ConfigureAudio(lane.chain, frame->sample_rate, frame->format, frame->ch_layout,
                                           AVRational{1, frame->sample_rate}, sinkFrameSize_, error)) {
                Fail(error);
                return;
            }
        }
        const int rc = lane.graph.Push(frame.get());
        if (rc < 0) {
            Fail("Audio filtering failed: " + AvErrorText(rc));
            return;
        }
        if (!drain()) return;
    }
    if (Aborted()) return;
    lane.graph.Push(nullptr);
    // The encoder is flushed only when the graph drained without failure.
    if (drain()) EncodeFrame(lane, nullptr);
}

bool Job::EncodeFrame(Lane& lane, AVFrame* frame)
{
    // A null frame starts the encoder's flush. AVERROR_EOF means it was already flushed, which is
    // not a failure.
    int rc = avcodec_send_frame(lane.enc.get(), frame);
    if (rc < 0 && rc != AVERROR_EOF) {
        Fail(Format("Encoding failed (%s): %s", lane.enc->codec->name, AvErrorText(rc).c_str()));
        return false;
    }
    PacketPtr pkt = MakePacket();
    for (;;) {
        rc = avcodec_receive_packet(lane.enc.get(), pkt.get());
        // EAGAIN means the encoder needs more input; EOF means everything is out.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
        if (rc < 0) {
            Fail(Format("Encoding failed (%s): %s", lane.enc->codec->name, AvErrorText(rc).c_str()));
            return false;
        }
        if (!Mux(lane, pkt.get())) return false;
    }
}

bool Job::Mux(Lane& lane, AVPacket* pkt)
{
    // Both encode threads call this, so the muxer, the positions and the counters are only touched
    // under this lock.
    std::lock_guard lock(muxMutex_);
    // After any failure nothing more is written.
    if (Failed()) return false;
    pkt->stream_index = lane.outStream->index;
    if (&lane == &audio_ && audioFromZero_) {
        // An encoder that starts before 0 (its priming samples) would make
        // the muxer move every stream later; move only the sound.
        if (audioShift_ == AV_NOPTS_VALUE) {
            const int64_t first = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
            audioShift_ = first != AV_NOPTS_VALUE && first < 0 ? -first : 0;
        }
        if (pkt->pts != AV_NOPTS_VALUE) pkt->pts += audioShift_;
        if (pkt->dts != AV_NOPTS_VALUE) pkt->dts += audioShift_;
    }
    // The stream's time base may differ from the encoder's once the header is written, so every
    // packet is rescaled.
    av_packet_rescale_ts(pkt, lane.enc->time_base, lane.outStream->time_base);
    if (pkt->pts != AV_NOPTS_VALUE)
        positionUs_ = std::max(positionUs_, av_rescale_q(pkt->pts, lane.outStream->time_base, kMicroseconds));
    const int rc = av_interleaved_write_frame(oc_, pkt);
    if (rc < 0) {
        // Fail also releases the other stages, which may be waiting on a full
        // queue for this one.
        Fail("Writing the output failed: " + AvErrorText(rc));
        return false;
    }
    ++lane.packetsWritten;
    MaybeReportProgress(false);
    return true;
}

// Called with the mux lock held.
void Job::MaybeReportProgress(bool force)
{
    const auto now = std::chrono::steady_clock::now();
    // Reports come at most once per interval, never more often than every 100 ms; force bypasses
    // this for the final report.
    if (!force && now - lastProgress_ < std::chrono::milliseconds(std::max(100, cb_.progressIntervalMs))) return;
    lastProgress_ = now;
    // Set even without a progress callback, so previews still follow the report timing.
    previewDue_ = true;
    if (!cb_.progress) return;
    TProgressInfo info;
    info.TaskIndex = cb_.taskIndex;
    // The bytes written so far, read from the output's position.
    info.CurrentSize = oc_->pb ? avio_tell(oc_->pb) : 0;
    info.CurrentDuration = positionUs_;
    info.TotalDuration = totalUs_;
    cb_.progress(info);
}

// Runs on the calling thread after FinishInput, so joining waits for every stage to drain its
// queue and flush its encoder.
bool Job::Finish()
{
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
    if (Aborted()) return false;
    // A start after the end of the source, or a source with nothing that
    // decodes, would leave a file of headers alone under the final name.
    const bool anyWritten = (video_.outStream && video_.packetsWritten > 0) ||
                            (audio_.outStream && audio_.packetsWritten > 0);
    if (!anyWritten) {
        Fail("Nothing to convert: the source has no picture or sound from the chosen start on.");
        return false;
    }
    // The threads are joined by now, but MaybeReportProgress expects the mux lock.
    std::lock_guard lock(muxMutex_);
    int rc = av_write_trailer(oc_);
    if (rc >= 0 && oc_->pb) {
        avio_flush(oc_->pb);
        // A write error left in the avio context after the flush counts as a failed trailer.
        rc = oc_->pb->error;
    }
    MaybeReportProgress(true);
    if (oc_->pb && !(oc_->oformat->flags & AVFMT_NOFILE)) {
        const int closed = avio_closep(&oc_->pb);
        // The close result is kept only when nothing failed before it.
        if (rc >= 0) rc = closed;
    }
    if (rc < 0) {
        Fail("Writing the output failed: " + AvErrorText(rc));
        return false;
    }
    return true;
}

TaskResult Job::Run()
{
    TaskResult result;
    if (OpenInput() && OpenOutput() && StartThreads()) {
        ReadLoop();
        FinishInput();
        if (Finish()) {
            QString finalPath, error;
            // MoveIntoPlace may pick another name when the destination is taken. Clearing
            // tempPath_ keeps the destructor from deleting the moved file.
            if (MoveIntoPlace(tempPath_, destination_, finalPath, error)) {
                tempPath_.clear();
                result.finished = true;
                result.outputPath = finalPath;
                if (finalPath != destination_) Note("Saved as " + ToFfmpegPath(finalPath) + " because the name was taken.");
            } else {
                Fail(EngineText(error));
            }
        }
    }
    // Joins threads left running when setup failed after some had started; Fail has already
    // aborted their queues.
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    std::lock_guard lock(noteMutex_);
    if (!result.finished) {
        // A stop request with no failure is reported as a plain stop, not as an error.
        if (ctl_.StopRequested() && !failed_) {
            result.message = "Stopped.";
        } else {
            result.exception = true;
            result.message = error_.empty() ? "Conversion failed." : error_;
        }
    }
    // Notes follow the message in the order they were made, each separated by a space.
    for (const auto& n : notes_) result.message += (result.message.empty() ? "" : " ") + n;
    return result;
}

} // namespace

// Blocks until the conversion ends. The options, callbacks and control must outlive the call, and
// callbacks may be called from the worker threads.
TaskResult RunTask(const TInputOptions& input, const TOutputOptions& output, TaskCallbacks& callbacks,
                   TaskControl& control)
{
    Job job(input, output, callbacks, control);
    return job.Run();
}
