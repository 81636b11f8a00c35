/*
 * Lets a second start pass its document paths to the app already running, over a local socket. The
 * sender writes one line of JSON and waits for a fixed acknowledgement; InstanceServer collects
 * the line, checks it, acknowledges it and then emits the paths. Both sides must agree on the
 * socket name, the closing newline and the reply text.
 */
#include "services/single_instance.h"

#include "core/base/debug_log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <memory>
#include <optional>

namespace qm {
namespace {

const QByteArray accepted = "ok\n";

// Paths are made absolute because the receiver may have another working folder: "a.pdf" sent from
// /home/u becomes ["/home/u/a.pdf"]. JSON escapes line breaks inside strings, so the raw newline
// can only mark the end.
QByteArray messageOf(const QStringList& paths) {
    QJsonArray array;
    for (const QString& path : paths)
        array.append(QFileInfo(path).absoluteFilePath());
    return QJsonDocument(array).toJson(QJsonDocument::Compact) + '\n';
}

// One element that is not a string rejects the whole message. An empty array is valid and gives an
// empty list, as when the second start has no documents.
std::optional<QStringList> pathsOf(const QByteArray& line) {
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isArray())
        return std::nullopt;
    QStringList paths;
    for (const QJsonValue& value : document.array()) {
        if (!value.isString())
            return std::nullopt;
        paths.append(value.toString());
    }
    return paths;
}

bool someoneAnswers(const QString& name) {
    QLocalSocket probe;
    probe.connectToServer(name);
    return probe.waitForConnected(1000);
}

} // namespace

QString singleInstanceName() {
    // The runtime folder is the user's own (mode 0700): nobody else can even
    // see the socket there.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(QStringLiteral("quillmarsh.socket"));
    // Otherwise a name of the user's own in the shared folder (the socket
    // itself is made user-only by listen).
    const QByteArray user = QDir::homePath().toUtf8();
    // The first 16 hex digits keep the name short and of fixed length, however long the home path
    // is.
    return QStringLiteral("quillmarsh-") +
           QString::fromLatin1(
               QCryptographicHash::hash(user, QCryptographicHash::Sha256).toHex().left(16));
}

bool handOverToRunningInstance(const QString& name, const QStringList& paths, int connectMs,
                               int replyMs) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(connectMs))
        return false;
    socket.write(messageOf(paths));
    if (!socket.waitForBytesWritten(replyMs))
        return false;
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(replyMs))
        reply += socket.readAll();
    // A connection closed without an answer leaves reply empty, which counts as not handed over.
    return reply == accepted;
}

InstanceServer::InstanceServer(QObject* parent) : QObject(parent) {}

bool InstanceServer::listen(const QString& name) {
    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        // An address in use is not enough to remove the socket: only when nobody answers there is
        // it a leftover.
        if (m_server->serverError() != QAbstractSocket::AddressInUseError || someoneAnswers(name)) {
            m_error = m_server->errorString();
            return false;
        }
        // A socket without an app behind it: what a crash leaves.
        debugLog(QStringLiteral("前回のソケットが残っていたため削除します: ") + name);
        QLocalServer::removeServer(name);
        if (!m_server->listen(name)) {
            m_error = m_server->errorString();
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            accept(socket);
    });
    return true;
}

void InstanceServer::accept(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A message may arrive in several pieces, so the buffer is shared by successive readyRead
    // calls and lives as long as the connection.
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
        *received += socket->readAll();
        if (received->size() > largestMessage) {
            debugLog(QStringLiteral("別の起動からのメッセージが大きすぎるため無視しました"));
            socket->abort();
            return;
        }
        const qsizetype end = received->indexOf('\n');
        if (end < 0)
            return;
        const std::optional<QStringList> paths = pathsOf(received->left(end));
        if (!paths) {
            socket->abort();
            return;
        }
        socket->write(accepted);
        // Unlike abort, this lets the pending acknowledgement go out before the socket closes.
        socket->disconnectFromServer();
        emit documentsReceived(*paths);
    });
}

} // namespace qm
