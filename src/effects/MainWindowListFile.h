#pragma once

#include "shell/FileListModel.h"

#include <QObject>

#include <memory>

class FileListFile;
class TfrmMain;

// Keeps the main window's source list in "filelist.ini" beside the converter
// INI: the rows stored there come back when this is attached, and every later
// change of the list is written before the window takes its next input. A
// burst of changes (a hundred files listed at once) costs one write.
class MainWindowListFile : public QObject, private FileListStore {
public:
    explicit MainWindowListFile(TfrmMain& window);
    ~MainWindowListFile() override;

    const FileListFile& File() const { return *file_; }
    // Writes a change still waiting; false when the file could not be written.
    bool Flush();

private:
    bool Save(const FileListModel& list) override;
    void Detach();

    TfrmMain& main_;
    std::unique_ptr<FileListFile> file_;
    bool attached_ = true;
    bool pending_ = false;
};
