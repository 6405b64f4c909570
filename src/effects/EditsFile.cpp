/*
 * Reads and writes one file's edits as INI sections, either alone in a file or under a prefix
 * inside a larger document. Reading goes through SectionReader, which parses each present key into
 * a typed field and leaves the field's default when the key is absent. It keeps only the first
 * refusal, and once there is a refusal every later number or choice read is skipped. ReadEdits
 * fills a copy of the record and commits it only when nothing was refused. WriteEdits writes every
 * value and erases leftover item sections, so a shorter list reads back at its own length.
 */
#include "effects/EditsFile.h"

#include "effects/TWmRec.h"
#include "effects/WmGraphics.h"
#include "platform/IniFile.h"
#include "shell/TlvFilesRecord.h"

#include <QFileInfo>
#include <QFontDatabase>

#include <limits>
#include <optional>

namespace {

// The largest 0x00BBGGRR colour; the top byte must stay zero.
constexpr int32_t kMaxColor = 0xFFFFFF;
constexpr int64_t kMaxInt = std::numeric_limits<int32_t>::max();
constexpr int64_t kMinInt = std::numeric_limits<int32_t>::min();

// Reads typed values of one section, remembering the first refusal.
class SectionReader {
public:
    // problem is shared by every reader of one ReadEdits call, so a refusal in the file section
    // also stops the item sections.
    SectionReader(const IniDocument& ini, QString section, QString& problem)
        : ini_(ini), section_(std::move(section)), problem_(problem)
    {
    }

    // Each value is parsed as a 64-bit number and checked against low..high before it is narrowed
    // to T, so an out-of-range value is refused and never wraps.
    template <typename T>
    void Integer(const char* key, T& into, int64_t low, int64_t high)
    {
        const QString text = Text(key);
        // An absent key leaves into as it was. After any refusal nothing more is parsed, so the
        // reported problem stays the first one.
        if (text.isNull() || !problem_.isEmpty()) return;
        bool ok = false;
        // Spaces around the number are allowed, but an empty value or something like "12abc"
        // fails, so a present but empty key is refused rather than treated as absent.
        const qlonglong value = text.trimmed().toLongLong(&ok);
        if (!ok) {
            Refuse(key, QStringLiteral("\"%1\" is not a whole number").arg(text));
        } else if (value < low || value > high) {
            Refuse(key, QStringLiteral("%1 is out of range %2..%3").arg(value).arg(low).arg(high));
        } else {
            into = T(value);
        }
    }

    void Boolean(const char* key, bool& into)
    {
        // The current value goes through Integer, so a missing key keeps into unchanged; only 0
        // and 1 are accepted.
        int value = into ? 1 : 0;
        Integer(key, value, 0, 1);
        into = value != 0;
    }

    // Strings are taken as they are, untrimmed, and never refused; they are still read after a
    // refusal, but the record is dropped then anyway.
    void String(const char* key, QString& into)
    {
        const QString text = Text(key);
        if (!text.isNull()) into = text;
    }

    // The value is trimmed and then matched against the list with case, so "LBox" is refused for
    // "lbox".
    void Choice(const char* key, QString& into, const QStringList& allowed)
    {
        const QString text = Text(key);
        if (text.isNull() || !problem_.isEmpty()) return;
        if (!allowed.contains(text.trimmed()))
            Refuse(key, QStringLiteral("\"%1\" is not one of %2").arg(text, allowed.join(QStringLiteral(", "))));
        else
            into = text.trimmed();
    }

    bool Has(const char* key) const { return ini_.ValueExists(section_, QLatin1String(key)); }

private:
    // Returns a null string only for an absent key. A key that is present but empty comes back as
    // an empty, non-null string, so callers can tell the two apart.
    QString Text(const char* key) const
    {
        if (!Has(key)) return {};
        const QString value = ini_.Read(section_, QLatin1String(key));
        return value.isNull() ? QStringLiteral("") : value;
    }

    void Refuse(const char* key, const QString& why)
    {
        // Only the first refusal is kept, prefixed with its section and key.
        if (problem_.isEmpty()) problem_ = QStringLiteral("[%1] %2: %3").arg(section_, QLatin1String(key), why);
    }

    const IniDocument& ini_;
    QString section_;
    QString& problem_;
};

// With prefix "row3." and index 2 this gives "row3.watermark2".
QString WatermarkSection(const QString& prefix, size_t index)
{
    return prefix + QStringLiteral("watermark%1").arg(index);
}

} // namespace

