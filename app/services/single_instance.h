#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace qm {

// One running app per user: a second start (a terminal, the file manager's
// "Open with", the menu) hands its documents to the running window and ends.
// The channel is a local socket that only this user can reach: in the
// user's private runtime folder (XDG_RUNTIME_DIR) when there is one, and
// with user-only access otherwise. What arrives are paths only; the window
// takes them as it takes a drop, reading each as the document it is.

// The socket's name for this user.
QString singleInstanceName();

// Sends `paths` (made absolute here) to the app listening at `name`.
// True when a running app took them; false when none answers (none runs, or
// a crashed one left its socket behind). Blocking: `connectMs` to reach an
// app, then, once one is reached, `replyMs` for its answer: an app that is
// there but busy (reading a long document on a slow machine) still takes the
// paths, where a second window would split the user's queue.
bool handOverToRunningInstance(const QString& name, const QStringList& paths, int connectMs = 5000,
                               int replyMs = 30000);

// The running app's end of the channel.
class InstanceServer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstanceServer)

public:
    explicit InstanceServer(QObject* parent = nullptr);

    // Starts listening at `name`. A socket left behind by an app that no
    // longer runs is removed first; false when another app answers there
    // (or the socket cannot be made), with the reason in errorString().
    bool listen(const QString& name);
    QString errorString() const { return m_error; }

    // The most a message may hold: a few thousand paths. A longer one is
    // dropped with its connection.
    static constexpr qint64 largestMessage = 1024 * 1024;

signals:
    // Another start sent these documents (absolute paths, in its order).
    void documentsReceived(const QStringList& paths);

private:
    void accept(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
    QString m_error;
};

} // namespace qm
