#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The outcome of one source file, as --json reports it.
struct FileResult {
    QString source;
    QString destination;          // empty when the file got no destination
    int formatCode = -1;
    QString status;               // "converted", "failed", "stopped" or "planned"
    QString error;                // empty when there is nothing to say
    std::optional<double> duration; // seconds of the source, when known
    double seconds = 0;           // wall time the file took
};

// One JSON object on one line, without the line break:
// {"destination":...,"duration":3.0,"error":null,"format":103,"seconds":1.2,"source":...,"status":"converted"}
// Missing texts and an unknown duration are null.
QByteArray JsonRecord(const FileResult& result);
