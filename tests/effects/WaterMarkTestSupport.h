#pragma once
// What the watermark window tests share: opening the window on a record,
// adding a text item, and generated pictures and clips.
#include "effects/TfrmWaterMark.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A window opened on a record, once the player has reported the file.
inline std::unique_ptr<TfrmWaterMark> OpenOn(TlvFilesRecord& record, Dialogs& dialogs)
{
    auto window = std::make_unique<TfrmWaterMark>(nullptr, record, dialogs);
    window->show();
    QElapsedTimer clock;
    clock.start();
    while (window->trcTextHoriz->maximum() == 100 && clock.elapsed() < 10000) QTest::qWait(20);
    return window;
}

inline void AddTextItem(TfrmWaterMark& window, const QString& text, int left, int top, int alpha)
{
    window.btnAddTextClick();
    QLineEdit* editor = window.Editor();
    QVERIFY(editor && editor->isVisible());
    editor->clear();
    QTest::keyClicks(editor, text);
    window.trcTextHoriz->setValue(left);
    window.trcTextVert->setValue(top);
    window.trcTextTran->setValue(alpha);
}

// A still picture of colour bars, 20 seconds at 5 frames a second, every
// frame a key frame: every frame decodes to the same pixels, so a picture
// held while paused is the same whichever frame the player stopped on.
inline QString StillBarsClip()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bars.flv"));
    if (QFile::exists(path)) return path;
    int code = -1;
    RunProgram("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                          "smptebars=size=320x240:rate=5:duration=20", "-c:v", "flv1", "-g", "1", "-q:v", "3", path},
               &code);
    return code == 0 ? path : QString();
}

inline QString SavePicture(const QTemporaryDir& dir, const QString& name, QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(color);
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}
