#pragma once

#include "shell/FileListModel.h"

#include <QString>
#include <QStringList>

#include <vector>

// "filelist.ini" in the config folder: the source list with every row's
// check, paths and edits, so the list outlives the program. Each row is one
// group of sections in the edits-file format, led by "row" + position:
// "row0.file" (the edits plus the row's own keys), "row0.watermark0", ...
class FileListFile : public FileListStore {
public:
    explicit FileListFile(QString path);

    static QString PathInFolder(const QString& configFolder);
    const QString& Path() const { return path_; }

    // Replaces the file in one atomic write.
    bool Save(const FileListModel& list) override;
    // The rows in the file, in order. A row whose edits cannot be read comes
    // back with its paths only; problems names each such row and the cause.
    std::vector<FileRow> Read(QStringList* problems = nullptr) const;

private:
    QString path_;
};
