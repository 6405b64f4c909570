/*
 * Reads and writes INI text through SimpleIni in two ways. IniFile keeps no parsed state: each
 * call builds a fresh LoadedIni through Load, either from the file on disk or from a byte buffer
 * shared by in-memory copies. Each change is serialized back at once by Save, which either
 * replaces that buffer or rewrites the file through QSaveFile. IniDocument instead parses once
 * into one LoadedIni, changes it in place, and writes only when its Save is called, using the same
 * helper. FlatValue keeps every written value on one line.
 */
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

namespace {

// SimpleIni keeps comments and key order when a file is rewritten; keys and
// sections compare case-insensitively with CSimpleIniA.
struct LoadedIni {
    // The flags match SetUnicode(false) in Load and turn off multiple values per key and
    // multi-line values.
    CSimpleIniA ini{false, false, false};
    // True when there was text to parse, either because the file opened for reading or because a
    // memory buffer was given; DeleteKey and EraseSection skip writing when it is false.
    bool fileExisted = false;
};

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

// existed is false whenever the file cannot be opened, whether it is missing or unreadable, and
// the returned bytes are then empty.
QByteArray ReadBytes(const QString& path, bool& existed)
{
    QFile file(path);
    existed = file.open(QIODevice::ReadOnly);
    return existed ? file.readAll() : QByteArray();
}

// Expects a freshly constructed LoadedIni. Text that SimpleIni rejects leaves it empty, as if the
// file were missing, but with fileExisted still true.
void Load(const QString& path, const QByteArray* memory, LoadedIni& loaded)
{
    // Written lines take the form key=value with no spaces around '='. Text is handled as raw
    // bytes, which the callers encode and decode as UTF-8.
    loaded.ini.SetSpaces(false);
    loaded.ini.SetUnicode(false);
    QByteArray bytes = memory ? *memory : ReadBytes(path, loaded.fileExisted);
    if (memory) loaded.fileExisted = true;
    if (!loaded.fileExisted) return;
    // This three-byte prefix is dropped at the start so it does not become part of the first line.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    // Embedded NULs would end the parser's view of the text early; binary
    // garbage reads as missing keys instead.
    bytes.replace('\0', '\n');
    if (loaded.ini.LoadData(bytes.constData(), size_t(bytes.size())) < 0) loaded.ini.Reset();
}

QString FolderText() { return QStringLiteral("it is a folder"); }

// With memory set, the serialized text replaces the shared buffer and no file is touched.
// Otherwise the file is replaced whole; on any failure the old file stays as it was, and error,
// when given, receives the reason.
bool Save(const QString& path, QByteArray* memory, const LoadedIni& loaded, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    std::string text;
    if (loaded.ini.Save(text, false) < 0) return fail(QStringLiteral("the settings cannot be put into text"));
    if (memory) {
        *memory = QByteArray(text.data(), qsizetype(text.size()));
        return true;
    }
    // A folder standing at path is reported in the same words that IniReadProblem uses.
    if (QFileInfo(path).isDir()) return fail(FolderText());
    // The settings folder does not exist before the program's first write.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return fail(QStringLiteral("its folder %1 cannot be created").arg(folder));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    // QSaveFile buffers: a full disk shows only when the buffer is flushed,
    // and commit() would still rename the cut-off file over the good one.
    errno = 0;
    // errno is cleared just before this so that a nonzero value afterwards belongs to this write
    // or flush.
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.flush() ||
        file.error() != QFileDevice::NoError) {
        // A failed flush leaves Qt's own text at "Unknown error"; the system's says it.
        const QString why = errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : file.errorString();
        // Discards the temporary file, so the file at path keeps its previous content.
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit()) return fail(file.errorString());
    return true;
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

// Empty for a missing file, so a first run with no settings is not reported as a problem. A folder
// gives FolderText, and a file that cannot be opened gives Qt's reason.
QString IniReadProblem(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir()) return FolderText();
    if (!info.exists()) return QString();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString() : file.errorString();
}

// The buffer starts as the file's bytes, or empty when the file cannot be opened. Every later read
// and write of this object and its copies goes to that buffer through the shared pointer.
IniFile IniFile::InMemoryCopy(QString path)
{
    IniFile copy(std::move(path));
    bool existed = false;
    copy.memory_ = std::make_shared<QByteArray>(ReadBytes(copy.path_, existed));
    return copy;
}

// Parses the whole file for this one value. A key present with an empty value gives an empty
// string, not the default.
QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    LoadedIni loaded;
    Load(path_, memory_.get(), loaded);
    const char* value = loaded.ini.GetValue(Utf8(section).c_str(), Utf8(key).c_str(), nullptr);
    if (!value) return defaultValue;
    return QString::fromUtf8(value);
}

