#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QDropEvent;
class QMimeData;
class QTreeWidget;

// Extensions (lower case, no dot) of the files a folder contributes when it
// is dropped or passed: the Add dialog's Flash video and the other video
// containers the engine reads.
const QStringList& VideoFileExtensions();
bool IsVideoFileName(const QString& fileName);

// The files to add for paths a user handed over: a file as it is (the engine
// decides whether it can read it), a folder as the video files inside it at
// any depth, sorted by path. Hidden entries and symbolic links to folders are
// not followed; paths that do not exist are dropped.
QStringList FilesToAdd(const QStringList& paths);

// The local paths of a drag from a file manager; empty for anything else.
QStringList DroppedLocalPaths(const QMimeData* mime);

// The position a row dragged from `from` takes when dropped on `row`, in its
// upper half (after = false) or its lower half; row -1 means below the last
// row. count is the number of rows.
int DropTargetRow(int from, int row, bool after, int count);

// Lets a source list take files and folders dropped from a file manager and
// rows dragged to another place within it. The list's own drag and drop is
// used for the dragging and the drop indicator only; what a drop changes is
// left to the two callbacks.
class FileListDrop : public QObject {
    Q_OBJECT
public:
    FileListDrop(QTreeWidget* view, std::function<void(const QStringList&)> addFiles,
                 std::function<void(int from, int to)> moveRow);

    // What a drop on the list's viewport does; true when it was taken. Drops
    // of rows reach it only from this list: the list refuses to start any
    // other drag of rows.
    bool Drop(QDropEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* view_;
    std::function<void(const QStringList&)> addFiles_;
    std::function<void(int, int)> moveRow_;
};