QString DefaultFontFamily()
{
    const QStringList families = QFontDatabase::families();
    // A fixed family is used when the font database lists none.
    return families.isEmpty() ? QStringLiteral("Sans Serif") : families.front();
}

TWmRec NewWatermarkItem(int kind, int32_t endSeconds)
{
    TWmRec item;
    item.Kind = kind;
    // The font is the default family at size 26 with style 0 (no style bits).
    item.Font = MakeItemFont(DefaultFontFamily(), 26, 0);
    item.FontColor = QColor(0, 0, 255); // blue
    item.BackColor = 0x008000;          // green
    item.BackOpaque = true;
    item.TextAlpha = 125;
    item.ImageAlpha = 125;
    item.StartTime = 0;
    item.EndTime = endSeconds;
    return item;
}

// Works on a copy of the record, so a refusal partway through leaves record exactly as it was.
QString ReadEdits(const IniDocument& ini, const QString& prefix, TlvFilesRecord& record, int32_t endSeconds)
{
    QString problem;
    TlvFilesRecord edited = record;

    SectionReader file(ini, prefix + QStringLiteral("file"), problem);
    // Trim values are 64-bit and only need to be non-negative.
    file.Integer("TrimStart", edited.TrimStart, 0, std::numeric_limits<int64_t>::max());
    file.Integer("TrimLength", edited.TrimLength, 0, std::numeric_limits<int64_t>::max());
    file.Choice("ZoomMode", edited.ZoomMode,
                {QStringLiteral("lbox"), QStringLiteral("pan"), QStringLiteral("full"), QStringLiteral("center")});
    file.Integer("CropTop", edited.CropTop, 0, kMaxInt);
    file.Integer("CropLeft", edited.CropLeft, 0, kMaxInt);
    file.Integer("CropBottom", edited.CropBottom, 0, kMaxInt);
    file.Integer("CropRight", edited.CropRight, 0, kMaxInt);
    file.Integer("Brightness", edited.Brightness, 0, 512);
    file.Integer("Contrast", edited.Contrast, -100, 100);
    file.Integer("Saturation", edited.Saturation, 0, 512);
    file.Integer("Exposure", edited.Exposure, -255, 512);

    // The document's items replace the record's own, so a document with no watermark0 section
    // gives an empty list.
    edited.WaterMarks.clear();
    // Items are read from watermark0 upward until a number is missing, so a gap ends the list:
    // with only watermark0 and watermark2, just the first is read. A refusal also ends the loop.
    for (size_t i = 0; problem.isEmpty() && ini.SectionExists(WatermarkSection(prefix, i)); ++i) {
        SectionReader items(ini, WatermarkSection(prefix, i), problem);
        // Kind is read first so the item starts from the editor defaults with its kind set; each
        // later key then overrides its default.
        int kind = TWmRec::kText;
        items.Integer("Kind", kind, 0, 1);
        TWmRec item = NewWatermarkItem(kind, endSeconds);
        items.String("Text", item.Text);
        items.Integer("TextLeft", item.TextLeft, kMinInt, kMaxInt);
        items.Integer("TextTop", item.TextTop, kMinInt, kMaxInt);
        items.Integer("TextWidth", item.TextWidth, 0, kMaxInt);
        items.Integer("TextHeight", item.TextHeight, 0, kMaxInt);
        items.Integer("TextAlpha", item.TextAlpha, 0, 255);
        items.Integer("BackColor", item.BackColor, 0, kMaxColor);
        items.Boolean("BackOpaque", item.BackOpaque);
        items.String("ImageFile", item.ImageFile);
        items.Integer("ImageLeft", item.ImageLeft, kMinInt, kMaxInt);
        items.Integer("ImageTop", item.ImageTop, kMinInt, kMaxInt);
        items.Integer("ImageWidth", item.ImageWidth, 0, kMaxInt);
        items.Integer("ImageHeight", item.ImageHeight, 0, kMaxInt);
        items.Integer("ImageAlpha", item.ImageAlpha, 0, 255);
        items.Integer("StartTime", item.StartTime, 0, kMaxInt);
        items.Integer("EndTime", item.EndTime, 0, kMaxInt);
        // The font is stored as four separate keys. Each starts from the default font's value, so
        // a missing key keeps that value, and the font is rebuilt once from all four.
        QString family = item.Font.family();
        int size = item.Font.pointSize();
        int style = FontStyleOf(item.Font);
        uint32_t color = ColorToBgrValue(item.FontColor);
        items.String("FontName", family);
        items.Integer("FontSize", size, 1, 1000);
        items.Integer("FontStyle", style, 0, 15);
        items.Integer("FontColor", color, 0, kMaxColor);
        item.Font = MakeItemFont(family, size, style);
        item.FontColor = ColorFromBgrValue(color);
        // A text item whose width or height is zero gets that side from the measured text; a side
        // given in the file is kept.
        if (item.Kind == TWmRec::kText && (item.TextWidth == 0 || item.TextHeight == 0) && !item.Text.isEmpty()) {
            const QSize extent = TextExtent(item.Text, item.Font);
            if (item.TextWidth == 0) item.TextWidth = extent.width();
            if (item.TextHeight == 0) item.TextHeight = extent.height();
        }
        edited.WaterMarks.push_back(item);
    }
    // On a refusal the copy is dropped and record is not touched.
    if (!problem.isEmpty()) return problem;
    record = std::move(edited);
    return {};
}

