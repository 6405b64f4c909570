/*
 * Builds FFmpeg filter-chain text from a task's video and audio settings and runs it in a filter
 * graph. BuildVideoChain and BuildAudioChain join filters with commas and validate sizes and
 * ratios through the Parse helpers. FilterGraph wraps the text between a buffer source and a
 * buffer sink. A Configure call must succeed before Push, Close or Pull are used. Each Configure
 * starts by discarding the previous graph, and a failure leaves the graph empty.
 */
#include "media/FilterGraphs.h"

#include "media/AvUtil.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
#include <libavutil/rational.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

bool ParseFrameSize(const std::string& text, int& width, int& height)
{
    width = height = 0;
    if (text.empty()) return false;
    // Takes WxH text or an FFmpeg size abbreviation, and rejects a zero or negative side.
    return av_parse_video_size(&width, &height, text.c_str()) >= 0 && width > 0 && height > 0;
}

bool ParseFrameRate(const std::string& text, AVRational& rate)
{
    if (text.empty()) return false;
    char* end = nullptr;
    const double decimal = std::strtod(text.c_str(), &end);
    // The decimal shortcut applies only when strtod consumes the whole text.
    if (end && *end == '\0') {
        for (int base : {24000, 30000, 60000}) {
            // Rounded NTSC rates become exact fractions: 29.97 lies within 0.006 of 30000/1001
            // (29.97003). The same holds for 23.976 and 59.94.
            if (std::fabs(decimal - base / 1001.0) < 0.006) {
                rate = AVRational{base, 1001};
                return true;
            }
        }
    }
    // Other text, such as "25" or "30000/1001", goes to FFmpeg's parser, and a zero or negative
    // result is refused.
    if (av_parse_video_rate(&rate, text.c_str()) < 0) return false;
    return rate.num > 0 && rate.den > 0;
}

bool ParseAspect(const std::string& text, AVRational& ratio)
{
    if (text.empty()) return false;
    // "16:9" or a decimal is reduced to a fraction with terms no greater than 255.
    if (av_parse_ratio(&ratio, text.c_str(), 255, 0, nullptr) < 0) return false;
    return ratio.num > 0 && ratio.den > 0;
}

std::string TranslateLegacyFilters(const std::string& chain)
{
    std::string out;
    size_t pos = 0;
    // Splits on commas; the <= also handles the item after the last comma, and an empty chain
    // gives one empty item.
    while (pos <= chain.size()) {
        size_t end = chain.find(',', pos);
        if (end == std::string::npos) end = chain.size();
        std::string item = chain.substr(pos, end - pos);
        if (item.rfind("crop=", 0) == 0) {
            int v[4];
            char tail = 0;
            // The legacy crop is x:y:w:h and needs exactly four non-negative numbers; a trailing
            // character makes sscanf return 5, which keeps the item. Example: "crop=8:4:640:480"
            // becomes "crop=w=640:h=480:x=8:y=4".
            if (std::sscanf(item.c_str() + 5, "%d:%d:%d:%d%c", &v[0], &v[1], &v[2], &v[3], &tail) == 4 &&
                std::all_of(v, v + 4, [](int n) { return n >= 0; }))
                item = Format("crop=w=%d:h=%d:x=%d:y=%d", v[2], v[3], v[0], v[1]);
        }
        // Only the first item goes without a leading comma.
        out += (out.empty() && pos == 0 ? "" : ",") + item;
        pos = end + 1;
    }
    return out;
}

