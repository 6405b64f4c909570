#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// One window per user and configuration: a second start hands its files to
// the window already running instead of opening another one.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The name of the local socket for the user and a configuration folder.
    // A different configuration folder (tests, portable installs) gets a
    // different name, so nothing is ever handed to a window it does not own.
    static QString ServerName(const QString& configFolder);

    // Hands the files to the window listening on name and waits, at most
    // timeoutMs, until it has taken them. False when no window answered.
    static bool HandOver(const QString& name, const QStringList& files, int timeoutMs = 3000);

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // Starts taking hand-overs. A socket left behind by a program that ended
    // without closing it is removed first; a live window keeps its own.
    bool Listen(const QString& name);
    QString ErrorString() const;

signals:
    // A second start handed these files over (possibly none: it only wants
    // the window brought forward).
    void filesReceived(const QStringList& files);

private:
    void TakeConnection();

    QLocalServer* server_;
};
