/*
 * Helpers for the tool tests. They run the ffmpeg command line to make clips and to decode one
 * frame's luma plane, and they compare planes byte by byte. They also drive one AVI conversion
 * through ConversionRun until the run ends. Planes from LumaFrame or LumaRect are what
 * MeanDifference compares. ConvertWithAvi writes its keys to the environment's converter INI
 * before the run is built on that same file.
 */
#include "ToolsTestUtil.h"

#include "conversion/ConversionRun.h"
#include "media/TFFmpegVCL.h"
#include "platform/IniFile.h"
#include "platform/SystemFolders.h"
#include "shell/Settings.h"
#include "shell/TlvFilesRecord.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

#include <QDir>

#include <cstdlib>

QString MakeLavfiClip(const QString& folder, const QString& name, const QString& source, const QStringList& extra)
{
    const QString path = QDir(folder).filePath(name);
    int code = -1;
    RunProgram(QStringLiteral("ffmpeg"),
               QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i", source} + extra +
                   QStringList{path},
               &code);
    // Code starts at -1, so anything short of a reported exit code 0 gives an empty path.
    return code == 0 ? path : QString();
}

QByteArray LumaFrame(const QString& path, int index, int width, int height)
{
    int code = -1;
    // yuv420p is what the clips decode to; asking for it keeps the luma
    // plane exactly as decoded.
    const QByteArray raw = RunProgram(
        QStringLiteral("ffmpeg"),
        {"-hide_banner", "-loglevel", "error", "-nostdin", "-i", path, "-vf",
         QStringLiteral("select=eq(n\\,%1)").arg(index), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"},
        &code);
    const qsizetype luma = qsizetype(width) * height;
    // yuv420p output is the luma plane plus two chroma planes with each side rounded up to half;
    // for 320x240 that is 76800 + 2 * 19200 = 115200 bytes, and any other size returns empty.
    if (code != 0 || raw.size() != luma + 2 * (qsizetype((width + 1) / 2) * ((height + 1) / 2))) return {};
    // In yuv420p the luma plane comes first.
    return raw.left(luma);
}

double MeanDifference(const QByteArray& a, const QByteArray& b)
{
    // Empty inputs also give -1, which keeps the division below away from zero.
    if (a.size() != b.size() || a.isEmpty()) return -1;
    int64_t total = 0;
    // Casting through uint8_t keeps bytes above 127 from going negative; the 64-bit total cannot
    // overflow on plane sizes.
    for (qsizetype i = 0; i < a.size(); ++i) total += std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i])));
    return double(total) / double(a.size());
}

QByteArray LumaRect(const QByteArray& plane, int planeWidth, int x, int y, int width, int height)
{
    QByteArray out;
    out.reserve(qsizetype(width) * height);
    // Row r of the rectangle starts at r * planeWidth + x; mid stops at the end of the plane, so a
    // rectangle running past it yields fewer bytes.
    for (int row = y; row < y + height; ++row) out += plane.mid(qsizetype(row) * planeWidth + x, width);
    return out;
}

QString ConvertWithAvi(TestEnvironment& env, TlvFilesRecord& record, const QMap<QString, QString>& keys)
{
    // The same number picks the format and names its INI section, formatInfo104.
    constexpr int kAviCode = 104;
    const QString out = env.MakeFolder(QStringLiteral("out"));
    {
        ConverterSettings settings(env.converterIni());
        settings.SetOutPutDir(out);
        settings.SetFormat(kAviCode, QStringLiteral("AVI"));
        for (auto it = keys.begin(); it != keys.end(); ++it)
            settings.ini().WriteString(QStringLiteral("formatInfo%1").arg(kAviCode), it.key(), it.value());
    }
    TFFmpegVCL engine;
    ConversionRun run(engine, env.converterIni(), InstalledDataFolder() + QStringLiteral("/varnelformat.ini"),
                      env.dialogs);
    bool ended = false, finished = false;
    QString destination;
    run.events.taskEnded = [&](int, bool ok, const QString&, const QString& file) {
        finished = ok;
        destination = file;
    };
    run.events.runEnded = [&] { ended = true; };
    run.events.openFolderAfterRun = [] { return false; };
    run.events.shutDownAfterRun = [] { return false; };
    // The single record goes in at index 0, and exactly one task must come out of it.
    if (run.Prepare({{0, record}}) != 1) return {};
    engine.StartTask(1);
    // Waits at most 120000 ms; a run that has not ended by then yields empty.
    if (!WaitUntil([&ended] { return ended; }, 120000, "the end of the run")) return {};
    // Only a task reported as successful gives its destination path.
    return finished ? destination : QString();
}
