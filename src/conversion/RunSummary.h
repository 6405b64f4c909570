#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// How one file of a run ended, for the summary at the end of the run.
struct FileOutcome {
    QString source;
    QString destination; // the file written; empty when none was
    bool converted = false;
    QString message; // why it failed, or a note on a converted file
};

// "3 converted, 1 failed" (the stopped and the skipped count as failed).
QString RunSummaryHeadline(const std::vector<FileOutcome>& outcomes);
// One line a file, in task order: "Converted: SOURCE -> DESTINATION" with
// any note after it, or "Failed: SOURCE: REASON".
QStringList RunSummaryLines(const std::vector<FileOutcome>& outcomes);
