#include "core/storage/settings_store.h"

#include "core/base/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QRecursiveMutex>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QVariant>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace qm {
namespace {

constexpr char organisationName[] = "quillmarsh";
constexpr char applicationName[] = "quillmarsh";

// Explicit names rather than QCoreApplication's, so the CLI, the app and the
// tests open the same store whatever the process calls itself.
#ifdef Q_OS_WIN
std::unique_ptr<QSettings> openRegistryStore() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QString::fromLatin1(organisationName),
                                       QString::fromLatin1(applicationName));
}
#else
// The file QSettings would pick for the organisation and application names,
// named by path so that it can be checked before QSettings first reads it (a
// QSettings made from the names reads at once, and reads the organisation's
// and the system's files as well).
QString applicationIniPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           QString::fromLatin1(organisationName) + u'/' + QString::fromLatin1(applicationName) +
           QStringLiteral(".ini");
}
#endif

// Throws FileSystemError unless `path` holds a regular file or nothing. Opening
// a named pipe blocks until someone writes into it, a link to /dev/zero reads
// without end, and a link to a file elsewhere would be written through. Where
// nothing can be looked up (a file in place of a folder) nothing can be opened
// either, which the caller then reports itself.
void requireRegularFileOrNothing(const QString& path) {
    const QFileInfo entry(path);
    if (entry.isSymLink() || (entry.exists() && !entry.isFile())) {
        throw FileSystemError(QStringLiteral("Cannot use settings: %1 is not a regular file "
                                             "(links, named pipes and devices are not opened)")
                                  .arg(QDir::toNativeSeparators(path)),
                              path);
    }
}

QString statusText(QSettings::Status status) {
    switch (status) {
    case QSettings::AccessError:
        return QStringLiteral("access denied");
    case QSettings::FormatError:
        return QStringLiteral("the stored settings are damaged");
    case QSettings::NoError:
        break;
    }
    return QStringLiteral("unknown error");
}

// sync() also reports an AccessError when it merely cannot take its lock
// file (a read-only configuration folder); the values can still be read then.
bool readable(const QSettings& settings) {
    switch (settings.status()) {
    case QSettings::NoError:
        return true;
    case QSettings::FormatError:
        return false;
    case QSettings::AccessError:
        break;
    }
    const QFileInfo file(settings.fileName());
    return settings.format() == QSettings::NativeFormat || !file.exists() || file.isReadable();
}

// Beside the settings file, under a name of its own: QSettings itself takes
// "<file>.lock" while it writes, and that lock is not re-entrant.
QString lockFileFor(const QString& iniPath) {
    if (!iniPath.isEmpty()) {
        const QFileInfo file(iniPath);
        return file.absolutePath() + u'/' + file.completeBaseName() +
               QStringLiteral(".update.lock");
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/") + QString::fromLatin1(organisationName) +
           QStringLiteral("/settings.update.lock");
}

// One lock per lock file for the whole process: QLockFile objects do not know
// of each other, and a second one in the same process would wait for the
// first as for a stranger.
struct ProcessLocks {
    QRecursiveMutex mutex;
    QHash<QString, std::shared_ptr<QLockFile>> held;
    QHash<QString, int> depth;
};
ProcessLocks& processLocks() {
    static ProcessLocks locks;
    return locks;
}

// The file system that `folder` is on, or would be on once made: a folder
// that could not be made (the disk being full) has none of its own to ask.
QStorageInfo storageOf(const QString& folder) {
    for (QFileInfo entry(folder);; entry = QFileInfo(entry.absolutePath())) {
        if (entry.exists()) {
            return QStorageInfo(entry.absoluteFilePath());
        }
        if (entry.absolutePath() == entry.absoluteFilePath()) {
            return {};
        }
    }
}

QString lockFailure(const QLockFile& lock, const QString& lockFile) {
    qint64 bytesAvailable = -1;
    int blockSize = -1;
    // Only an unknown error can be a full disk: the file could not be made
    // (ENOSPC) or its lines not written, which QLockFile does not tell apart.
    if (lock.error() == QLockFile::UnknownError) {
        const QStorageInfo storage = storageOf(QFileInfo(lockFile).absolutePath());
        if (storage.isValid()) {
            bytesAvailable = storage.bytesAvailable();
            blockSize = storage.blockSize();
        }
    }
    return lockFailureReason(lock.error(), bytesAvailable, blockSize);
}

#ifdef Q_OS_UNIX
qint64 modifiedMs(const QByteArray& path) {
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) {
        return -1;
    }
    return qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}
