// One conversion through the engine, the way the main window's run makes it:
//   varnel_effects_convert_bench plain|edited|idle <input> <output>
// plain has no edits; edited has brightness, contrast and two watermark
// items; idle has one item whose time lies after the clip, so that the hook
// runs with nothing to draw. An output ending in .avi is MPEG-4 with MP3
// sound, any other H.264 with AAC. effects_compare.py times them alternately.
#include "effects/EditsFile.h"
#include "effects/FrameCompositing.h"
#include "effects/WmGraphics.h"
#include "media/TFFmpegVCL.h"
#include "shell/TlvFilesRecord.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::string job = argc == 4 ? argv[1] : "";
    if (job != "plain" && job != "edited" && job != "idle") {
        std::fprintf(stderr, "usage: %s plain|edited|idle <input> <output>\n", argv[0]);
        return 2;
    }
    TlvFilesRecord record;
    if (job == "idle") {
        TWmRec late = NewWatermarkItem(TWmRec::kText, 1000);
        late.Text = QStringLiteral("after the end");
        late.StartTime = 3600;
        late.EndTime = 3700;
        const QSize extent = TextExtent(late.Text, late.Font);
        late.TextWidth = extent.width();
        late.TextHeight = extent.height();
        record.WaterMarks = {late};
    }
    if (job == "edited") {
        record.Brightness = 300;
        record.Contrast = 15;
        TWmRec title = NewWatermarkItem(TWmRec::kText, 1000);
        title.Text = QStringLiteral("Varnel sample");
        title.BackOpaque = false;
        title.TextLeft = 20, title.TextTop = 20;
        TWmRec box = NewWatermarkItem(TWmRec::kText, 1000);
        box.Text = QStringLiteral("on a box");
        box.TextLeft = 380, box.TextTop = 290;
        for (TWmRec* item : {&title, &box}) {
            const QSize extent = TextExtent(item->Text, item->Font);
            item->TextWidth = extent.width();
            item->TextHeight = extent.height();
        }
        record.WaterMarks = {title, box};
    }
    TOutputOptions o;
    ResetOutputOptions(o);
    const bool avi = QString::fromLocal8Bit(argv[3]).endsWith(QStringLiteral(".avi"));
    o.VideoCodec = avi ? "mpeg4" : "libx264";
    o.VideoBitRate = avi ? 1200000 : 768000;
    o.AudioCodec = avi ? "libmp3lame" : "aac";
    o.AudioBitRate = 128000;
    o.UseFrameHook = record.NeedsFrameHook();

    TFFmpegVCL engine;
    ConversionCompositor compositor([&record](int) { return &record; });
    engine.OnCustomHook = [&compositor](TFFmpegVCL* sender, PHookInfo info) { compositor.CCAVCCustomHook(sender, info); };
    engine.OnHookPlan = [&compositor](TFFmpegVCL*, int task) { return compositor.PlanFor(task); };
    TInputOptions input;
    ResetInputOptions(input);
    const int task = engine.AddTask(QString::fromLocal8Bit(argv[2]), input);
    if (task < 0 || !engine.SetOutputFile(task, QString::fromLocal8Bit(argv[3]), o)) {
        std::fprintf(stderr, "%s\n", qPrintable(engine.LastErrMsg()));
        return 1;
    }
    int rc = 1;
    engine.OnTerminate = [&](TFFmpegVCL*, const TTerminateInfo& info) {
        if (info.TaskIndex >= 0)
            rc = info.Finished ? 0 : 1;
        else
            app.quit();
    };
    engine.StartTask(1);
    app.exec();
    return rc;
}
