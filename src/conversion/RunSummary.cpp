/*
 * Turns a run's per-file outcomes into summary text: a headline with counts, and one line per file
 * in vector order.
 */
#include "conversion/RunSummary.h"

#include <QFileInfo>

#include <algorithm>

QString RunSummaryHeadline(const std::vector<FileOutcome>& outcomes)
{
    const auto converted = std::count_if(outcomes.begin(), outcomes.end(), [](const FileOutcome& o) { return o.converted; });
    // Everything not converted counts as failed, so an empty vector gives "0 converted" with no
    // failed part.
    const auto failed = qsizetype(outcomes.size()) - converted;
    QString text = QStringLiteral("%1 converted").arg(converted);
    if (failed > 0) text += QStringLiteral(", %1 failed").arg(failed);
    return text;
}

QStringList RunSummaryLines(const std::vector<FileOutcome>& outcomes)
{
    QStringList lines;
    for (const FileOutcome& o : outcomes) {
        if (o.converted) {
            QString line = QStringLiteral("Converted: %1 -> %2").arg(QFileInfo(o.source).fileName(), o.destination);
            if (!o.message.isEmpty()) line += QStringLiteral(" (%1)").arg(o.message);
            lines << line;
        } else {
            // A failure with no message reads as stopped, e.g. "Failed: a.mp4: stopped"; only the
            // source's file name is shown, while the destination is printed as stored.
            const QString reason = o.message.isEmpty() ? QStringLiteral("stopped") : o.message;
            lines << QStringLiteral("Failed: %1: %2").arg(QFileInfo(o.source).fileName(), reason);
        }
    }
    return lines;
}