std::string BuildVideoChain(const VideoChainSpec& spec, std::string& error)
{
    std::vector<std::string> parts;
    const int l = std::max(0, spec.cropLeft), r = std::max(0, spec.cropRight);
    const int t = std::max(0, spec.cropTop), b = std::max(0, spec.cropBottom);
    if (l + r + t + b > 0) {
        // Example: a 1920x1080 source with 10-pixel left and right margins gives
        // crop=1900:1080:10:0:exact=1 (width, height, x, y).
        const int w = spec.sourceWidth - l - r, h = spec.sourceHeight - t - b;
        if (w <= 0 || h <= 0) {
            error = Format("Crop of %d,%d,%d,%d leaves no picture of the %dx%d source.", t, b, l, r,
                           spec.sourceWidth, spec.sourceHeight);
            return {};
        }
        // exact: odd margins must not shift the picture by a chroma sample.
        parts.push_back(Format("crop=%d:%d:%d:%d:exact=1", w, h, l, t));
    }
    // Filters run in the order added: crop, rate, scale, user filters, aspect, final scale, pixel
    // format.
    if (!spec.frameRate.empty()) parts.push_back("fps=" + spec.frameRate);
    if (!spec.frameSize.empty()) {
        int w = 0, h = 0;
        if (!ParseFrameSize(spec.frameSize, w, h)) {
            error = Format("Invalid frame size: %s", spec.frameSize.c_str());
            return {};
        }
        parts.push_back(Format("scale=%d:%d", w, h));
    }
    if (!spec.userFilters.empty()) parts.push_back(TranslateLegacyFilters(spec.userFilters));
    if (!spec.aspectRatio.empty()) {
        // Set once, on the picture the task's own filters made (a pad keeps
        // the pixel shape; a scale would otherwise recompute it).
        AVRational dar{};
        if (!ParseAspect(spec.aspectRatio, dar)) {
            error = Format("Invalid aspect ratio: %s", spec.aspectRatio.c_str());
            return {};
        }
        int w = 0, h = 0;
        if (ParseFrameSize(spec.frameSize, w, h)) {
            AVRational sar{};
            // With a known frame size, the aspect is set as a pixel shape, SAR = DAR x h / w, with
            // terms up to 65536. Example: 16:9 at 720x576 gives 9216/6480, which reduces to 64/45.
            av_reduce(&sar.num, &sar.den, int64_t(dar.num) * h, int64_t(dar.den) * w, 1 << 16);
            parts.push_back(Format("setsar=r=%d/%d:max=%d", sar.num, sar.den, 1 << 16));
        } else {
            // Without a frame size, setdar works the pixel shape out from the picture it receives.
            parts.push_back(Format("setdar=r=%d/%d:max=%d", dar.num, dar.den, 1 << 16));
        }
    }
    if (!spec.finalSize.empty()) {
        int w = 0, h = 0;
        if (!ParseFrameSize(spec.finalSize, w, h)) {
            error = Format("Invalid frame size: %s", spec.finalSize.c_str());
            return {};
        }
        parts.push_back(Format("scale=%d:%d", w, h));
    }
    if (!spec.pixelFormat.empty()) parts.push_back("format=" + spec.pixelFormat);
    // "null" passes video through, so the graph always has a chain to parse.
    if (parts.empty()) return "null";
    std::string chain;
    for (const auto& p : parts) chain += (chain.empty() ? "" : ",") + p;
    return chain;
}

std::string BuildAudioChain(const AudioChainSpec& spec)
{
    std::vector<std::string> parts;
    // Volume is in 256ths: 256 means unchanged and adds nothing, and 128 gives volume=0.500000.
    // Negative values add no filter.
    if (spec.volume >= 0 && spec.volume != 256) parts.push_back(Format("volume=%.6f", spec.volume / 256.0));
    std::string resample = spec.sampleRate > 0 ? Format("aresample=%d", spec.sampleRate) : std::string();
    // Example: 48000 with startAtZero gives aresample=48000:async=1:first_pts=0, which starts
    // output at zero and fills or trims samples to follow the timestamps.
    if (spec.startAtZero) resample += resample.empty() ? "aresample=async=1:first_pts=0" : ":async=1:first_pts=0";
    if (!resample.empty()) parts.push_back(resample);
    std::string fmt = "aformat=";
    bool any = false;
    if (!spec.sampleFormat.empty()) { fmt += "sample_fmts=" + spec.sampleFormat; any = true; }
    // The options are joined with colons, and aformat is added only when at least one of them is
    // set.
    if (spec.sampleRate > 0) { fmt += std::string(any ? ":" : "") + Format("sample_rates=%d", spec.sampleRate); any = true; }
    if (!spec.channelLayout.empty()) { fmt += std::string(any ? ":" : "") + "channel_layouts=" + spec.channelLayout; any = true; }
    if (any) parts.push_back(fmt);
    if (parts.empty()) return "anull";
    std::string chain;
    for (const auto& p : parts) chain += (chain.empty() ? "" : ",") + p;
    return chain;
}

FilterGraph::~FilterGraph() { Reset(); }

void FilterGraph::Reset()
{
    // The graph owns the source and sink filters, so they go with it and their pointers are
    // cleared.
    avfilter_graph_free(&graph_);
    source_ = sink_ = nullptr;
}

