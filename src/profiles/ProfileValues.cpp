/*
 * Holds the text rules shared by the panel, the settings dialog and the default writer. They split
 * and enable format INI lists, map display names to the values a profile stores, and check typed
 * sizes, rates and keys. Each function works only on its arguments and on local static tables,
 * with no INI or widget access, so the same text gives the same answer wherever it is checked.
 * Encoder lookups lower-case the display name and then need an exact match in their table.
 */
#include "profiles/ProfileValues.h"

#include "shell/TextHelpers.h"

#include <QHash>

#include <stdexcept>

// QString::split keeps empty parts by default, so no item is dropped.
QStringList SplitListValue(const QString& value) { return value.split(QLatin1Char(',')); }

ParameterList LoadParameterList(const QString& key, const QString& value)
{
    // Only for these three keys, in any letter case, does an empty text leave the list enabled,
    // with no items.
    static const QStringList emptyStaysEnabled{QStringLiteral("VideoSize"), QStringLiteral("VideoBitRate"),
                                               QStringLiteral("FrameRate")};
    // Only the exact text "null" disables a list. "NULL" or " null" is split like any other text
    // and gives a one-item list.
    if (value == QLatin1String("null")) return {{}, false};
    if (value.isEmpty()) return {{}, emptyStaysEnabled.contains(key, Qt::CaseInsensitive)};
    return {SplitListValue(value), true};
}

std::optional<QString> VideoEncoderValue(const QString& displayName)
{
    static const QHash<QString, QString> table{
        {"mpeg-4", "mpeg4"},       {"3gp", "3gp"},           {"3g2", "3g2"},         {"xvid", "libxvid"},
        {"mov", "mov"},            {"wmv1", "wmv1"},         {"wmv2", "wmv2"},       {"wmv3", "wmv3"},
        {"flv", "flv"},            {"swf", "swf"},           {"msmpeg4", "msmpeg4"}, {"msmpeg4v1", "msmpeg4v1"},
        {"msmpeg4v2", "msmpeg4v2"}, {"mpeg1video", "mpeg1video"}, {"mpeg2video", "mpeg2video"},
        {"h263", "h263"},          {"h263p", "h263p"},       {"rawvideo", "rawvideo"}, {"rv10", "rv10"},
        {"rv20", "rv20"},          {"dvvideo", "dvvideo"},   {"huffyuv", "huffyuv"}, {"ljpeg", "ljpeg"},
        {"mjpeg", "mjpeg"},        {"svq1", "svq1"},         {"zlib", "zlib"},       {"h264", "libx264"},
        {"h265", "libx265"},       {"vp9", "libvpx-vp9"},    {"av1", "libsvtav1"},
    };
    // The display name is lower-cased and must then match a key exactly. "H264" gives "libx264",
    // while "H.264" gives no value.
    const auto found = table.constFind(displayName.toLower());
    if (found == table.constEnd()) return std::nullopt;
    return *found;
}

std::optional<QString> AudioEncoderValue(const QString& displayName)
{
    static const QHash<QString, QString> table{
        {"mp3", "libmp3lame"},         {"ogg", "vorbis"},       {"mp2", "mp2"},
        {"aac", "libfaac"},            {"ac-3", "ac3"},         {"flac", "libflac"},
        {"amr_nb", "libopencore_amrnb"}, {"pcm_s16", "pcm_s16le"}, {"pcm_u16", "pcm_u16le"},
        {"pcm_alaw", "pcm_alaw"},      {"pcm_mulaw ", "pcm_mulaw"}, {"adpcm_ms", "adpcm_ms"},
        {"adpcm_ima_wav", "adpcm_ima_wav"}, {"wma1", "wmav1"}, {"wma2", "wmav2"},
        {"opus", "libopus"},
    };
    const auto found = table.constFind(displayName.toLower());
    if (found == table.constEnd()) return std::nullopt;
    return *found;
}

std::optional<QString> DialogAudioEncoderValue(const QString& displayName)
{
    static const QHash<QString, QString> table{
        {"mp3", "libmp3lame"},          {"ogg", "vorbis"},
        {"mp2", "mp2"},                 {"aac", "libfaac"},
        {"ac-3", "ac3"},                {"flac", "flac"},
        {"alac", "alac"},               {"libamr_nb", "libopencore_amrnb"},
        {"adpcm_swf", "adpcm_swf"},     {"adpcm_yamaha", "adpcm_yamaha"},
        {"pcm-8bit", "pcm_s8"},         {"pcm-16bit", "pcm_s16be"},
        {"pcm-24bit", "pcm_s24be"},     {"pcm-32bit", "pcm_s32be"},
        {"pcm-32bit float", "pcm_f32be"}, {"pcm-64bit float", "pcm_f64be"},
        {"ccitt a-law(8-bit)", "pcm_alaw"}, {"ccitt mu-law(8-bit)", "pcm_mulaw"},
        {"ima adpcm(4-bit)", "adpcm_ima_qt"}, {"gsm", "libgsm"},
        {"pcm_s16", "pcm_s16le"},       {"pcm_u16", "pcm_u16le"},
        {"pcm_alaw", "pcm_alaw"},       {"pcm_mulaw ", "pcm_mulaw"},
        {"adpcm_ms", "adpcm_ms"},       {"adpcm_ima_wav", "adpcm_ima_wav"},
        {"wma1", "wmav1"},              {"wma2", "wmav2"},
        {"opus", "libopus"},
    };
    // This table differs from the panel's in both names and values; for example "flac" maps to
    // "flac" here but to "libflac" in AudioEncoderValue. The two lookups are therefore not
    // interchangeable.
    const auto found = table.constFind(displayName.toLower());
    if (found == table.constEnd()) return std::nullopt;
    return *found;
}

