#include "core/filing/native_file_ops.h"

#include "core/base/errors.h"

#include <QFile>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QDir>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qm::native {

#ifdef Q_OS_WIN

namespace {
std::wstring nativePath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}
} // namespace

QString lastOsError() {
    const DWORD code = GetLastError();
    return QStringLiteral("OS Error: %1, errno = %2")
        .arg(qt_error_string(int(code)), QString::number(code));
}

EntryKind probeEntry(const QString& path) {
    const DWORD attributes = GetFileAttributesW(nativePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
            code == ERROR_INVALID_NAME) {
            return EntryKind::Missing;
        }
        throw FileSystemError(QStringLiteral("Cannot check existence of file, path = '%1' (%2)")
                                  .arg(path, lastOsError()),
                              path);
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Other : EntryKind::File;
}

bool isPlainFile(const QString& path) {
    const DWORD attributes = GetFileAttributesW(nativePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

bool nameIsTaken(const QString& path) {
    return GetFileAttributesW(nativePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

RenameResult renameWithoutReplacing(const QString& from, const QString& to) {
    // No MOVEFILE_REPLACE_EXISTING (never replace) and no MOVEFILE_COPY_ALLOWED
    // (the caller runs its own verified copy across volumes).
    if (MoveFileExW(nativePath(from).c_str(), nativePath(to).c_str(), 0)) {
        return {RenameStatus::Done, {}};
    }
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) {
        return {RenameStatus::TargetExists, {}};
    }
    SetLastError(code);
    return {RenameStatus::Failed, lastOsError()};
}

QString removeFile(const QString& path) {
    if (DeleteFileW(nativePath(path).c_str())) {
        return {};
    }
    return lastOsError();
}

void syncDirectory(const QString&) {}

FileState stateOfPath(const QString& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(nativePath(path).c_str(), GetFileExInfoStandard, &data)) {
        return {};
    }
    FileState state;
    state.size = (qint64(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const quint64 ticks =
        (quint64(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    state.modifiedNs = qint64(ticks * 100);
    return state;
}

FileState stateOfOpenFile(int, const QString& path) {
    return stateOfPath(path);
}

bool isOpenForWriting(int) {
    return false;
}

int createUnnamedFile(const QString&) {
    return -1;
}

RenameResult linkUnnamedFile(int, const QString&) {
    return {RenameStatus::Failed, QStringLiteral("OS Error: unnamed files are not supported")};
}

#else

namespace {
QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

FileState stateFrom(const struct stat& info) {
    FileState state;
    state.size = info.st_size;
    state.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    state.inode = quint64(info.st_ino);
    state.device = quint64(info.st_dev);
    return state;
}

RenameResult renameByLinking(const QByteArray& from, const QByteArray& to) {
    // link() refuses an existing name, which gives the same guarantee as
    // RENAME_NOREPLACE on file systems without that flag.
    if (::link(from.constData(), to.constData()) == 0) {
        if (::unlink(from.constData()) == 0) {
            return {RenameStatus::Done, {}};
        }
        const QString error = lastOsError();
        ::unlink(to.constData());
        return {RenameStatus::Failed, error};
    }
    if (errno == EEXIST) {
        return {RenameStatus::TargetExists, {}};
    }
    return {RenameStatus::Failed, lastOsError()};
}
} // namespace

QString lastOsError() {
    const int code = errno;
    return QStringLiteral("OS Error: %1, errno = %2")
        .arg(qt_error_string(code), QString::number(code));
}

EntryKind probeEntry(const QString& path) {
    struct stat info {};
    if (::stat(nativePath(path).constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return EntryKind::Missing;
        }
        throw FileSystemError(QStringLiteral("Cannot check existence of file, path = '%1' (%2)")
                                  .arg(path, lastOsError()),
                              path);
    }
    return S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Other;
}

bool isPlainFile(const QString& path) {
    struct stat info {};
    return ::lstat(nativePath(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool nameIsTaken(const QString& path) {
    struct stat info {};
    return ::lstat(nativePath(path).constData(), &info) == 0;
}

RenameResult renameWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray source = nativePath(from);
    const QByteArray target = nativePath(to);
#ifdef Q_OS_LINUX
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0) {
        return {RenameStatus::Done, {}};
    }
    if (errno == EEXIST) {
        return {RenameStatus::TargetExists, {}};
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return {RenameStatus::Failed, lastOsError()};
    }
#endif
    return renameByLinking(source, target);
}

QString removeFile(const QString& path) {
    if (::unlink(nativePath(path).constData()) == 0) {
        return {};
    }
    return lastOsError();
}

void syncDirectory(const QString& path) {
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

FileState stateOfOpenFile(int handle, const QString&) {
    struct stat info {};
    return ::fstat(handle, &info) == 0 ? stateFrom(info) : FileState{};
}

FileState stateOfPath(const QString& path) {
    struct stat info {};
    return ::stat(nativePath(path).constData(), &info) == 0 ? stateFrom(info) : FileState{};
}

bool isOpenForWriting(int handle) {
#ifdef Q_OS_LINUX
    // The lease is given up at once: held, a writer opening the file would
    // have to wait for it and this process would get SIGIO.
    if (::fcntl(handle, F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(handle, F_SETLEASE, F_UNLCK);
        return false;
    }
    return errno == EAGAIN;
#else
    Q_UNUSED(handle);
    return false;
#endif
}

int createUnnamedFile(const QString& folder) {
#ifdef O_TMPFILE
    return ::open(nativePath(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#else
    Q_UNUSED(folder);
    return -1;
#endif
}

RenameResult linkUnnamedFile(int handle, const QString& path) {
    // linkat(AT_EMPTY_PATH) needs a privilege; the /proc link does not.
    const QByteArray procLink = QByteArray("/proc/self/fd/") + QByteArray::number(handle);
    if (::linkat(AT_FDCWD, procLink.constData(), AT_FDCWD, nativePath(path).constData(),
                 AT_SYMLINK_FOLLOW) == 0) {
        return {RenameStatus::Done, {}};
    }
    if (errno == EEXIST) {
        return {RenameStatus::TargetExists, {}};
    }
    return {RenameStatus::Failed, lastOsError()};
}

#endif

} // namespace qm::native
