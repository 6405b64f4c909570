#include "effects/MainWindowListFile.h"

#include "effects/FileListFile.h"
#include "shell/GlobalObject.h"
#include "shell/SourceFileList.h"
#include "shell/TfrmMain.h"

#include <QFileInfo>
#include <QPlainTextEdit>

MainWindowListFile::MainWindowListFile(TfrmMain& window) : QObject(&window), main_(window)
{
    const QString ini = GlobalObject() ? GlobalObject()->ConverterIniPath() : QString();
    file_ = std::make_unique<FileListFile>(FileListFile::PathInFolder(QFileInfo(ini).absolutePath()));
    QStringList problems;
    std::vector<FileRow> rows = file_->Read(&problems);
    for (const QString& problem : problems) main_.mmoLog->appendPlainText(problem);
    SourceFileList& files = main_.Files();
    // Read back before the store is attached: restoring writes nothing, so a
    // row that could not be read stays in the file until the list changes.
    if (!rows.empty()) {
        files.RestoreRows(std::move(rows));
        files.SelectRow(0);
    }
    files.Model().SetStore(file_.get());
    // The window's list goes before its children: let go of it first.
    connect(&main_, &TfrmMain::destroying, this, [this] { Detach(); });
}

MainWindowListFile::~MainWindowListFile() { Detach(); }

void MainWindowListFile::Detach()
{
    if (!attached_) return;
    attached_ = false;
    main_.Files().Model().SetStore(nullptr);
}
