/*
 * Fills a ProbedSource from an opened probe: the video facts, the audio codec name when an audio
 * stream is found, and the duration only when it is positive.
 */
#include "conversion/ProbedSource.h"

#include "media/TAVProbe.h"

ProbedSource FactsOf(TAVProbe& probe)
{
    ProbedSource facts;
    facts.video = VideoFactsOf(probe);
    TAudioStreamInfo audio;
    if (probe.GetAudioStreamInfo(-1, audio))
        facts.audioCodec = QString::fromStdString(audio.CodecName);
    const int64_t duration = probe.GetFileStreamInfo().Duration;
    if (duration > 0) facts.durationUs = duration;
    return facts;
}
