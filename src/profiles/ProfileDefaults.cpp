/*
 * Writes a format's default profile into the converter INI with no user interface. Each list and
 * its default index come from the format INI section, and the chosen item is mapped the way the
 * panel's handlers map it. DefaultItem turns one list into its default item, or into nothing when
 * the list is disabled or empty or the index falls outside it. StoreFormatDefaults then stores the
 * index and value for each list. Writing continues after a failure so that as much as possible is
 * stored, and only the first error is kept.
 */
#include "profiles/ProfileDefaults.h"

#include "platform/IniFile.h"
#include "profiles/FormatCatalogue.h"
#include "profiles/ProfileValues.h"

#include <optional>
#include <stdexcept>

namespace {

// A list's default item: its position in the list and its text.
struct Pick {
    int index;
    QString text;
};

std::optional<Pick> DefaultItem(const IniFile& formatIni, const QString& section, const QString& listKey)
{
    // A missing list key reads as "null", so a list the format never names gives no item.
    const ParameterList list = LoadParameterList(listKey, formatIni.ReadString(section, listKey, QStringLiteral("null")));
    if (!list.enabled || list.items.isEmpty()) return std::nullopt;
    // The index key is the list key with "i" in front, for example "iVideoSize". A missing index
    // picks the first item; an index of 5 on a three-item list gives no item.
    const int index = formatIni.ReadInteger(section, QLatin1Char('i') + listKey, 0);
    if (index < 0 || index >= list.items.size()) return std::nullopt;
    return Pick{index, list.items[index]};
}

} // namespace

int DefaultZoomIndex(const IniFile& formatIni, const QString& section)
{
    const int index = formatIni.ReadInteger(section, QStringLiteral("iZoom"), 0);
    // Only indexes 0 to 2 pass. An iZoom of 3 or -1 falls back to 0.
    return index >= 0 && index <= 2 ? index : 0;
}

bool StoreFormatDefaults(const IniFile& formatIni, IniFile& conv, int formatCode, QString* error)
{
    const QString section = FormatSection(formatCode);
    bool stored = true;
    // A failed write makes the result false and fills error once. Later failures leave the first
    // message in place, and later successes never set stored back to true.
    const auto write = [&](const QString& key, const QString& value) {
        if (conv.WriteString(section, key, value) || !stored) return;
        stored = false;
        if (error) *error = conv.WriteError();
    };
    const auto writeIndex = [&](const QString& key, int index) { write(key, QString::number(index)); };

    // As in the panel, the encoder index is stored for any listed item, but the encoder value only
    // for a known name.
    if (const auto pick = DefaultItem(formatIni, section, QStringLiteral("VideoEncoder"))) {
        writeIndex(QStringLiteral("iVideoEncoder"), pick->index);
        if (const auto value = VideoEncoderValue(pick->text)) write(QStringLiteral("paraVideoEncoder"), *value);
        if (pick->text.toLower() == QLatin1String("h264")) {
            for (const QString& key : kH264Keys) {
                const QString value = formatIni.ReadString(section, key, QString());
                if (H264KeyAccepted(key, value)) write(key, value);
            }
        }
    }
    if (const auto pick = DefaultItem(formatIni, section, QStringLiteral("VideoSize"))) {
        // A valid size is stored as it is; an odd or zero size is stored in its even form, so
        // "321x241" stores "320x240", under the item's index. An invalid item stores neither key.
        const FrameSizeCheck check = CheckFrameSize(pick->text);
        if (check.result == FrameSizeCheck::Valid || check.result == FrameSizeCheck::Corrected) {
            writeIndex(QStringLiteral("iVideoSize"), pick->index);
            write(QStringLiteral("paraVideoSize"), check.size);
        } else if (pick->text == QLatin1String("as source")) {
            // Formats whose picture follows the source by default.
            writeIndex(QStringLiteral("iVideoSize"), pick->index);
            write(QStringLiteral("paraVideoSize"), pick->text);
        }
    }
    if (const auto pick = DefaultItem(formatIni, section, QStringLiteral("FrameRate"))) {
        writeIndex(QStringLiteral("iFrameRate"), pick->index);
        write(QStringLiteral("paraFrameRate"), pick->text);
    }
    // Bit rates and sample rates are stored only when the item passes the same check the boxes
    // use.
    if (const auto pick = DefaultItem(formatIni, section, QStringLiteral("VideoBitRate")); pick && VideoBitRateAccepted(pick->text)) {
        writeIndex(QStringLiteral("iVideoBitRate"), pick->index);
        write(QStringLiteral("paraVideoBitRate"), pick->text);
    }
    // Zoom is written for every format, because DefaultZoomIndex keeps to 0 to 2 and ZoomValue is
    // never empty for those.
    write(QStringLiteral("paraZoom"), ZoomValue(DefaultZoomIndex(formatIni, section)));
    if (const auto pick = DefaultItem(formatIni, section, QStringLiteral("AudioEncoder"))) {
        writeIndex(QStringLiteral("iAudioEncoder"), pick->index);
        if (const auto value = AudioEncoderValue(pick->text)) write(QStringLiteral("paraAudioEncoder"), *value);
    }
    if (const auto pick = DefaultItem(formatIni, section, QStringLiteral("AudioBitRate")); pick && AudioBitRateAccepted(pick->text)) {
        writeIndex(QStringLiteral("iAudioBitRate"), pick->index);
        write(QStringLiteral("paraAudioBitRate"), pick->text);
    }
    if (const auto pick = DefaultItem(formatIni, section, QStringLiteral("SampleRate")); pick && SampleRateAccepted(pick->text)) {
        writeIndex(QStringLiteral("iSampleRate"), pick->index);
        write(QStringLiteral("paraSampleRate"), pick->text);
    }
    if (const auto pick = DefaultItem(formatIni, section, QStringLiteral("Channel"))) {
        writeIndex(QStringLiteral("iChannel"), pick->index);
        if (const auto value = ChannelValue(pick->text)) write(QStringLiteral("paraChannel"), *value);
    }
    if (const auto pick = DefaultItem(formatIni, section, QStringLiteral("Volume"))) {
        // A volume item that is no number stores nothing at all for the box.
        try {
            // The value is worked out before the index is written, so an item that throws leaves
            // both keys untouched. For example "150%" stores its index and 384.
            const std::optional<QString> value = VolumeValue(pick->text);
            writeIndex(QStringLiteral("iVolume"), pick->index);
            if (value) write(QStringLiteral("paraVolume"), *value);
        } catch (const std::invalid_argument&) {
        }
    }
    return stored;
}
