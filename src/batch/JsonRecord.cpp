/*
 * Turns one file's outcome into a single compact JSON line for --json. Empty texts and a missing
 * or non-finite duration become null, and times are rounded to milliseconds.
 */
#include "batch/JsonRecord.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace {

// An empty destination or error becomes null rather than an empty string.
QJsonValue TextOrNull(const QString& text) { return text.isEmpty() ? QJsonValue() : QJsonValue(text); }

// Milliseconds are as fine as a script needs, and keep the lines short.
double Rounded(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

} // namespace

QByteArray JsonRecord(const FileResult& result)
{
    QJsonObject record;
    record.insert(QStringLiteral("source"), result.source);
    record.insert(QStringLiteral("destination"), TextOrNull(result.destination));
    record.insert(QStringLiteral("format"), result.formatCode);
    record.insert(QStringLiteral("status"), result.status);
    record.insert(QStringLiteral("error"), TextOrNull(result.error));
    // A NaN or infinite duration has no JSON number, so it is written as null like a missing one.
    // A duration of 2.34567 s is written as 2.346.
    record.insert(QStringLiteral("duration"),
                  result.duration && std::isfinite(*result.duration) ? QJsonValue(Rounded(*result.duration))
                                                                    : QJsonValue());
    record.insert(QStringLiteral("seconds"), Rounded(result.seconds));
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}
