#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// A Windows-style INI file. Section and key names match without regard to
// case; values are text. Every call opens the file, reads or writes it, and
// closes it again, so the last writer wins and every reader sees the file as it
// is now. A write replaces the file atomically (temporary file in the same
// folder, then rename): a crash or a full disk never leaves a truncated file.
// The first write creates the file and its folder. A failed write changes
// nothing; it returns false and WriteError() says why.
class IniFile {
public:
    explicit IniFile(QString path);
    // A copy of the file as it is now that is read and written in memory
    // only: the file itself is never written through it. Copies of the
    // returned object share that memory.
    static IniFile InMemoryCopy(QString path);

    const QString& path() const { return path_; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // The default when the key is missing or its text is not a whole integer.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    bool ValueExists(const QString& section, const QString& key) const;
    bool SectionExists(const QString& section) const;
    // Key names of a section in file order; empty when the section is missing.
    QStringList ReadSection(const QString& section) const;

    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value);
    bool DeleteKey(const QString& section, const QString& key);
    bool EraseSection(const QString& section);

    // Why the last failed write of this object failed ("Permission denied",
    // "No space left on device", ...); empty after a write that worked.
    const QString& WriteError() const { return writeError_; }

private:
    QString path_;
    std::shared_ptr<QByteArray> memory_;
    QString writeError_;
};

// Why the INI file at path cannot be read ("it is a folder", "Permission
// denied"); empty when it can, or when it does not exist yet.
QString IniReadProblem(const QString& path);

// A whole INI file held in memory: read once, changed in place, written back
// atomically in one go. For files with many keys that are read or replaced
// together, where a file access per key would be wasteful.
class IniDocument {
public:
    IniDocument();
    // Loads the file; a missing or unreadable file gives an empty document.
    explicit IniDocument(const QString& path);
    ~IniDocument();
    IniDocument(IniDocument&&) noexcept;
    IniDocument& operator=(IniDocument&&) noexcept;

    // A null string when the key is missing.
    QString Read(const QString& section, const QString& key) const;
    bool ValueExists(const QString& section, const QString& key) const;
    bool SectionExists(const QString& section) const;
    void Write(const QString& section, const QString& key, const QString& value);
    void EraseSection(const QString& section);
    // Replaces the file at path, creating its folder when needed. On failure
    // the file is as it was and error, when given, says why.
    bool Save(const QString& path, QString* error = nullptr) const;

private:
    struct Data;
    std::unique_ptr<Data> data_;
};

// Integer text as an INI reader accepts it: optional blanks, an optional sign,
// decimal digits, optional trailing blanks, and nothing else.
bool ParseIniInteger(const QString& text, int& value);
