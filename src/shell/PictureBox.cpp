/*
 * Keeps a canvas the widget's own size, refilled with the ground before each draw; painting only
 * copies the canvas.
 */
#include "shell/PictureBox.h"

#include <QPainter>

PictureBox::PictureBox(QWidget* parent, QSize size, QColor ground)
    : QWidget(parent), canvas_(size, QImage::Format_RGB32), ground_(ground)
{
    setFixedSize(size);
    Clear();
}

void PictureBox::Clear()
{
    canvas_.fill(ground_);
    update();
}

void PictureBox::Draw(const QImage& picture)
{
    // Refilling first leaves the ground around the fitted rectangle; a null picture leaves just
    // the ground.
    canvas_.fill(ground_);
    if (!picture.isNull()) {
        QPainter painter(&canvas_);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(FitPicture(picture.width(), picture.height(), canvas_.rect()), picture);
    }
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, canvas_);
}
