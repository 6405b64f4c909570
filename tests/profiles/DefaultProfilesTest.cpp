// A format never edited: the settings dialog shows the values its first
// conversion stores, so "&Ok" without a change converts exactly as the batch
// program does untouched, for every format of the catalogue.
#include "ProfilesTestSupport.h"

#include "profiles/FormatCatalogue.h"
#include "profiles/ParameterBoxes.h"
#include "profiles/TfrmSettings.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cmath>

namespace {

// Returns the first stream of the given type, or an empty object. Looking up a key in that empty
// object yields an undefined value, so a missing stream compares equal only to another missing
// one.
QJsonObject StreamOf(const QJsonObject& probe, const QString& type)
{
    for (const QJsonValue& stream : probe["streams"].toArray())
        if (stream.toObject()["codec_type"].toString() == type) return stream.toObject();
    return {};
}

// The one file the batch program wrote into a fresh folder of env, or "".
QString ConvertWithTheBatchProgram(const TestEnvironment& env, const QString& folder, const QStringList& options)
{
    const QString out = env.MakeFolder(folder);
    int exitCode = -1;
    // The + is applied before <<, so the options land between the fixed arguments and the input
    // clip.
    RunProgram(VARNEL_CLI_PATH,
               QStringList{"--config-dir", env.configDir(), "--output-dir", out} + options << ClipPath("flv1_mp3.flv"),
               &exitCode);
    const QStringList files = QDir(out).entryList(QDir::Files);
    // The result is empty unless the program exits with 0 and leaves exactly one file.
    return exitCode == 0 && files.size() == 1 ? out + "/" + files.first() : QString();
}

// What differs between two files in container, picture size and shape,
// rates and loudness; empty when they agree.
QString Differences(const QString& edited, const QString& untouched)
{
    const QJsonObject a = FfprobeJson(edited), b = FfprobeJson(untouched);
    QStringList wrong;
    const auto same = [&](const QString& what, const QJsonValue& x, const QJsonValue& y) {
        if (x != y) wrong << QString("%1 %2 (untouched %3)").arg(what, x.toVariant().toString(), y.toVariant().toString());
    };
    // The test is written as !(<=) so that a NaN difference counts as wrong.
    const auto near = [&](const QString& what, double x, double y, double tolerance) {
        if (!(std::abs(x - y) <= tolerance)) wrong << QString("%1 %2 (untouched %3)").arg(what).arg(x).arg(y);
    };
    same("container", a["format"].toObject()["format_name"], b["format"].toObject()["format_name"]);
    for (const char* type : {"video", "audio"}) {
        const QJsonObject x = StreamOf(a, type), y = StreamOf(b, type);
        for (const char* key : {"codec_name", "width", "height", "sample_aspect_ratio", "display_aspect_ratio",
                                "r_frame_rate", "sample_rate", "channels"})
            same(QString("%1 %2").arg(type, key), x[key], y[key]);
        // ffprobe reports bit_rate as a string. A missing value parses to 0, and two missing
        // values agree within a tolerance of 0.
        const double rateX = x["bit_rate"].toString().toDouble(), rateY = y["bit_rate"].toString().toDouble();
        // The bit rates may differ by up to 5% of the larger one.
        near(QString("%1 bit rate").arg(type), rateX, rateY, 0.05 * std::max(rateX, rateY));
    }
    // Mean volumes may differ by up to 0.5 dB.
    near("mean volume (dB)", MeanVolumeDb(edited), MeanVolumeDb(untouched), 0.5);
    return wrong.join("; ");
}

} // namespace

class DefaultProfilesTest : public QObject {
    Q_OBJECT

private slots:
    // With no FormatCode stored, the batch program writes an .mp4 with H.264 video and stores no
    // FormatCode of its own.
    void aFreshInstallationMakesH264()
    {
        TestEnvironment fresh;
        const QString file = ConvertWithTheBatchProgram(fresh, "out", {});
        QVERIFY2(file.endsWith(".mp4"), qPrintable(file));
        QCOMPARE(StreamOf(FfprobeJson(file), "video")["codec_name"].toString(), QString("h264"));
        QCOMPARE(IniFile(fresh.converterIni()).ReadString("settings", "FormatCode", "<missing>"), QString("<missing>"));
    }

    void okOnAFreshProfileConvertsAsTheUntouchedBatchProgram_data()
    {
        QTest::addColumn<int>("code");
        // Makes one row per catalogue code, named by its format text.
        for (int code : AllFormatCodes()) QTest::newRow(qPrintable(FormatText(code))) << code;
    }

    void okOnAFreshProfileConvertsAsTheUntouchedBatchProgram()
    {
        QFETCH(int, code);
        TestEnvironment edited;
        // The config names the format but holds no parameters for it, so the dialog has to show
        // its defaults.
        edited.WriteConverterIni(
            QString("[settings]\nFormatCode=%1\nFormatName=%2\n").arg(code).arg(FormatText(code)).toUtf8());
        {
            ProfilesWindow w(edited);
            bool pressed = false;
            // The lambda runs only from the event loop, so it acts while the click below is still
            // inside the settings dialog. If no dialog is visible it does nothing, pressed stays
            // false, and the check after the click fails.
            QTimer::singleShot(0, [&] {
                TfrmSettings* d = w.profiles->SettingsDialog();
                if (!d || !d->isVisible()) return;
                // pressed becomes true only if the dialog shows the format that was written into
                // the config.
                pressed = d->CurrentFormatCode == QString::number(code);
                const QString shot = qEnvironmentVariable("VARNEL_SCREENSHOT_DIR");
                if (!shot.isEmpty()) d->grab().save(QString("%1/settings-fresh-%2.png").arg(shot).arg(code));
                // Pressing Ok without a change stores the values the dialog showed.
                d->btnOk->click();
            });
            w.window.btnFormatSettings->click();
            QVERIFY(pressed);
        }
        const QString afterOk = ConvertWithTheBatchProgram(edited, "edited", {});
        QVERIFY2(!afterOk.isEmpty(), "the stored profile did not convert");

        TestEnvironment fresh;
        // The fresh environment gets the same format only through --format, with nothing stored.
        const QString untouched = ConvertWithTheBatchProgram(fresh, "untouched", {"--format", QString::number(code)});
        QVERIFY2(!untouched.isEmpty(), "the untouched profile did not convert");
        QCOMPARE(QFileInfo(afterOk).suffix(), QFileInfo(untouched).suffix());
        // An empty string means every compared property matched; otherwise the message lists what
        // differs.
        QCOMPARE(Differences(afterOk, untouched), QString());
    }
};

QTEST_MAIN(DefaultProfilesTest)
#include "DefaultProfilesTest.moc"
