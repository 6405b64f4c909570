/*
 * Looks encoder names up in one fixed table and writes the codec name, an optional video tag and
 * newline-separated engine options into TOutputOptions. Option lines accumulate in ExtraOptions,
 * so ApplyModernVideoEncoder followed by ApplyConstantQuality leaves both sets there.
 */
#include "conversion/ModernEncoders.h"

#include <map>
#include <string>

namespace {

// Inserts a newline only when ExtraOptions already holds text, so the result never starts with an
// empty line.
void AddOption(TOutputOptions& out, const std::string& line)
{
    if (!out.ExtraOptions.empty()) out.ExtraOptions += '\n';
    out.ExtraOptions += line;
}

struct EncoderSettings {
    const char* tag;     // four-character video tag, or nullptr
    const char* options; // engine options, one "name=value" per line
};

// Built once on first use and shared by every call; keys must match the encoder name exactly.
const std::map<QString, EncoderSettings>& Settings()
{
    static const std::map<QString, EncoderSettings> table{
        {QStringLiteral("libx265"), {"hvc1", "preset=fast\nx265-params=log-level=error"}},
        {QStringLiteral("libvpx-vp9"), {nullptr, "row-mt=1\ndeadline=good\ncpu-used=4"}},
        {QStringLiteral("libsvtav1"), {nullptr, "preset=10"}},
        {QStringLiteral("libaom-av1"), {nullptr, "cpu-used=8\nrow-mt=1\nusage=realtime"}},
    };
    return table;
}

} // namespace

bool IsModernVideoEncoder(const QString& encoder) { return Settings().count(encoder) != 0; }

void ApplyModernVideoEncoder(const QString& encoder, TOutputOptions& out)
{
    const auto found = Settings().find(encoder);
    // An encoder not in the table leaves out untouched, VideoCodec included.
    if (found == Settings().end()) return;
    out.VideoCodec = encoder.toStdString();
    // Only entries with a tag overwrite VideoTag; the others keep whatever the caller set.
    if (found->second.tag) out.VideoTag = found->second.tag;
    AddOption(out, found->second.options);
}

// Appends one line, for example 23 gives "crf=23", after any earlier lines, whatever codec is set.
void ApplyConstantQuality(int crf, TOutputOptions& out) { AddOption(out, "crf=" + std::to_string(crf)); }
