#include "effects/MainWindowListFile.h"

#include "effects/FileListFile.h"
#include "shell/GlobalObject.h"
#include "shell/SourceFileList.h"
#include "shell/TfrmMain.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimer>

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
    files.Model().SetStore(this);
    // The window's list goes before its children: let go of it first.
    connect(&main_, &TfrmMain::destroying, this, [this] { Detach(); });
}

MainWindowListFile::~MainWindowListFile() { Detach(); }

bool MainWindowListFile::Save(const FileListModel&)
{
    if (!pending_) {
        pending_ = true;
        // Queued behind the events being handled now, ahead of the next input.
        QTimer::singleShot(0, this, [this] { Flush(); });
    }
    return true;
}

bool MainWindowListFile::Flush()
{
    if (!pending_ || !attached_) return true;
    pending_ = false;
    if (file_->Save(main_.Files().Model())) return true;
    main_.mmoLog->appendPlainText(QStringLiteral("Cannot write ") + file_->Path());
    return false;
}

void MainWindowListFile::Detach()
{
    if (!attached_) return;
    Flush();
    attached_ = false;
    main_.Files().Model().SetStore(nullptr);
}
