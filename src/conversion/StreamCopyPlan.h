#pragma once

#include <QString>

struct TlvFilesRecord;

// How one row of a run is converted when the selected format copies streams.
struct StreamCopyPlan {
    bool copy = false;    // the row's streams are copied
    bool audioOnly = false;
    int formatCode = 0;   // the profile the row is converted with
    QString extension;    // of the output file, without the dot
    QString note;         // what the row's message says about the choice
};

// For any other format the plan is the format itself, unchanged. A stream-copy
// video format switches a row with a crop, effects or watermarks to the H.264
// profile (copied pictures cannot be edited), keeping its own file type; the
// audio one writes MP3 sources as .mp3 and everything else as .m4a.
// sourceAudioCodec is the codec name of the source's default audio stream.
StreamCopyPlan PlanStreamCopy(int formatCode, const TlvFilesRecord& row, const QString& sourceAudioCodec,
                              const QString& formatExtension);

// The row's message: the plan's note followed by the engine's words.
QString JoinMessages(const QString& first, const QString& second);