bool FilterGraph::ConfigureVideo(const std::string& chain, int width, int height, int pixelFormat, AVRational timeBase,
                                 AVRational sampleAspect, AVRational frameRate, std::string& error)
{
    Reset();
    graph_ = avfilter_graph_alloc();
    if (!graph_) { error = "Out of memory"; return false; }
    // An unknown pixel shape reaches the source as square pixels.
    if (sampleAspect.num <= 0 || sampleAspect.den <= 0) sampleAspect = AVRational{1, 1};
    std::string args = Format("video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", width, height,
                              pixelFormat, timeBase.num, timeBase.den, sampleAspect.num, sampleAspect.den);
    // The rate reaches the source only as a positive fraction.
    if (frameRate.num > 0 && frameRate.den > 0) args += Format(":frame_rate=%d/%d", frameRate.num, frameRate.den);
    int rc = avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", args.c_str(), nullptr, graph_);
    if (rc >= 0) rc = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_);
    if (rc < 0) {
        error = "Cannot create the video filters: " + AvErrorText(rc);
        Reset();
        return false;
    }
    inWidth_ = width;
    inHeight_ = height;
    inFormat_ = pixelFormat;
    return Finish(chain, error);
}

bool FilterGraph::ConfigureAudio(const std::string& chain, int sampleRate, int sampleFormat, const AVChannelLayout& layout,
                                 AVRational timeBase, int sinkFrameSize, std::string& error)
{
    Reset();
    graph_ = avfilter_graph_alloc();
    if (!graph_) { error = "Out of memory"; return false; }
    char layoutText[128] = {};
    // When the layout cannot be described, a channel count is passed instead: 2 if the layout has
    // none.
    if (layout.nb_channels > 0 && av_channel_layout_describe(&layout, layoutText, sizeof layoutText) < 0) layoutText[0] = 0;
    std::string args = Format("time_base=%d/%d:sample_rate=%d:sample_fmt=%s", timeBase.num, timeBase.den, sampleRate,
                              av_get_sample_fmt_name(AVSampleFormat(sampleFormat)));
    if (layoutText[0]) args += Format(":channel_layout=%s", layoutText);
    else args += Format(":channels=%d", layout.nb_channels > 0 ? layout.nb_channels : 2);
    int rc = avfilter_graph_create_filter(&source_, avfilter_get_by_name("abuffer"), "in", args.c_str(), nullptr, graph_);
    if (rc >= 0) rc = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr, graph_);
    if (rc < 0) {
        error = "Cannot create the audio filters: " + AvErrorText(rc);
        Reset();
        return false;
    }
    inFormat_ = sampleFormat;
    inSampleRate_ = sampleRate;
    inChannels_ = layout.nb_channels;
    if (!Finish(chain, error)) return false;
    // The sink then gives frames of exactly that many samples, all but the last, as fixed-frame
    // encoders need. A value of 0 or less leaves frames as they come.
    if (sinkFrameSize > 0) av_buffersink_set_frame_size(sink_, unsigned(sinkFrameSize));
    return true;
}

bool FilterGraph::Finish(const std::string& chain, std::string& error)
{
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (!outputs || !inputs) {
        avfilter_inout_free(&outputs);
        avfilter_inout_free(&inputs);
        error = "Out of memory";
        Reset();
        return false;
    }
    // The chain's open input, named "in", is fed by the source, and its open output, "out", ends
    // in the sink. The names use av_strdup because avfilter_inout_free releases them.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source_;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    int rc = avfilter_graph_parse_ptr(graph_, chain.c_str(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&outputs);
    avfilter_inout_free(&inputs);
    // Configuring links the filters and settles the formats between them.
    if (rc >= 0) rc = avfilter_graph_config(graph_, nullptr);
    if (rc < 0) {
        error = Format("Invalid filter chain \"%s\": %s", chain.c_str(), AvErrorText(rc).c_str());
        Reset();
        return false;
    }
    return true;
}

int FilterGraph::Push(AVFrame* frame)
{
    // The push flag runs the frame through the graph at once; a null frame marks the end of input.
    return av_buffersrc_add_frame_flags(source_, frame, AV_BUFFERSRC_FLAG_PUSH);
}

// Marks the end of input at pts, after which Pull drains what is left.
int FilterGraph::Close(int64_t pts) { return av_buffersrc_close(source_, pts, AV_BUFFERSRC_FLAG_PUSH); }

// Gives AVERROR(EAGAIN) while no frame is ready and AVERROR_EOF once a closed graph is drained.
int FilterGraph::Pull(AVFrame* frame) { return av_buffersink_get_frame(sink_, frame); }
