/*
 * Remembers a window's size, position and list column widths in the converter settings and puts
 * them back. The keeper installs itself as an event filter on its window. The first Show runs
 * Restore, and every Hide runs Save. Both steps do nothing with the settings when no settings path
 * is available.
 */
#include "shell/WindowGeometry.h"

#include "shell/GlobalObject.h"
#include "shell/Settings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QSize StartingSize(QSize designed, QSize available, QSize frame)
{
    // With no known screen room the designed size is kept. Otherwise each side is capped by the
    // room less the frame, and is never below 1. For example, a 786x480 design on an 800x500
    // screen with the default 8x40 frame gives 786x460.
    if (available.isEmpty()) return designed;
    return {std::max(1, std::min(designed.width(), available.width() - frame.width())),
            std::max(1, std::min(designed.height(), available.height() - frame.height()))};
}

QString ColumnWidthsText(const QList<int>& widths)
{
    QStringList parts;
    for (int width : widths) parts << QString::number(width);
    return parts.join(QLatin1Char(','));
}

QList<int> ColumnWidthsOf(const QString& text)
{
    QList<int> widths;
    // Empty parts, non-numbers and values of zero or less are dropped, so "140, x,,0,90" gives 140
    // and 90.
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int width = part.trimmed().toInt(&ok);
        if (ok && width > 0) widths << width;
    }
    return widths;
}

namespace {

// Windows outlive the global object only while the program ends; nothing is
// stored then.
QString SettingsPath()
{
    const TGlobalObject* global = GlobalObject();
    return global ? global->ConverterIniPath() : QString();
}

} // namespace

WindowGeometryKeeper::WindowGeometryKeeper(QWidget* window, const QString& name, QSize designed, Columns columns)
    : QObject(window), window_(window), name_(name), designed_(designed), columns_(std::move(columns))
{
    window->installEventFilter(this);
}

void WindowGeometryKeeper::Restore()
{
    restored_ = true;
    const QString path = SettingsPath();
    if (!path.isEmpty()) {
        const ConverterSettings settings(path);
        if (columns_.set) {
            const QList<int> widths = ColumnWidthsOf(settings.ReadText(name_ + QStringLiteral("Columns"), QString()));
            if (!widths.isEmpty()) columns_.set(widths);
        }
        const QByteArray saved =
            QByteArray::fromBase64(settings.ReadText(name_ + QStringLiteral("Geometry"), QString()).toLatin1());
        if (!saved.isEmpty() && window_->restoreGeometry(saved)) return;
    }
    // Reached when there is no settings path, no stored geometry, or stored geometry that
    // restoreGeometry refused.
    const QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    const QSize size = StartingSize(designed_, room.size());
    window_->resize(size);
    if (!room.isEmpty()) window_->move(room.center() - QPoint(size.width() / 2, size.height() / 2));
}

void WindowGeometryKeeper::Save() const
{
    const QString path = SettingsPath();
    // Until Restore has run, a hide would overwrite the stored geometry with a size that was never
    // restored.
    if (path.isEmpty() || !restored_) return;
    ConverterSettings settings(path);
    settings.WriteText(name_ + QStringLiteral("Geometry"), QString::fromLatin1(window_->saveGeometry().toBase64()));
    if (columns_.get) {
        if (const QList<int> widths = columns_.get(); !widths.isEmpty())
            settings.WriteText(name_ + QStringLiteral("Columns"), ColumnWidthsText(widths));
    }
}

bool WindowGeometryKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        if (event->type() == QEvent::Show && !restored_) Restore();
        else if (event->type() == QEvent::Hide) Save();
    }
    return QObject::eventFilter(watched, event);
}