#endif

// QSettings notices another process's write only by the file's size and its
// modification time in milliseconds, and the time it keeps for what it read
// may be one it took after reading: a process that read the old text while
// another process renamed the new one into place keeps the old text under the
// new file's size and time, and sees no change at its next sync(). Moving the
// file's time past every time it has had makes the next sync() read the file
// again: done after every write (for readers in other processes) and on
// taking the lock (so what a change starts from is the file's current text).
void moveModificationTimePast(const QString& file, qint64 previousMs) {
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(file);
    const qint64 nowMs = modifiedMs(path);
    if (previousMs < 0 || nowMs < 0 || nowMs > previousMs) {
        return;
    }
    const qint64 next = previousMs + 1;
    const struct timespec times[2] = {{0, UTIME_OMIT},
                                      {time_t(next / 1000), long(next % 1000) * 1000000}};
    ::utimensat(AT_FDCWD, path.constData(), times, 0);
#else
    Q_UNUSED(file);
    Q_UNUSED(previousMs);
#endif
}

// QSettings says only "access error" when the file cannot be written; try a
// file of that size in the same folder to learn why (disk full, read-only,
// permission).
QString writeFailureCause(const QSettings& settings, qint64 approximateSize) {
    if (settings.format() != QSettings::IniFormat) {
        return QStringLiteral("access denied");
    }
    const QString folder = QFileInfo(settings.fileName()).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        return QStringLiteral("the settings folder cannot be created: ") + folder;
    }
    QTemporaryFile probe(folder + QStringLiteral("/.write-probe-XXXXXX"));
    if (!probe.open()) {
        return probe.errorString();
    }
    const QByteArray block(64 * 1024, 'x');
    for (qint64 written = 0; written < approximateSize + 4096;) {
        const qint64 n = probe.write(block.constData(), block.size());
        if (n <= 0 || !probe.flush()) {
            return probe.errorString();
        }
        written += n;
    }
    return QStringLiteral("access denied");
}

} // namespace

QString lockFailureReason(QLockFile::LockError error, qint64 bytesAvailable, int blockSize) {
    switch (error) {
    case QLockFile::LockFailedError:
        return QStringLiteral("another process keeps the settings locked");
    case QLockFile::PermissionError:
        return QStringLiteral("the lock file cannot be created (permission denied)");
    case QLockFile::UnknownError:
    case QLockFile::NoError:
        break;
    }
    // A new file takes at least one block; the lock file's few lines fit in one.
    const qint64 roomNeeded = blockSize > 0 ? blockSize : 1;
    if (error == QLockFile::UnknownError && bytesAvailable >= 0 && bytesAvailable < roomNeeded) {
        return QStringLiteral("no space left on the device");
    }
    return QStringLiteral("the lock file cannot be created");
}

#ifdef Q_OS_WIN
SettingsStore::SettingsStore()
    : m_settings(openRegistryStore()), m_lockFilePath(lockFileFor(m_iniPath)) {}
#else
SettingsStore::SettingsStore()
    : m_iniPath(applicationIniPath()), m_lockFilePath(lockFileFor(m_iniPath)) {}
#endif

SettingsStore::SettingsStore(const QString& iniFilePath)
    : m_iniPath(QFileInfo(iniFilePath).absoluteFilePath()), m_lockFilePath(lockFileFor(m_iniPath)) {
}

SettingsStore::~SettingsStore() = default;

QSettings& SettingsStore::settings() const {
    if (!m_iniPath.isEmpty()) {
        requireRegularFileOrNothing(m_iniPath);
        if (!m_settings) {
            m_settings = std::make_unique<QSettings>(m_iniPath, QSettings::IniFormat);
        }
    }
    return *m_settings;
}

std::optional<QString> SettingsStore::readString(const QString& key) const {
    const QMutexLocker lock(&m_mutex);
    QSettings& store = settings();
    // Picks up what another process (the CLI or the app) wrote meanwhile.
    store.sync();
    if (!readable(store)) {
        throw FileSystemError(QStringLiteral("Cannot read settings: ") + statusText(store.status()),
                              location());
    }
    const QVariant value = store.value(key);
    if (!value.isValid()) {
        return std::nullopt;
    }
    if (value.typeId() != QMetaType::QString) {
        throw FileSystemError(QStringLiteral("The stored value of \"%1\" is not a string").arg(key),
                              location());
    }
    return value.toString();
}

