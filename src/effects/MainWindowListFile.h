#pragma once

#include <QObject>

#include <memory>

class FileListFile;
class TfrmMain;

// Keeps the main window's source list in "filelist.ini" beside the converter
// INI: the rows stored there come back when this is attached, and every later
// change of the list is written at once.
class MainWindowListFile : public QObject {
public:
    explicit MainWindowListFile(TfrmMain& window);
    ~MainWindowListFile() override;

    const FileListFile& File() const { return *file_; }

private:
    void Detach();

    TfrmMain& main_;
    bool attached_ = true;
    std::unique_ptr<FileListFile> file_;
};
