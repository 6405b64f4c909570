/*
 * Lets a second start pass its file list to the running window over a local socket. Each hand-over
 * is one frame: an 8-byte length, then the list as written by QDataStream. The receiver answers
 * one byte once it has read the whole frame.
 */
#include "shell/SingleInstance.h"

#include "platform/UserAndVersion.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

namespace {

// Sent back once the files are read, so the sender knows they arrived.
constexpr char kTaken = '+';
// No hand-over is larger than this; anything bigger is not from us.
constexpr qint64 kMaxMessage = 16 * 1024 * 1024;

} // namespace

QString SingleInstance::ServerName(const QString& configFolder)
{
    // User and cleaned absolute folder are joined by a newline, so "/a/" and "/a" give the same
    // name; the first 16 hex digits of the SHA-256 keep it short.
    const QByteArray key = (CurrentUserName() + QLatin1Char('\n') + QDir::cleanPath(QDir(configFolder).absolutePath())).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("varnel-") + QString::fromLatin1(hash);
}

bool SingleInstance::HandOver(const QString& name, const QStringList& files, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs)) return false;
    QByteArray message;
    {
        QDataStream stream(&message, QIODevice::WriteOnly);
        stream << files;
    }
    QByteArray framed;
    {
        QDataStream stream(&framed, QIODevice::WriteOnly);
        stream << qint64(message.size());
    }
    framed += message;
    socket.write(framed);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // The answer can arrive after the write completes, so reading waits until the one byte is
    // there.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    return socket.read(1) == QByteArray(1, kTaken);
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent), server_(new QLocalServer(this))
{
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::TakeConnection);
}

SingleInstance::~SingleInstance() { server_->close(); }

bool SingleInstance::Listen(const QString& name)
{
    if (server_->listen(name)) return true;
    if (server_->serverError() != QAbstractSocket::AddressInUseError) return false;
    // The name is taken: by a live window, or by the socket file of one that died.
    QLocalSocket probe;
    probe.connectToServer(name);
    // Only a live window answers, and it keeps the name; otherwise the leftover socket is removed
    // and listening is tried once more.
    if (probe.waitForConnected(1000)) return false;
    QLocalServer::removeServer(name);
    return server_->listen(name);
}

QString SingleInstance::ErrorString() const { return server_->errorString(); }

void SingleInstance::TakeConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The socket deletes itself after disconnecting; the guard makes a later call on it return
        // at once.
        QPointer<QLocalSocket> guarded(socket);
        connect(socket, &QLocalSocket::readyRead, this, [this, guarded] {
            if (!guarded) return;
            QLocalSocket* socket = guarded.data();
            qint64 size = 0;
            {
                // Peeking leaves the bytes in place, so a frame that arrives in pieces is read
                // only when whole, on a later readyRead.
                const QByteArray head = socket->peek(sizeof(qint64));
                if (head.size() < qint64(sizeof(qint64))) return;
                QDataStream stream(head);
                stream >> size;
            }
            // A size outside 0..16 MiB closes the connection instead of waiting for it.
            if (size < 0 || size > kMaxMessage) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < qint64(sizeof(qint64)) + size) return;
            socket->read(sizeof(qint64));
            const QByteArray message = socket->read(size);
            QDataStream stream(message);
            QStringList files;
            stream >> files;
            if (stream.status() != QDataStream::Ok) {
                socket->abort();
                return;
            }
            // The answer goes out before the signal, so the sender is released whatever the slots
            // do.
            socket->write(QByteArray(1, kTaken));
            socket->flush();
            emit filesReceived(files);
        });
    }
}