void SettingsStore::writeString(const QString& key, const QString& value) {
    exclusively([&] { writeLocked(key, value); });
}

void SettingsStore::writeLocked(const QString& key, const QString& value) {
    const QMutexLocker lock(&m_mutex);
    QSettings& store = settings();
    if (!m_iniPath.isEmpty()) {
        // QSettings takes this lock file while it writes, and reads what is
        // there to learn who holds it.
        requireRegularFileOrNothing(m_iniPath + QStringLiteral(".lock"));
    }
    // Merge onto what other processes wrote, not onto this one's old view.
    store.sync();
#ifdef Q_OS_UNIX
    const qint64 previousMs = m_iniPath.isEmpty() ? -1 : modifiedMs(QFile::encodeName(m_iniPath));
#else
    const qint64 previousMs = -1;
#endif
    const QVariant previous = store.value(key);
    store.setValue(key, value);
    store.sync();
    const QSettings::Status status = store.status();
    if (status != QSettings::NoError) {
        // QSettings keeps an unwritten value in its process-wide cache and
        // would hand it to the next read; put back what is on disk.
        if (previous.isValid()) {
            store.setValue(key, previous);
        } else {
            store.remove(key);
        }
        const QString cause = status == QSettings::AccessError
                                  ? writeFailureCause(store, value.toUtf8().size())
                                  : statusText(status);
        throw FileSystemError(QStringLiteral("Cannot write settings: ") + cause, location());
    }
    if (!m_iniPath.isEmpty()) {
        moveModificationTimePast(m_iniPath, previousMs);
    }
}

void SettingsStore::exclusively(const std::function<void()>& work, int waitMs) {
    ProcessLocks& locks = processLocks();
    const QMutexLocker processLock(&locks.mutex);
    int& depth = locks.depth[m_lockFilePath];
    if (depth == 0) {
        // QLockFile reads a lock file it finds to learn whether its holder
        // still runs: the same hazards as for the settings file.
        requireRegularFileOrNothing(m_lockFilePath);
        QDir().mkpath(QFileInfo(m_lockFilePath).absolutePath());
        auto file = std::make_shared<QLockFile>(m_lockFilePath);
        file->setStaleLockTime(staleLockMs);
        if (!file->tryLock(waitMs)) {
            throw FileSystemError(QStringLiteral("Cannot lock settings: ") +
                                      lockFailure(*file, m_lockFilePath),
                                  m_lockFilePath);
        }
        locks.held.insert(m_lockFilePath, file);
    }
    ++depth;
    struct Release {
        ProcessLocks& locks;
        const QString& path;
        ~Release() {
            if (--locks.depth[path] == 0) {
                locks.held.take(path)->unlock();
            }
        }
    } release{locks, m_lockFilePath};
    // After the release is in place: this may throw (the settings file being
    // no regular file), and the lock must not outlive the call then.
    if (depth == 1) {
        forgetCachedText();
    }
    work();
}

void SettingsStore::forgetCachedText() {
    const QMutexLocker lock(&m_mutex);
    if (m_iniPath.isEmpty()) {
        return;
    }
    QSettings& store = settings();
#ifdef Q_OS_UNIX
    // The current time is a time the file may already have had (several
    // writes within one millisecond); its own time plus one is not.
    moveModificationTimePast(m_iniPath, modifiedMs(QFile::encodeName(m_iniPath)));
#endif
    store.sync();
}

std::optional<QString> SettingsStore::updateString(
    const QString& key,
    const std::function<std::optional<QString>(const std::optional<QString>&)>& change) {
    std::optional<QString> result;
    exclusively([&] {
        result = readString(key);
        if (std::optional<QString> next = change(result)) {
            writeLocked(key, *next);
            result = std::move(next);
        }
    });
    return result;
}

QStringList SettingsStore::keys() const {
    const QMutexLocker lock(&m_mutex);
    QSettings& store = settings();
    store.sync();
    return store.allKeys();
}

QString SettingsStore::lockFilePath() const {
    return m_lockFilePath;
}

QString SettingsStore::location() const {
    return m_iniPath.isEmpty() ? m_settings->fileName() : m_iniPath;
}

} // namespace qm
