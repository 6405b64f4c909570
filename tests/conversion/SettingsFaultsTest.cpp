// A converter INI that cannot be read or written is said, naming the file and
// the cause; the file keeps what it had, and the conversion goes on with the
// format's defaults held in memory, so the H.264 format still writes video.
#include "conversion/ConversionRun.h"

#include "media/TFFmpegVCL.h"
#include "platform/SystemFolders.h"
#include "shell/TlvFilesRecord.h"
#include "support/FileSizeLimit.h"
#include "support/NoPermissionOverride.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

struct Fault {
    const char* name;
    // Makes the fault; the returned object lifts it when it goes. Prepare,
    // which stores the format's defaults, runs while it lives.
    std::function<std::shared_ptr<void>(TestEnvironment& env)> arrange;
    const char* cause;
};

void PrintTo(const Fault& fault, std::ostream* os) { *os << fault.name; }

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList StreamTypes(const QString& path)
{
    QStringList types;
    for (const QJsonValue stream : FfprobeJson(path)["streams"].toArray())
        types << stream.toObject()["codec_type"].toString() + ":" + stream.toObject()["codec_name"].toString();
    return types;
}

const Fault kFaults[] = {
    {"the INI is a folder",
     [](TestEnvironment& env) {
         QFile::remove(env.converterIni());
         QDir().mkpath(env.converterIni());
         return std::shared_ptr<void>();
     },
     "it is a folder"},
    {"the settings folder is read-only",
     [](TestEnvironment& env) -> std::shared_ptr<void> {
         QFile::setPermissions(env.configDir(), QFile::ReadOwner | QFile::ExeOwner);
         auto lifted = std::make_shared<NoPermissionOverride>();
         return std::shared_ptr<void>(lifted.get(), [lifted, folder = env.configDir()](void*) mutable {
             lifted.reset();
             QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
         });
     },
     "Permission denied"},
    {"the disk is full",
     [](TestEnvironment& env) -> std::shared_ptr<void> {
         // Room for the INI as it is, not for it with a format's profile.
         return std::make_shared<FileSizeLimit>(rlim_t(QFileInfo(env.converterIni()).size()));
     },
     "File too large"},
};

class SettingsFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(SettingsFaults, AreSaidAndTheConversionGoesOnWithTheDefaultsInMemory)
{
    const Fault& fault = GetParam();
    TestEnvironment env;
    const QString out = env.MakeFolder("out");
    // No profile of the H.264 format yet: the run stores its defaults first.
    env.WriteConverterIni(("[settings]\nOutPutDir=" + out + "\n").toUtf8());
    TFFmpegVCL engine;
    ConversionRun run(engine, env.converterIni(), InstalledDataFolder() + "/varnelformat.ini", env.dialogs);
    bool ended = false;
    bool finished = false;
    run.events.taskEnded = [&](FileRowId, bool ok, const QString&, const QString&) { finished = ok; };
    run.events.runEnded = [&] { ended = true; };
    TlvFilesRecord record;
    record.SourceFile = ClipPath("flv1_mp3.flv");

    bool iniWasFile = false;
    {
        const std::shared_ptr<void> faultLasts = fault.arrange(env);
        iniWasFile = QFileInfo(env.converterIni()).isFile();
        ASSERT_EQ(run.Prepare({{1, record}}), 1) << env.dialogs.messages().join('\n').toStdString();
    }
    const QByteArray before = iniWasFile ? ("[settings]\nOutPutDir=" + out + "\n").toUtf8() : QByteArray();

    const QString said = env.dialogs.messages().join('\n');
    EXPECT_TRUE(said.contains(env.converterIni())) << said.toStdString();
    EXPECT_TRUE(said.contains(fault.cause)) << said.toStdString();
    if (iniWasFile)
        EXPECT_EQ(ReadAll(env.converterIni()), before);
    else
        EXPECT_TRUE(QFileInfo(env.converterIni()).isDir());
    EXPECT_EQ(QDir(env.configDir()).entryList(QDir::Files | QDir::Hidden).filter(".ini."), QStringList())
        << "no temporary INI is left";

    engine.StartTask(1);
    ASSERT_TRUE(WaitUntil([&] { return ended; }, 120000, "the end of the run"));
    EXPECT_TRUE(finished);
    const QString written = run.DestinationOfTask(0);
    EXPECT_TRUE(StreamTypes(written).contains("video:h264")) << StreamTypes(written).join(',').toStdString();
    int code = -1;
    RunProgram("ffmpeg", {"-v", "error", "-i", written, "-f", "null", "-"}, &code);
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(ConverterIni, SettingsFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& info) {
                             QString name = QString::fromUtf8(info.param.name);
                             return name.remove(' ').remove('-').toStdString();
                         });

} // namespace
