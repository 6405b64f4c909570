#pragma once

#include <QString>
#include <QStringList>

// True for the encoders that already keep every core busy on one file.
bool EncoderUsesAllCores(const QString& videoEncoder);

// The number of files to convert at once for a setting (0 for Automatic),
// the video encoders of the run's tasks ("" for a sound-only or stream-copy
// task), the machine's cores and the run's task count. Automatic runs one at
// a time when any task's encoder threads on its own, else one per core.
int FilesAtOnce(int setting, const QStringList& videoEncoders, int cores, int taskCount);
