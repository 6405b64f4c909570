/*
 * Saves and restores the program's whole source list as one INI document. Save builds a fresh
 * document and, for each row, writes its paths, id, check, duration, margins and flags into the
 * row's "file" section. It then writes the row's edits through WriteEdits under the same "rowN."
 * prefix, and saves the document to path_ in one write. Read walks the rows from row0 until a
 * "file" section is missing. It drops rows that have no source path, and keeps rows whose edits
 * are refused, but without their edits.
 */
#include "effects/FileListFile.h"

#include "effects/EditsFile.h"
#include "platform/IniFile.h"

#include <algorithm>

namespace {

// Row 3 gives "row3.", so its sections are "row3.file", "row3.watermark0" and so on.
QString RowPrefix(int index) { return QStringLiteral("row%1.").arg(index); }

// The keys of a row that its edits do not hold, in the row's "file" section.
const QString kId = QStringLiteral("Id");
const QString kChecked = QStringLiteral("Checked");
const QString kSourceFile = QStringLiteral("SourceFile");
const QString kDestFile = QStringLiteral("DestFile");
const QString kDurationSeconds = QStringLiteral("DurationSeconds");
const QString kSelectionIndex = QStringLiteral("SelectionIndex");
const QString kTrimmedLength = QStringLiteral("TrimmedLength");
const QString kMarginUp = QStringLiteral("MarginUp");
const QString kMarginLeft = QStringLiteral("MarginLeft");
const QString kMarginDown = QStringLiteral("MarginDown");
const QString kMarginRight = QStringLiteral("MarginRight");
const QString kProcessText = QStringLiteral("ProcessText");
const QString kProcessImage = QStringLiteral("ProcessImage");

// A missing or unparsable value gives fallback.
int ReadInt(const IniDocument& ini, const QString& section, const QString& key, int fallback)
{
    int value = fallback;
    return ParseIniInteger(ini.Read(section, key), value) ? value : fallback;
}

} // namespace

FileListFile::FileListFile(QString path) : path_(std::move(path)) {}

QString FileListFile::PathInFolder(const QString& configFolder)
{
    return configFolder + QStringLiteral("/filelist.ini");
}

bool FileListFile::Save(const FileListModel& list)
{
    // An empty document rather than one read from path_, so rows that were removed from the list
    // leave no sections behind.
    IniDocument ini;
    for (int i = 0; i < list.Count(); ++i) {
        const FileRow& row = list.Row(i);
        const TlvFilesRecord& record = *row.record;
        const QString prefix = RowPrefix(i);
        const QString file = prefix + QStringLiteral("file");
        const auto number = [&](const QString& key, qint64 value) { ini.Write(file, key, QString::number(value)); };
        ini.Write(file, kSourceFile, record.SourceFile);
        ini.Write(file, kDestFile, record.DestFile);
        number(kId, qint64(row.id));
        number(kChecked, row.checked ? 1 : 0);
        number(kDurationSeconds, record.DurationSeconds);
        number(kSelectionIndex, record.SelectionIndex);
        // The trimmed length is written only when it is set; Read returns an empty string when the
        // key is absent.
        if (!row.trimmedLength.isEmpty()) ini.Write(file, kTrimmedLength, row.trimmedLength);
        number(kMarginUp, record.MarginUp);
        number(kMarginLeft, record.MarginLeft);
        number(kMarginDown, record.MarginDown);
        number(kMarginRight, record.MarginRight);
        number(kProcessText, record.ProcessText ? 1 : 0);
        number(kProcessImage, record.ProcessImage ? 1 : 0);
        // The edits go into the same "file" section as the row's own keys; the two sets of key
        // names do not overlap.
        WriteEdits(ini, prefix, record);
    }
    return ini.Save(path_);
}

std::vector<FileRow> FileListFile::Read(QStringList* problems) const
{
    std::vector<FileRow> rows;
    const IniDocument ini(path_);
    // The list ends at the first missing row index. A row dropped for having no SourceFile does
    // not end the loop, because its section exists.
    for (int i = 0; ini.SectionExists(RowPrefix(i) + QStringLiteral("file")); ++i) {
        const QString prefix = RowPrefix(i);
        const QString file = prefix + QStringLiteral("file");
        auto record = std::make_unique<TlvFilesRecord>();
        record->SourceFile = ini.Read(file, kSourceFile);
        // A row without a source path cannot be converted, so it is reported and left out.
        if (record->SourceFile.isEmpty()) {
            if (problems) *problems << QStringLiteral("%1: [%2] has no %3").arg(path_, file, kSourceFile);
            continue;
        }
        record->DestFile = ini.Read(file, kDestFile);
        // The duration is read before the edits because new items' time ranges end at it; a
        // negative value becomes 0.
        record->DurationSeconds = std::max(0, ReadInt(ini, file, kDurationSeconds, 0));
        record->SelectionIndex = ReadInt(ini, file, kSelectionIndex, 0);
        const QString problem = ReadEdits(ini, prefix, *record, record->DurationSeconds);
        if (!problem.isEmpty()) {
            // The row stays in the list; only its edits are lost.
            if (problems) *problems << QStringLiteral("%1: %2").arg(path_, problem);
        } else {
            // Margins and process flags are read only when the edits were accepted, so a refused
            // row keeps none of its saved picture settings.
            record->MarginUp = ReadInt(ini, file, kMarginUp, 0);
            record->MarginLeft = ReadInt(ini, file, kMarginLeft, 0);
            record->MarginDown = ReadInt(ini, file, kMarginDown, 0);
            record->MarginRight = ReadInt(ini, file, kMarginRight, 0);
            record->ProcessText = ReadInt(ini, file, kProcessText, 0) != 0;
            record->ProcessImage = ReadInt(ini, file, kProcessImage, 0) != 0;
        }
        FileRow row;
        bool idOk = false;
        // An id that cannot be parsed becomes 0.
        row.id = ini.Read(file, kId).trimmed().toULongLong(&idOk);
        if (!idOk) row.id = 0;
        // A missing Checked key counts as checked.
        row.checked = ReadInt(ini, file, kChecked, 1) != 0;
        // The trimmed length goes with the edits' trim, so it is dropped when they are refused.
        row.trimmedLength = problem.isEmpty() ? ini.Read(file, kTrimmedLength) : QString();
        row.record = std::move(record);
        rows.push_back(std::move(row));
    }
    return rows;
}
