/*
 * Holds the fixed list of output formats in three numbered groups and gives each format a code:
 * group number times 100 plus its position in the group, for example 104 for "AVI Video (*.avi)"
 * in group 1. The code functions convert between code, display text and INI section name.
 * BuildFormatRows turns the catalogue into the rows of a collapsible list, reading each group's
 * collapsed state from the converter INI file, and SaveFormatGroupState writes that state back.
 * FormatNameTable keeps every group's names by group and position.
 */
#include "profiles/FormatCatalogue.h"

#include "platform/IniFile.h"
#include "shell/Settings.h"

const std::vector<CatalogueGroup>& Catalogue()
{
    // Built on first use and never changed. Each group number must equal its index in this vector,
    // because FormatText and GroupFormatRows look groups up by number.
    static const std::vector<CatalogueGroup> groups{
        {0,
         QStringLiteral("MPEG Video Formates"),
         {QStringLiteral("MPEG-1 Moive (*.mpg)"), QStringLiteral("MPEG-2 Moive (*.mpg)")}},
        {1,
         QStringLiteral("General Video formates"),
         {QStringLiteral("MPEG-1 Video (*.mpg)"), QStringLiteral("MPEG-2 Video (*.mpg)"),
          QStringLiteral("MPEG-4 Video (*.mp4)"), QStringLiteral("H.264/MPEG-4 AVC Video (*.mp4)"),
          QStringLiteral("AVI Video (*.avi)"), QStringLiteral("WMV Video (*.wmv)"), QStringLiteral("Divx Video (*.avi)"),
          QStringLiteral("Xvid Video (*.avi)"), QStringLiteral("DV - NTSC -Digital Video Format (*.dv)"),
          QStringLiteral("DV - PAL -Digital Video Format (*.dv)"),
          // Formats added later go after the first ones, so no stored code moves.
          QStringLiteral("MP4 - Original Video and Audio (*.mp4)"), QStringLiteral("MKV - Original Video and Audio (*.mkv)"),
          QStringLiteral("H.265/HEVC Video (*.mp4)"), QStringLiteral("WebM Video VP9 + Opus (*.webm)"),
          QStringLiteral("AV1 Video (*.mkv)")}},
        {2,
         QStringLiteral("General Audio formates"),
         {QStringLiteral("MP3 MPEG Layer-3 Audio (*.mp3)"), QStringLiteral("AAC Advenced Audio Codec (*.aac)"),
          QStringLiteral("M4A MPEG-4 Audio (*.m4a)"), QStringLiteral("WMA - Windows Meida Audio (*.wma)"),
          QStringLiteral("WAV - Waveform Audio (*.wav)"), QStringLiteral("OGG Vorbis Audio Codec (*.ogg)"),
          QStringLiteral("AC-3 Audio Codec (*.ac3)"), QStringLiteral("Original Audio (mp3/m4a)"),
          QStringLiteral("Opus Audio (*.opus)"), QStringLiteral("FLAC Lossless Audio (*.flac)")}},
    };
    return groups;
}

QString FormatSection(int code) { return FormatSectionName(code); }
QString FormatSection(const QString& code) { return QStringLiteral("formatInfo") + code; }

QString FormatText(int code)
{
    if (code < 0) return {};
    // Example: 1001 gives group 10, beyond the three groups, and 250 gives group 2 position 50,
    // past its ten formats; both return an empty string.
    const int group = code / 100;
    const int position = code % 100;
    if (group >= int(Catalogue().size())) return {};
    const QStringList& formats = Catalogue()[size_t(group)].formats;
    return position < formats.size() ? formats[position] : QString();
}

int FormatCodeOf(const QString& text)
{
    // Exact, case-sensitive match against the display text; text that matches nothing gives -1.
    for (const CatalogueGroup& group : Catalogue())
        for (qsizetype i = 0; i < group.formats.size(); ++i)
            if (group.formats[i] == text) return group.number * 100 + int(i);
    return -1;
}

std::vector<int> AllFormatCodes()
{
    std::vector<int> codes;
    for (const CatalogueGroup& group : Catalogue())
        for (qsizetype i = 0; i < group.formats.size(); ++i) codes.push_back(group.number * 100 + int(i));
    return codes;
}

bool IsStreamCopyFormat(int code)
{
    return code == kMp4StreamCopyCode || code == kMkvStreamCopyCode || code == kAudioStreamCopyCode;
}

int FormatCodeOfSection(const QString& section)
{
    // FormatSection(QString()) yields the bare prefix "formatInfo". "formatInfo104" gives 104,
    // while "formatInfoX" or "formatInfo-3" gives -1.
    const QString prefix = FormatSection(QString());
    if (!section.startsWith(prefix)) return -1;
    bool ok = false;
    const int code = section.mid(prefix.size()).toInt(&ok);
    return ok && code >= 0 ? code : -1;
}

void FormatNameTable::Clear()
{
    // Empties every slot but keeps the table's size.
    for (auto& row : slots_)
        for (QString& slot : row) slot.clear();
}

void FormatNameTable::FillGroup(int group)
{
    const QStringList& formats = Catalogue()[size_t(group)].formats;
    // Positions at or beyond kSize are left out; group must be a valid catalogue index.
    for (qsizetype i = 0; i < formats.size() && i < kSize; ++i) slots_[size_t(group)][size_t(i)] = formats[i];
}

std::vector<CatalogueRow> GroupFormatRows(int group)
{
    std::vector<CatalogueRow> rows;
    const QStringList& formats = Catalogue()[size_t(group)].formats;
    // Each row carries its code, so a list built from these rows maps back to the catalogue
    // without searching by text.
    for (qsizetype i = 0; i < formats.size(); ++i) {
        TItemInfo info;
        info.IsFormat = true;
        info.Code = group * 100 + int(i);
        rows.push_back({formats[i], info});
    }
    return rows;
}

std::vector<CatalogueRow> BuildFormatRows(const IniFile& converterIni, FormatNameTable& table, int selectedCode)
{
    table.Clear();
    std::vector<CatalogueRow> rows;
    for (const CatalogueGroup& group : Catalogue()) {
        TItemInfo header;
        header.IsGroup = true;
        header.Code = group.number;
        // A group defaults to collapsed unless it holds the selected format, and a stored state
        // overrides that default. With selectedCode 104, group 1 opens by default and groups 0 and
        // 2 stay closed.
        const bool holdsSelected = selectedCode >= 0 && selectedCode / 100 == group.number;
        header.Collapsed = converterIni.ReadBool(kGroupStateSection, QString::number(group.number), !holdsSelected);
        rows.push_back({group.header, header});
        // The name table is filled for collapsed groups too, so names stay known for formats whose
        // rows are not shown.
        table.FillGroup(group.number);
        if (!header.Collapsed)
            for (CatalogueRow& row : GroupFormatRows(group.number)) rows.push_back(std::move(row));
    }
    return rows;
}

void SaveFormatGroupState(IniFile& converterIni, const std::vector<TItemInfo>& rows)
{
    // Each group row causes a separate rewrite of the INI file, since IniFile saves on every
    // write; format rows are skipped.
    for (const TItemInfo& row : rows)
        if (row.IsGroup) converterIni.WriteBool(kGroupStateSection, QString::number(row.Code), row.Collapsed);
}
