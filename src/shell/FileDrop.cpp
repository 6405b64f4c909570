/*
 * Lets a file list take drops from a file manager and reorder its own rows. An event filter on the
 * view's viewport sees drag and drop events first. Drops carrying local paths are expanded by
 * FilesToAdd and passed to one callback. A drag of exactly one row of this list is turned into a
 * target index by DropTargetRow and passed to the other. Every other drop is left to the view.
 */
#include "shell/FileDrop.h"

#include <QDataStream>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <set>

namespace {

// What QAbstractItemModel::mimeData writes for the rows a view drags.
const QString kItemRowsMime = QStringLiteral("application/x-qabstractitemmodeldatalist");

// The rows named in a drag started by an item view.
std::set<int> DraggedRows(const QMimeData* mime)
{
    // The stream holds one entry per dragged cell: row, column and a role map. A set folds the
    // cells of a single row into one entry.
    std::set<int> rows;
    QByteArray data = mime->data(kItemRowsMime);
    QDataStream stream(&data, QIODevice::ReadOnly);
    while (!stream.atEnd()) {
        int row = -1;
        int column = -1;
        QMap<int, QVariant> roles;
        stream >> row >> column >> roles;
        // A truncated or foreign stream stops the loop; the rows read so far are kept.
        if (stream.status() != QDataStream::Ok) break;
        rows.insert(row);
    }
    return rows;
}

} // namespace

const QStringList& VideoFileExtensions()
{
    // Built once on first call. Every entry is lower case, to match the lowered suffix below.
    static const QStringList extensions = {
        QStringLiteral("flv"),  QStringLiteral("f4v"),  QStringLiteral("mp4"),  QStringLiteral("m4v"),
        QStringLiteral("mov"),  QStringLiteral("mkv"),  QStringLiteral("webm"), QStringLiteral("avi"),
        QStringLiteral("wmv"),  QStringLiteral("asf"),  QStringLiteral("mpg"),  QStringLiteral("mpeg"),
        QStringLiteral("vob"),  QStringLiteral("ts"),   QStringLiteral("m2ts"), QStringLiteral("mts"),
        QStringLiteral("3gp"),  QStringLiteral("3g2"),  QStringLiteral("ogv"),  QStringLiteral("dv"),
    };
    return extensions;
}

bool IsVideoFileName(const QString& fileName)
{
    // suffix() is the text after the last dot, so "Clip.MP4" matches and "clip.mp4.part" does not.
    return VideoFileExtensions().contains(QFileInfo(fileName).suffix().toLower());
}

QStringList FilesToAdd(const QStringList& paths)
{
    QStringList files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // A file is taken whatever its extension. A path that is neither a file nor a folder adds
        // nothing.
        if (info.isFile()) {
            files << info.absoluteFilePath();
        } else if (info.isDir()) {
            QStringList found;
            QDirIterator it(info.absoluteFilePath(), QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                if (IsVideoFileName(file)) found << file;
            }
            // Sorting is per folder, so the results keep the order in which the paths were handed
            // over.
            found.sort();
            files << found;
        }
    }
    return files;
}

QStringList DroppedLocalPaths(const QMimeData* mime)
{
    QStringList paths;
    // A null mime, or one without URLs, gives an empty list. Non-local URLs are skipped.
    if (!mime || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return paths;
}

int DropTargetRow(int from, int row, bool after, int count)
{
    if (count <= 0) return -1;
    // insertAt is the gap the row drops into. Row -1 means the gap after the last row; the lower
    // half of a row means the gap after that row.
    const int insertAt = row < 0 ? count : (after ? row + 1 : row);
    // Removing the dragged row first shifts later gaps up by one. With count 5, moving from 1 onto
    // the lower half of row 3 gives gap 4 and target 3; moving from 4 onto the upper half of row 0
    // gives 0.
    const int target = from < insertAt ? insertAt - 1 : insertAt;
    // Keeps the result a valid index for a Move that takes a final position. An empty list gives
    // -1.
    return std::clamp(target, 0, count - 1);
}

FileListDrop::FileListDrop(QTreeWidget* view, std::function<void(const QStringList&)> addFiles,
                           std::function<void(int, int)> moveRow)
    : QObject(view), view_(view), addFiles_(std::move(addFiles)), moveRow_(std::move(moveRow))
{
    view_->setDragEnabled(true);
    view_->setAcceptDrops(true);
    view_->viewport()->setAcceptDrops(true);
    view_->setDropIndicatorShown(true);
    // InternalMove keeps the view's own row dragging and drop indicator working; the drop itself
    // is intercepted below.
    view_->setDragDropMode(QAbstractItemView::InternalMove);
    // Drag events are delivered to the viewport, not the tree widget, so the filter sits there.
    view_->viewport()->installEventFilter(this);
}

bool FileListDrop::Drop(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    // Local paths take priority over row data carried in the same drag. The callback runs even
    // when FilesToAdd finds nothing.
    if (const QStringList paths = DroppedLocalPaths(mime); !paths.isEmpty()) {
        event->acceptProposedAction();
        addFiles_(FilesToAdd(paths));
        return true;
    }
    const std::set<int> rows = mime ? DraggedRows(mime) : std::set<int>{};
    // Zero or several dragged rows are not handled here. Returning false lets the view process the
    // drop itself.
    if (rows.size() != 1) return false;
    const int from = *rows.begin();
    const int count = view_->topLevelItemCount();
    if (from < 0 || from >= count) return false;
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem* item = view_->itemAt(pos);
    // An item that is not top level gives -1, which is handled like a drop below the last row.
    const int row = item ? view_->indexOfTopLevelItem(item) : -1;
    // The drop counts as after the item only when it lands below the vertical centre of the item's
    // rectangle.
    const bool after = item && pos.y() > view_->visualItemRect(item).center().y();
    // A move drop would make the view delete the dragged row itself once the
    // drag ends; the row has been moved here already.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    moveRow_(from, DropTargetRow(from, row, after, count));
    return true;
}

bool FileListDrop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Row drags fall through, so the view's own handling accepts them and draws the indicator.
        if (DroppedLocalPaths(drag->mimeData()).isEmpty()) break;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop:
        // An untaken drop continues to the view.
        if (Drop(static_cast<QDropEvent*>(event))) return true;
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
