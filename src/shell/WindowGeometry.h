#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

// Room a window frame takes around the client area when the window system has
// not told yet: a title bar and thin borders.
inline constexpr QSize kFrameAllowance(8, 40);

// The size a window first shows at: the size it was designed for, made
// smaller where the screen's free room (less the frame) is smaller.
QSize StartingSize(QSize designed, QSize available, QSize frame = kFrameAllowance);
// Column widths as stored: "140,65,90"; reading skips what is not a positive number.
QString ColumnWidthsText(const QList<int>& widths);
QList<int> ColumnWidthsOf(const QString& text);

// Gives a resizable window its starting size at its first showing: the
// geometry remembered from the last time, else the designed size centred on
// the screen. Each hiding remembers it in the converter settings under
// "<name>Geometry"; a window with a list keeps its column widths under
// "<name>Columns" the same way.
class WindowGeometryKeeper : public QObject {
public:
    struct Columns {
        std::function<QList<int>()> get;
        std::function<void(const QList<int>&)> set;
    };
    WindowGeometryKeeper(QWidget* window, const QString& name, QSize designed, Columns columns = {});

    void Restore();
    void Save() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QString name_;
    QSize designed_;
    Columns columns_;
    bool restored_ = false;
};
