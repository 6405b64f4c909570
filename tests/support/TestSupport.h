#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "support/QtPrinters.h"

// Folder of the clips that tests/fixtures/make_clips.sh generates.
QString ClipsDir();
// Full path of one generated clip, e.g. ClipPath("flv1_mp3.flv").
QString ClipPath(const QString& name);

// Runs a program and returns its standard output; exitCode receives its exit
// code (-1 when it could not run).
QByteArray RunProgram(const QString& program, const QStringList& arguments, int* exitCode = nullptr);

// ffprobe's view of a media file: {"format": {...}, "streams": [...]}. An empty
// object when ffprobe cannot read the file. This is the independent oracle for
// checking what the engine wrote.
QJsonObject FfprobeJson(const QString& path);

// The presentation times (seconds) of every decoded picture of the file's
// first video stream, in decoding order, as ffprobe reports them.
QList<double> VideoFrameTimes(const QString& path);

// What the ffmpeg command line says while decoding the whole file
// ("ffmpeg -v error -i FILE -f null -"); empty for a clean file. A file it
// cannot decode at all gives a text too.
QString DecodeErrors(const QString& path);

// Sets the process's file creation mask for a scope and puts the old one back.
class ScopedUmask {
public:
    explicit ScopedUmask(unsigned mask);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    unsigned saved_;
};

// The permission bits of a file (0644 and so on); -1 when it cannot be read.
int PermissionBits(const QString& path);

// The shape of the bright part of a video's frame at about one second, as a
// player shows it (sample aspect applied): width / height. A white picture
// letterboxed with black keeps its own shape here. -1 when it cannot be read.
double DisplayedBrightAspect(const QString& path);

// The mean volume of a file's sound in dB, as ffmpeg's volumedetect measures
// it; NaN when it cannot be measured.
double MeanVolumeDb(const QString& path);