bool AudioEncoderForcesGsmRates(const QString& displayName) { return displayName.toLower() == QLatin1String("gsm"); }

std::optional<QString> ChannelValue(const QString& displayName)
{
    // These matches are exact and case-sensitive, unlike the encoder lookups.
    if (displayName == QLatin1String("as source")) return QStringLiteral("as source");
    if (displayName == QLatin1String("mono 1 channel")) return QStringLiteral("1");
    if (displayName == QLatin1String("stereo 2 channels")) return QStringLiteral("2");
    return std::nullopt;
}

std::optional<QString> VolumeValue(const QString& item)
{
    // The last character is taken as the unit and dropped, so "150%" gives "150".
    const QString number = item.left(item.size() - 1);
    if (!IsIntegerText(number))
        throw std::invalid_argument(("'" + number + "' is not a valid integer value").toStdString());
    const int percent = number.trimmed().toInt();
    // Only these percentages map, and the value is percent*256/100. So 100 gives 256, 150 gives
    // 384 and 25 gives 64. Any other integer, such as 110, gives no value.
    static const int known[] = {25, 50, 75, 100, 125, 150, 175, 200, 250, 300, 350, 400};
    for (int p : known)
        if (p == percent) return QString::number(p * 256 / 100);
    return std::nullopt;
}

QString ZoomValue(int index)
{
    switch (index) {
    case 0: return QStringLiteral("full");
    case 1: return QStringLiteral("lbox");
    case 2: return QStringLiteral("pan");
    case 3: return QStringLiteral("center");
    default: return {};
    }
}

int ZoomIndex(const QString& value)
{
    // The comparison is exact and case-sensitive, so "Full" gives -1.
    for (int i = 0; i < 4; ++i)
        if (value == ZoomValue(i)) return i;
    return -1;
}

bool H264KeyAccepted(const QString& key, const QString& value)
{
    // An empty value never passes. paraBitExact needs "true" in any letter case. paraCoder takes
    // any integer from 0 up. Every other key needs a positive integer, so paraGop "0" is refused
    // while paraCoder "0" passes.
    if (value.isEmpty()) return false;
    if (key.compare(QLatin1String("paraBitExact"), Qt::CaseInsensitive) == 0)
        return value.toLower() == QLatin1String("true");
    if (!IsIntegerText(value)) return false;
    const int number = value.trimmed().toInt();
    if (key.compare(QLatin1String("paraCoder"), Qt::CaseInsensitive) == 0) return number >= 0;
    return number > 0;
}

FrameSizeCheck CheckFrameSize(const QString& text)
{
    // Any text that contains "as source", in any letter case, is left unchecked.
    if (text.toLower().contains(QLatin1String("as source"))) return {FrameSizeCheck::NotChecked, {}};
    // The text is split at the last lowercase 'x'. "640X480" has none, so it is Invalid.
    const qsizetype x = text.lastIndexOf(QLatin1Char('x'));
    if (x < 0) return {FrameSizeCheck::Invalid, {}};
    const QString widthText = text.left(x);
    const QString heightText = text.mid(x + 1);
    if (!IsIntegerText(widthText) || !IsIntegerText(heightText)) return {FrameSizeCheck::Invalid, {}};
    const int w = widthText.trimmed().toInt();
    const int h = heightText.trimmed().toInt();
    // A valid size is returned exactly as typed.
    if (w % 2 == 0 && h % 2 == 0 && w != 0 && h != 0) return {FrameSizeCheck::Valid, text};
    // Each side is rounded down to even, and a result of 0 becomes 2. "321x0" gives "320x2", and
    // "1x1" gives "2x2" because 1/2*2 is 0.
    const auto even = [](int v) {
        const int e = v / 2 * 2;
        return e == 0 ? 2 : e;
    };
    return {FrameSizeCheck::Corrected, QStringLiteral("%1x%2").arg(even(w)).arg(even(h))};
}

std::optional<int> ConstantQualityOf(const QString& item)
{
    // The prefix is case-sensitive and needs exactly one space. "crf 28" and "CRF28" give no
    // value, and "CRF 64" is out of range.
    if (!item.startsWith(QLatin1String("CRF "))) return std::nullopt;
    const QString number = item.mid(4);
    if (!IsIntegerText(number)) return std::nullopt;
    const int crf = number.trimmed().toInt();
    if (crf < 0 || crf > 63) return std::nullopt;
    return crf;
}

bool VideoBitRateAccepted(const QString& text)
{
    return text == QLatin1String("as source") || IsIntegerText(text) || ConstantQualityOf(text).has_value();
}
bool SampleRateAccepted(const QString& text) { return text == QLatin1String("as source") || IsIntegerText(text); }
bool AudioBitRateAccepted(const QString& text)
{
    // Beyond plain integers, audio bit rates also take whatever IsNumberText accepts.
    return text == QLatin1String("as source") || IsIntegerText(text) || IsNumberText(text);
}

bool FrameSizeKeyAccepted(const QString& boxText, QChar key)
{
    const bool digitOrBackspace = key == QLatin1Char('\b') || (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
    // Digits and backspace always pass. 'x' passes only while the box holds no 'x' yet. Any other
    // key is refused, except on an empty box, where the loop never runs and every key passes.
    for (QChar c : boxText) {
        const bool passes = c == QLatin1Char('x') ? digitOrBackspace : digitOrBackspace || key == QLatin1Char('x');
        if (!passes) return false;
    }
    return true;
}

bool NumericKeyAccepted(QChar key)
{
    return key == QLatin1Char('\b') || (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
}

QString FrameSizeCorrectionText(const QString& correctedSize)
{
    // No space follows the colon: the result reads "...The correct value:320x240".
    return QStringLiteral("Frame Size must be a multiple of 2.\nThe correct value:") + correctedSize;
}
