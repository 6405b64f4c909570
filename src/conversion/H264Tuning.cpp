#include "conversion/H264Tuning.h"

#include "platform/IniFile.h"
#include "profiles/ProfileValues.h"

#include <QString>

#include <limits>
#include <optional>
#include <string>

namespace {

void AddOption(TOutputOptions& out, const std::string& line)
{
    if (!out.ExtraOptions.empty()) out.ExtraOptions += '\n';
    out.ExtraOptions += line;
}

// kbit to bit; values past what the encoder's fields hold are left out.
bool KilobitsFit(int kilobits, int32_t& bits)
{
    if (int64_t(kilobits) * 1000 > std::numeric_limits<int32_t>::max()) return false;
    bits = kilobits * 1000;
    return true;
}

} // namespace

void ApplyH264Tuning(const IniFile& conv, const QString& section, TOutputOptions& out)
{
    const auto value = [&](const char* key) -> std::optional<int> {
        const QString text = conv.ReadString(section, QLatin1String(key), QString());
        if (!H264KeyAccepted(QLatin1String(key), text)) return std::nullopt;
        return text.trimmed().toInt();
    };
    if (const auto gop = value("paraGop")) out.GopSize = *gop;
    if (const auto maxRate = value("paraMaxBitrate")) KilobitsFit(*maxRate, out.MaxRate);
    if (const auto buffer = value("paraBufferSize")) KilobitsFit(*buffer, out.BufferSize);
    // "30" is level 3.0, as H.264 numbers its levels.
    if (const auto level = value("paraLevel")) AddOption(out, "level=" + std::to_string(*level));
    // 0 is CAVLC, 1 CABAC; libx264 knows no other coder.
    if (const auto coder = value("paraCoder"); coder && *coder <= 1) AddOption(out, "coder=" + std::to_string(*coder));
    // A fixed quantizer (1-51) takes the place of the bit rate.
    if (const auto qp = value("paraQscale"); qp && *qp <= 51) AddOption(out, "qp=" + std::to_string(*qp));
    if (H264KeyAccepted(QStringLiteral("paraBitExact"), conv.ReadString(section, QStringLiteral("paraBitExact"), {}))) {
        // The encoder and the muxer both leave out what varies between builds.
        AddOption(out, "flags=+bitexact");
        AddOption(out, "fflags=+bitexact");
    }
}
