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
std::unique_ptr<QSettings> openApplicationStore() {
#ifdef Q_OS_WIN
    const auto format = QSettings::NativeFormat;
#else
    // An INI file under the configuration folder, which XDG_CONFIG_HOME moves.
    const auto format = QSettings::IniFormat;
#endif
    return std::make_unique<QSettings>(format, QSettings::UserScope,
                                       QString::fromLatin1(organisationName),
                                       QString::fromLatin1(applicationName));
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
QString lockFileFor(const QSettings& settings) {
    if (settings.format() == QSettings::IniFormat) {
        const QFileInfo file(settings.fileName());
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

QString lockFailure(const QLockFile& lock) {
    switch (lock.error()) {
    case QLockFile::LockFailedError:
        return QStringLiteral("another process keeps the settings locked");
    case QLockFile::PermissionError:
        return QStringLiteral("the lock file cannot be created (permission denied)");
    case QLockFile::UnknownError:
    case QLockFile::NoError:
        break;
    }
    return QStringLiteral("the lock file cannot be created");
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

SettingsStore::SettingsStore()
    : m_settings(openApplicationStore()), m_lockFilePath(lockFileFor(*m_settings)) {}

SettingsStore::SettingsStore(const QString& iniFilePath)
    : m_settings(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat)),
      m_lockFilePath(lockFileFor(*m_settings)) {}

SettingsStore::~SettingsStore() = default;

std::optional<QString> SettingsStore::readString(const QString& key) const {
    const QMutexLocker lock(&m_mutex);
    // Picks up what another process (the CLI or the app) wrote meanwhile.
    m_settings->sync();
    if (!readable(*m_settings)) {
        throw FileSystemError(QStringLiteral("Cannot read settings: ") +
                                  statusText(m_settings->status()),
                              location());
    }
    const QVariant value = m_settings->value(key);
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
    // Merge onto what other processes wrote, not onto this one's old view.
    m_settings->sync();
#ifdef Q_OS_UNIX
    const qint64 previousMs = m_settings->format() == QSettings::IniFormat
                                  ? modifiedMs(QFile::encodeName(m_settings->fileName()))
                                  : -1;
#else
    const qint64 previousMs = -1;
#endif
    const QVariant previous = m_settings->value(key);
    m_settings->setValue(key, value);
    m_settings->sync();
    const QSettings::Status status = m_settings->status();
    if (status != QSettings::NoError) {
        // QSettings keeps an unwritten value in its process-wide cache and
        // would hand it to the next read; put back what is on disk.
        if (previous.isValid()) {
            m_settings->setValue(key, previous);
        } else {
            m_settings->remove(key);
        }
        const QString cause = status == QSettings::AccessError
                                  ? writeFailureCause(*m_settings, value.toUtf8().size())
                                  : statusText(status);
        throw FileSystemError(QStringLiteral("Cannot write settings: ") + cause, location());
    }
    if (m_settings->format() == QSettings::IniFormat) {
        moveModificationTimePast(m_settings->fileName(), previousMs);
    }
}

void SettingsStore::exclusively(const std::function<void()>& work) {
    ProcessLocks& locks = processLocks();
    const QMutexLocker processLock(&locks.mutex);
    int& depth = locks.depth[m_lockFilePath];
    if (depth == 0) {
        QDir().mkpath(QFileInfo(m_lockFilePath).absolutePath());
        auto file = std::make_shared<QLockFile>(m_lockFilePath);
        file->setStaleLockTime(staleLockMs);
        if (!file->tryLock(lockWaitMs)) {
            throw FileSystemError(QStringLiteral("Cannot lock settings: ") + lockFailure(*file),
                                  m_lockFilePath);
        }
        locks.held.insert(m_lockFilePath, file);
        forgetCachedText();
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
    work();
}

void SettingsStore::forgetCachedText() {
    const QMutexLocker lock(&m_mutex);
    if (m_settings->format() != QSettings::IniFormat) {
        return;
    }
#ifdef Q_OS_UNIX
    // The current time is a time the file may already have had (several
    // writes within one millisecond); its own time plus one is not.
    const QString file = m_settings->fileName();
    moveModificationTimePast(file, modifiedMs(QFile::encodeName(file)));
#endif
    m_settings->sync();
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
    m_settings->sync();
    return m_settings->allKeys();
}

QString SettingsStore::lockFilePath() const {
    return m_lockFilePath;
}

QString SettingsStore::location() const {
    return m_settings->fileName();
}

} // namespace qm