// Examples: " -12 " gives -12, while "4x", "" and "3000000000" give false, the last because it
// does not fit an int. value is left untouched on false.
bool ParseIniInteger(const QString& text, int& value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return false;
    bool ok = false;
    const qlonglong parsed = trimmed.toLongLong(&ok, 10);
    if (!ok || parsed < std::numeric_limits<int>::min() || parsed > std::numeric_limits<int>::max()) return false;
    value = int(parsed);
    return true;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    int value = 0;
    // ReadString with a null default makes a missing key fail to parse, so it falls back to
    // defaultValue like any non-integer text.
    if (!ParseIniInteger(ReadString(section, key, QString()), value)) return defaultValue;
    return value;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    // Any nonzero integer is true: "2" and "-1" read as true and "0" as false, while "yes" or a
    // missing key give defaultValue.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    LoadedIni loaded;
    Load(path_, memory_.get(), loaded);
    return loaded.ini.GetValue(Utf8(section).c_str(), Utf8(key).c_str(), nullptr) != nullptr;
}

bool IniFile::SectionExists(const QString& section) const
{
    LoadedIni loaded;
    Load(path_, memory_.get(), loaded);
    return loaded.ini.GetSection(Utf8(section).c_str()) != nullptr;
}

QStringList IniFile::ReadSection(const QString& section) const
{
    LoadedIni loaded;
    Load(path_, memory_.get(), loaded);
    CSimpleIniA::TNamesDepend keys;
    loaded.ini.GetAllKeys(Utf8(section).c_str(), keys);
    // GetAllKeys gives no particular order; sorting by load order returns the keys as they stand
    // in the file.
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList names;
    for (const auto& entry : keys) names << QString::fromUtf8(entry.pItem);
    return names;
}

// A line break inside a value would split it into a second key on reading.
static QString FlatValue(const QString& value)
{
    QString flat = value;
    // Each carriage return and each line feed becomes one space, so "a\r\nb" is stored as "a  b"
    // with two spaces.
    return flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Each write is a full load, change and save. writeError_ is set on both failure paths and emptied
// before Save, so a success leaves it empty.
bool IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    LoadedIni loaded;
    Load(path_, memory_.get(), loaded);
    if (loaded.ini.SetValue(Utf8(section).c_str(), Utf8(key).c_str(), Utf8(FlatValue(value)).c_str()) < 0) {
        writeError_ = QStringLiteral("the value cannot be stored");
        return false;
    }
    writeError_.clear();
    return Save(path_, memory_.get(), loaded, &writeError_);
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    return WriteInteger(section, key, value ? 1 : 0);
}

bool IniFile::DeleteKey(const QString& section, const QString& key)
{
    LoadedIni loaded;
    Load(path_, memory_.get(), loaded);
    // No file means nothing to delete, and a key that is not there leaves the file unwritten. Both
    // count as success and leave writeError_ as it was.
    if (!loaded.fileExisted) return true;
    if (!loaded.ini.Delete(Utf8(section).c_str(), Utf8(key).c_str())) return true;
    writeError_.clear();
    return Save(path_, memory_.get(), loaded, &writeError_);
}

bool IniFile::EraseSection(const QString& section)
{
    LoadedIni loaded;
    Load(path_, memory_.get(), loaded);
    if (!loaded.fileExisted) return true;
    // Same rules as DeleteKey; a null key name makes SimpleIni remove the section together with
    // all its keys.
    if (!loaded.ini.Delete(Utf8(section).c_str(), nullptr)) return true;
    writeError_.clear();
    return Save(path_, memory_.get(), loaded, &writeError_);
}

struct IniDocument::Data {
    LoadedIni loaded;
};

// The empty document gets the same output settings Load applies, so its Save writes key=value
// lines just as a loaded document does.
IniDocument::IniDocument() : data_(std::make_unique<Data>())
{
    data_->loaded.ini.SetSpaces(false);
    data_->loaded.ini.SetUnicode(false);
}

// A file that is missing, unreadable or unparsable yields an empty document with the settings Load
// applies.
IniDocument::IniDocument(const QString& path) : data_(std::make_unique<Data>()) { Load(path, nullptr, data_->loaded); }

IniDocument::~IniDocument() = default;
IniDocument::IniDocument(IniDocument&&) noexcept = default;
IniDocument& IniDocument::operator=(IniDocument&&) noexcept = default;

QString IniDocument::Read(const QString& section, const QString& key) const
{
    const char* value = data_->loaded.ini.GetValue(Utf8(section).c_str(), Utf8(key).c_str(), nullptr);
    return value ? QString::fromUtf8(value) : QString();
}

bool IniDocument::ValueExists(const QString& section, const QString& key) const
{
    return data_->loaded.ini.GetValue(Utf8(section).c_str(), Utf8(key).c_str(), nullptr) != nullptr;
}

bool IniDocument::SectionExists(const QString& section) const
{
    return data_->loaded.ini.GetSection(Utf8(section).c_str()) != nullptr;
}

void IniDocument::Write(const QString& section, const QString& key, const QString& value)
{
    // Only the in-memory document changes; nothing reaches disk until Save.
    data_->loaded.ini.SetValue(Utf8(section).c_str(), Utf8(key).c_str(), Utf8(FlatValue(value)).c_str());
}

void IniDocument::EraseSection(const QString& section) { data_->loaded.ini.Delete(Utf8(section).c_str(), nullptr); }

// ::Save calls the file-level helper, not this member. A null memory pointer makes it write the
// file at path.
bool IniDocument::Save(const QString& path, QString* error) const { return ::Save(path, nullptr, data_->loaded, error); }
