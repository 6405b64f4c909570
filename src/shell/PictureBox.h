#pragma once

#include "media/player/PictureFit.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>


// A fixed-size picture on a plain ground: each picture drawn replaces the
// last, fitted and centred. The canvas is kept, so what is shown can be saved.
class PictureBox : public QWidget {
public:
    PictureBox(QWidget* parent, QSize size, QColor ground);
    void Clear();
    void Draw(const QImage& picture);
    const QImage& Canvas() const { return canvas_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage canvas_;
    QColor ground_;
};
