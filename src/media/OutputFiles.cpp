#include "media/OutputFiles.h"

#include "media/FileNameBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QRegularExpression& PartFileName()
{
    static const QRegularExpression name(QStringLiteral("^\\..*\\.[A-Za-z0-9]{6}\\.part$"));
    return name;
}

// The process's file creation mask, read without changing it (umask() would
// change it for every thread for a moment).
mode_t CreationMask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // Files under /proc report no size, so read them whole rather than to an end.
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    return 022;
}

} // namespace

PartFileLock::~PartFileLock() { Reset(); }

void PartFileLock::Reset(int fd)
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

QString CreateTemporaryOutput(const QString& destination, QString& error, PartFileLock* lock)
{
    const QFileInfo fi(destination);
    const QString dir = fi.absolutePath();
    if (!QFileInfo(dir).isDir()) {
        error = QStringLiteral("Output folder does not exist: %1").arg(dir);
        return {};
    }
    QByteArray pattern = FileNameBytes(QDir(dir).filePath(QStringLiteral(".%1.XXXXXX.part").arg(fi.completeBaseName())));
    const int fd = mkstemps(pattern.data(), 5);
    if (fd < 0) {
        error = QStringLiteral("Cannot write to output folder %1: %2").arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    // mkstemps makes the file private; the finished file is an ordinary one,
    // readable as the user's other new files are.
    ::fchmod(fd, 0666 & ~CreationMask());
    // Where the file system has no locks the file stays unlocked, and the
    // clean-up, unable to lock it either, leaves it alone.
    if (lock && ::flock(fd, LOCK_EX | LOCK_NB) == 0) lock->Reset(fd);
    else ::close(fd);
    return FileNameFromBytes(pattern);
}

int RemoveStalePartFiles(const QString& folder)
{
    int removed = 0;
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!PartFileName().match(name).hasMatch()) continue;
        const QByteArray path = FileNameBytes(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        // A task that is still writing holds the lock; its file stays.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.constData()) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

QString NextDestinationName(const QString& taken)
{
    const QFileInfo fi(taken);
    const QString suffix = fi.suffix().isEmpty() ? QString() : QStringLiteral(".") + fi.suffix();
    QString stem = fi.completeBaseName();
    if (fi.suffix().isEmpty()) stem = fi.fileName();
    static const QRegularExpression numbered(QStringLiteral("^(.*)_\\(new(?:_(\\d+))?\\)$"));
    const QRegularExpressionMatch m = numbered.match(stem);
    QString next;
    if (m.hasMatch()) {
        const int n = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
        next = QStringLiteral("%1_(new_%2)").arg(m.captured(1)).arg(n + 1);
    } else {
        next = stem + QStringLiteral("_(new)");
    }
    return QDir(fi.path()).filePath(next + suffix);
}

namespace {

// 0 on success, else errno. EEXIST means the name is taken. Neither way
// can replace a file that took the name meanwhile.
int RenameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    const int err = errno;
    if (err != EINVAL && err != ENOSYS && err != ENOTSUP && err != EOPNOTSUPP) return err;
    // File systems without the flag: a hard link fails on a taken name too.
    if (::link(from.constData(), to.constData()) != 0) return errno;
    ::unlink(from.constData());
    return 0;
}

} // namespace

bool MoveIntoPlace(const QString& temporary, const QString& destination, QString& finalPath, QString& error)
{
    QString candidate = destination;
    for (int attempt = 0; attempt < 10000; ++attempt) {
        const int rc = RenameNoReplace(FileNameBytes(temporary), FileNameBytes(candidate));
        if (rc == 0) {
            finalPath = candidate;
            return true;
        }
        if (rc != EEXIST) {
            error = QStringLiteral("Cannot create %1: %2").arg(candidate, QString::fromLocal8Bit(std::strerror(rc)));
            return false;
        }
        candidate = NextDestinationName(candidate);
    }
    error = QStringLiteral("No free output name for %1").arg(destination);
    return false;
}
