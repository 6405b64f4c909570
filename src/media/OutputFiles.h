#pragma once

#include <QString>

// Output files are written under a hidden temporary name in the destination's
// folder and only take their real name once complete, so a failed or stopped
// task never leaves a half file under a real name, and an existing file is never
// replaced.

// A lock held on a temporary output for as long as this object lives; it tells
// a running task's file from one a killed program left behind.
class PartFileLock {
public:
    PartFileLock() = default;
    ~PartFileLock();
    PartFileLock(const PartFileLock&) = delete;
    PartFileLock& operator=(const PartFileLock&) = delete;
    void Reset(int fd = -1);

private:
    int fd_ = -1;
};

// Creates an empty, exclusively owned temporary file beside `destination`.
// Returns its path, or an empty string with `error` set. With `lock`, the
// file stays locked until the lock is reset.
QString CreateTemporaryOutput(const QString& destination, QString& error, PartFileLock* lock = nullptr);

// Removes the temporary files of tasks that no running program owns any more
// (a killed or crashed conversion) from `folder`. Returns how many went.
int RemoveStalePartFiles(const QString& folder);

// The next name after `taken` by the destination naming rule: "clip_(new).mp4"
// gives "clip_(new_1).mp4", "clip_(new_1).mp4" gives "clip_(new_2).mp4", any
// other "name.ext" gives "name_(new).ext".
QString NextDestinationName(const QString& taken);

// Gives the finished temporary file its destination name, or the first free
// name after it when that name exists by now. Never replaces a file.
bool MoveIntoPlace(const QString& temporary, const QString& destination, QString& finalPath, QString& error);
