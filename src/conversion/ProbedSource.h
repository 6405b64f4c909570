#pragma once

#include "conversion/BuildJobOptions.h"

#include <QString>

#include <cstdint>

class TAVProbe;

// What preparing a conversion needs to know of a source, read in one probe so
// that the file is opened once before its task runs, and once while it runs.
struct ProbedSource {
    SourceVideoFacts video;
    QString audioCodec;    // of the default audio stream; empty without sound
    int64_t durationUs = -1; // -1 when unknown
};

ProbedSource FactsOf(TAVProbe& probe);
