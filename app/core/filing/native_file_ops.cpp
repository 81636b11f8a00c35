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

#else

namespace {
QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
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

#endif

} // namespace qm::native