QString ReadEditsFile(const QString& path, TlvFilesRecord& record, int32_t endSeconds)
{
    // A path that is not a regular file is refused before any reading.
    if (!QFileInfo(path).isFile()) return QStringLiteral("%1: no such file").arg(path);
    const QString problem = ReadEdits(IniDocument(path), QString(), record, endSeconds);
    // The path is put in front of the section-and-key reason; success still returns an empty
    // string.
    return problem.isEmpty() ? problem : QStringLiteral("%1: %2").arg(path, problem);
}

void WriteEdits(IniDocument& ini, const QString& prefix, const TlvFilesRecord& record)
{
    const auto put = [&](const QString& section, const char* key, const QString& value) {
        ini.Write(section, QLatin1String(key), value);
    };
    // Numbers are written as decimal text, which the reader's Integer parses back.
    const auto number = [&](const QString& section, const char* key, qint64 value) {
        put(section, key, QString::number(value));
    };
    const QString file = prefix + QStringLiteral("file");
    number(file, "TrimStart", record.TrimStart);
    number(file, "TrimLength", record.TrimLength);
    put(file, "ZoomMode", record.ZoomMode);
    number(file, "CropTop", record.CropTop);
    number(file, "CropLeft", record.CropLeft);
    number(file, "CropBottom", record.CropBottom);
    number(file, "CropRight", record.CropRight);
    number(file, "Brightness", record.Brightness);
    number(file, "Contrast", record.Contrast);
    number(file, "Saturation", record.Saturation);
    number(file, "Exposure", record.Exposure);
    // Sections beyond the list would be read back as items.
    for (size_t i = record.WaterMarks.size(); ini.SectionExists(WatermarkSection(prefix, i)); ++i)
        ini.EraseSection(WatermarkSection(prefix, i));
    // Each item is written in full, defaults included, so reading it back gives the same item even
    // if the editor defaults change.
    for (size_t i = 0; i < record.WaterMarks.size(); ++i) {
        const TWmRec& item = record.WaterMarks[i];
        const QString section = WatermarkSection(prefix, i);
        number(section, "Kind", item.Kind);
        put(section, "Text", item.Text);
        number(section, "TextLeft", item.TextLeft);
        number(section, "TextTop", item.TextTop);
        number(section, "TextWidth", item.TextWidth);
        number(section, "TextHeight", item.TextHeight);
        number(section, "TextAlpha", item.TextAlpha);
        number(section, "BackColor", item.BackColor);
        number(section, "BackOpaque", item.BackOpaque ? 1 : 0);
        put(section, "ImageFile", item.ImageFile);
        number(section, "ImageLeft", item.ImageLeft);
        number(section, "ImageTop", item.ImageTop);
        number(section, "ImageWidth", item.ImageWidth);
        number(section, "ImageHeight", item.ImageHeight);
        number(section, "ImageAlpha", item.ImageAlpha);
        number(section, "StartTime", item.StartTime);
        number(section, "EndTime", item.EndTime);
        put(section, "FontName", item.Font.family());
        number(section, "FontSize", item.Font.pointSize());
        number(section, "FontStyle", FontStyleOf(item.Font));
        // The font colour is written as the same BGR integer that the reader turns back into a
        // colour.
        number(section, "FontColor", ColorToBgrValue(item.FontColor));
    }
}

bool WriteEditsFile(const QString& path, const TlvFilesRecord& record)
{
    // The document is opened from the path, so other content already in the file stays; only these
    // sections are overwritten or erased.
    IniDocument ini(path);
    WriteEdits(ini, QString(), record);
    return ini.Save(path);
}
