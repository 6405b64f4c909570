#include "shell/MainWindowKeys.h"

#include "shell/SourceFileList.h"
#include "shell/TfrmMain.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTreeWidget>

namespace {

// The list would take Ctrl+A for its own selection of all rows, which means
// nothing in a list of one selected row; the window's Check All gets it.
class LeaveSelectAllToTheWindow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::SelectAll)) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The move commands' own action where the window has one, else a window
// action of its own, so the keys work either way.
QAction* MoveAction(TfrmMain& window, const QString& name, const QString& text)
{
    if (auto* existing = window.findChild<QAction*>(name)) return existing;
    auto* action = new QAction(text, &window);
    action->setObjectName(name);
    window.addAction(action);
    QObject::connect(action, &QAction::triggered, &window, [&window, step = name.endsWith(QLatin1String("Up")) ? -1 : 1] {
        MoveSelectedRow(window, step);
    });
    return action;
}

} // namespace

bool MoveSelectedRow(TfrmMain& window, int step)
{
    SourceFileList& files = window.Files();
    const int row = files.SelectedRow();
    if (row < 0 || window.Adding()) return false;
    return files.MoveRow(row, row + step);
}

void AssignMainWindowKeys(TfrmMain& window)
{
    window.actAdd->setShortcut(QKeySequence::Open);
    window.actRemove->setShortcut(QKeySequence::Delete);
    window.actCheckAll->setShortcut(QKeySequence::SelectAll);
    window.lvFiles->installEventFilter(new LeaveSelectAllToTheWindow(window.lvFiles));
    // The row commands' keys work as their menu entries would: enabled with a selected row.
    QObject::connect(window.lvFiles, &QTreeWidget::itemSelectionChanged, &window, [&window] { window.UpdateEditMenu(); });
    MoveAction(window, QStringLiteral("actMoveUp"), QStringLiteral("Move Up"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    MoveAction(window, QStringLiteral("actMoveDown"), QStringLiteral("Move Down"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
}
