/*
 * Decides for one row whether a stream-copy format really copies, and with which profile and file
 * extension. The plan starts as the format itself, so any other format comes back with copy false.
 */
#include "conversion/StreamCopyPlan.h"

#include "profiles/FormatCatalogue.h"
#include "shell/TlvFilesRecord.h"

StreamCopyPlan PlanStreamCopy(int formatCode, const TlvFilesRecord& row, const QString& sourceAudioCodec,
                              const QString& formatExtension)
{
    StreamCopyPlan plan;
    plan.formatCode = formatCode;
    plan.extension = formatExtension;
    if (!IsStreamCopyFormat(formatCode)) return plan;
    if (formatCode == kAudioStreamCopyCode) {
        // Sound has no picture to crop or draw on: the copy goes ahead.
        plan.copy = plan.audioOnly = true;
        // Only an "mp3" source codec keeps .mp3; any other codec, or none, gives .m4a.
        plan.extension = sourceAudioCodec == QLatin1String("mp3") ? QStringLiteral("mp3") : QStringLiteral("m4a");
        return plan;
    }
    // A row that needs picture changes is switched to the fallback profile with copy left false,
    // and keeps the format's extension.
    if (row.HasCrop() || row.NeedsFrameHook()) {
        plan.formatCode = kStreamCopyFallbackCode;
        plan.note = QStringLiteral("Crop, effects and watermarks need a re-encoded picture: converted with the "
                                   "profile of \"%1\".")
                        .arg(FormatText(kStreamCopyFallbackCode));
        return plan;
    }
    plan.copy = true;
    return plan;
}

QString JoinMessages(const QString& first, const QString& second)
{
    // Empty parts are dropped so that no stray space appears; two non-empty parts are joined with
    // one space.
    if (first.isEmpty()) return second;
    if (second.isEmpty()) return first;
    return first + QLatin1Char(' ') + second;
}
