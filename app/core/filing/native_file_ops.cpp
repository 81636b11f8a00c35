/*
 * Puts one set of file operations over the Windows and the POSIX calls. Renames and links report
 * an occupied name as TargetExists and do not replace what is there. The plain-file functions
 * refuse links and pipes, and an append either reaches the disk or is cut back. lastOsError reads
 * the error the system keeps for the thread, so it has to be called before another system call can
 * overwrite it. Where a platform has no counterpart, the function gives a fixed answer, and
 * callers need a second way for that case.
 */
#include "core/filing/native_file_ops.h"

#include "core/base/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QDir>
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qm::native {

namespace {
QString notPlainFile(const QString& path) {
    return QStringLiteral("通常のファイルではないため開きません("
                          "シンボリックリンクや名前付きパイプは使いません): ") +
           path;
}
} // namespace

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
        // These codes mean that nothing can be at the path. Other failures, such as denied access,
        // leave the question open and are thrown, so that an unreadable entry is not taken for a
        // missing one.
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
            code == ERROR_INVALID_NAME) {
            return EntryKind::Missing;
        }
        // Both values go into one arg call: a path that itself contains "%2" is then not filled in
        // by a second pass.
        throw FileSystemError(QStringLiteral("Cannot check existence of file, path = '%1' (%2)")
                                  .arg(path, lastOsError()),
                              path);
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Other : EntryKind::File;
}

// Symbolic links and junctions carry the reparse point attribute and are turned down along with
// folders.
bool isPlainFile(const QString& path) {
    const DWORD attributes = GetFileAttributesW(nativePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

// The attributes are those of the entry itself, so a folder or a link with no target also occupies
// the name.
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
    // lastOsError asks the system again, so the code saved right after the move is put back first.
    SetLastError(code);
    return {RenameStatus::Failed, lastOsError()};
}

QString removeFile(const QString& path) {
    if (DeleteFileW(nativePath(path).c_str())) {
        return {};
    }
    return lastOsError();
}

// Does nothing on Windows; it exists so that shared callers need no platform check.
void syncDirectory(const QString&) {}

FileState stateOfPath(const QString& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(nativePath(path).c_str(), GetFileExInfoStandard, &data)) {
        return {};
    }
    FileState state;
    // The size comes in two 32-bit halves, and the high one is widened before the shift: high 1
    // and low 5 give 4294967301. Inode and device keep their defaults here.
    state.size = (qint64(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const quint64 ticks =
        (quint64(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    state.modifiedNs = qint64(ticks * 100);
    return state;
}

// The handle is not used: the answer is about whatever the path names at the time of the call.
FileState stateOfOpenFile(int, const QString& path) {
    return stateOfPath(path);
}

// A fixed answer, not a finding: writers are not looked for on Windows.
bool isOpenForWriting(int) {
    return false;
}

// Callers must be ready for -1 and use a named file instead; linkUnnamedFile accordingly just
// reports failure.
int createUnnamedFile(const QString&) {
    return -1;
}

RenameResult linkUnnamedFile(int, const QString&) {
    return {RenameStatus::Failed, QStringLiteral("OS Error: unnamed files are not supported")};
}

PlainFileContent readPlainFile(const QString& path) {
    PlainFileContent content;
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone looks absent. The second test keeps
    // it from passing as a missing file; it is refused below.
    if (!info.exists() && !info.isSymLink()) {
        content.missing = true;
        return content;
    }
    if (info.isSymLink() || !info.isFile()) {
        content.error = notPlainFile(path);
        return content;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        content.error = file.errorString();
        return content;
    }
    content.bytes = file.readAll();
    // Bytes read before the failure stay in the result, so the error has to be checked before the
    // bytes are used.
    if (file.error() != QFileDevice::NoError) {
        content.error = file.errorString();
    }
    return content;
}

QString appendLineToPlainFile(const QString& path, const QByteArray& line) {
    // No O_NOFOLLOW here: the entry is looked at before and after opening.
    const QFileInfo before(path);
    if (before.isSymLink() || (before.exists() && !before.isFile())) {
        return notPlainFile(path);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        return file.errorString();
    }
    const QFileInfo after(path);
    if (after.isSymLink() || !after.isFile()) {
        return notPlainFile(path);
    }
    // The length before the write is also the point to which a failed write is cut back.
    const qint64 size = file.size();
    QByteArray bytes;
    char last = '\n';
    // A file ending in the middle of a record gets a line break first. The torn piece then stays a
    // line of its own, and the new record is not glued to it.
    if (size > 0 && file.seek(size - 1) && file.getChar(&last) && last != '\n') {
        bytes.append('\n');
    }
    bytes.append(line);
    bytes.append('\n');
    // The order counts: flush hands Qt's buffer to the system, and _commit then has the system
    // write it to the disk. The first step that fails skips the rest.
    if (!file.seek(size) || file.write(bytes) != bytes.size() || !file.flush() ||
        ::_commit(file.handle()) != 0) {
        // Taken before resize, which can change the file's error state.
        const QString error = file.errorString();
        file.resize(size);
        return error;
    }
    return {};
}

#else

namespace {
QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

FileState stateFrom(const struct stat& info) {
    FileState state;
    state.size = info.st_size;
    // Widened before multiplying, so the product is computed in 64 bits: 2 s and 5 ns give
    // 2000000005.
    state.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    state.inode = quint64(info.st_ino);
    state.device = quint64(info.st_dev);
    return state;
}

// Not a single step like a real rename: between link and unlink the file has both names, and a
// stop there leaves both. Across file systems link fails, and the result is Failed.
RenameResult renameByLinking(const QByteArray& from, const QByteArray& to) {
    // link() refuses an existing name, which gives the same guarantee as
    // RENAME_NOREPLACE on file systems without that flag.
    if (::link(from.constData(), to.constData()) == 0) {
        if (::unlink(from.constData()) == 0) {
            return {RenameStatus::Done, {}};
        }
        // Kept before the new name is taken back, since that unlink can overwrite errno. Removing
        // the new name leaves the file under its old one alone.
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
    // Copied first, because building the text may itself change errno.
    const int code = errno;
    return QStringLiteral("OS Error: %1, errno = %2")
        .arg(qt_error_string(code), QString::number(code));
}

EntryKind probeEntry(const QString& path) {
    struct stat info {};
    if (::stat(nativePath(path).constData(), &info) != 0) {
        // ENOTDIR arises when a part of the path is a file, as in "a.pdf/b"; nothing can exist
        // below it.
        if (errno == ENOENT || errno == ENOTDIR) {
            return EntryKind::Missing;
        }
        throw FileSystemError(QStringLiteral("Cannot check existence of file, path = '%1' (%2)")
                                  .arg(path, lastOsError()),
                              path);
    }
    // stat follows links, so a link to a regular file is a File here, although isPlainFile turns
    // it down. A dangling link is Missing here while nameIsTaken reports it as taken.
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
    // These three errors say that the kernel or the file system lacks the flag, and only they lead
    // on to the link method. Others, such as EXDEV for a move to another file system, are final.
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

// Makes new or changed names in the folder durable, which syncing a file's data does not promise.
// Failures are ignored, so a caller cannot learn of them.
void syncDirectory(const QString& path) {
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Asks the open file itself, so the answer stays with that file even if its path has been renamed
// or replaced. A failure gives a default FileState.
FileState stateOfOpenFile(int handle, const QString&) {
    struct stat info {};
    return ::fstat(handle, &info) == 0 ? stateFrom(info) : FileState{};
}

FileState stateOfPath(const QString& path) {
    struct stat info {};
    return ::stat(nativePath(path).constData(), &info) == 0 ? stateFrom(info) : FileState{};
}

// Asks for a read lease, which Linux refuses while the file is open for writing. The handle must
// itself be read-only, or it would count as such a writer.
bool isOpenForWriting(int handle) {
#ifdef Q_OS_LINUX
    // The lease is given up at once: held, a writer opening the file would
    // have to wait for it and this process would get SIGIO.
    if (::fcntl(handle, F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(handle, F_SETLEASE, F_UNLCK);
        return false;
    }
    // Other errors, such as a file system without leases, also give false. So true means a writer
    // was found, but false does not prove there is none.
    return errno == EAGAIN;
#else
    Q_UNUSED(handle);
    return false;
#endif
}

int createUnnamedFile(const QString& folder) {
#ifdef O_TMPFILE
    // The file has no name and disappears when the handle is closed, unless linkUnnamedFile names
    // it first. It must be made on the file system where the name is to go, as links cannot cross.
    // The 0600 mode keeps it to its owner.
    return ::open(nativePath(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#else
    Q_UNUSED(folder);
    return -1;
#endif
}

RenameResult linkUnnamedFile(int handle, const QString& path) {
    // linkat(AT_EMPTY_PATH) needs a privilege; the /proc link does not.
    const QByteArray procLink = QByteArray("/proc/self/fd/") + QByteArray::number(handle);
    // AT_SYMLINK_FOLLOW makes the call link the open file behind the /proc entry, not the entry.
    // Like link(), it refuses an existing name.
    if (::linkat(AT_FDCWD, procLink.constData(), AT_FDCWD, nativePath(path).constData(),
                 AT_SYMLINK_FOLLOW) == 0) {
        return {RenameStatus::Done, {}};
    }
    if (errno == EEXIST) {
        return {RenameStatus::TargetExists, {}};
    }
    return {RenameStatus::Failed, lastOsError()};
}

namespace {

// fdatasync leaves out metadata such as the modification time but still writes the new length,
// without which appended bytes could not be read back.
int syncData(int handle) {
#ifdef Q_OS_LINUX
    return ::fdatasync(handle);
#else
    return ::fsync(handle);
#endif
}

// write may take fewer bytes than asked. If 6 of 10 go out, the next round writes the remaining 4
// from offset 6. An interrupted call is repeated from the same offset.
QString writeAll(int handle, const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(handle, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return lastOsError();
        }
        // Without this a call that makes no progress would keep the loop running for good.
        if (n == 0) {
            return QStringLiteral("OS Error: nothing could be written");
        }
        written += qsizetype(n);
    }
    return {};
}

// O_NOFOLLOW refuses a link at the path (ELOOP) instead of opening what it
// points to. O_NONBLOCK keeps the opening of a named pipe that no one reads
// from waiting for good; a regular file ignores it.
int openWithoutFollowing(const QString& path, int flags) {
    return ::open(nativePath(path).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
}

} // namespace

PlainFileContent readPlainFile(const QString& path) {
    PlainFileContent content;
    // The type is checked on the open handle, not on the path, so the file that was checked is the
    // one that is read.
    const int handle = openWithoutFollowing(path, O_RDONLY);
    if (handle < 0) {
        if (errno == ENOENT) {
            content.missing = true;
        } else {
            content.error = errno == ELOOP ? notPlainFile(path) : lastOsError();
        }
        return content;
    }
    struct stat info {};
    if (::fstat(handle, &info) != 0) {
        content.error = lastOsError();
    } else if (!S_ISREG(info.st_mode)) {
        content.error = notPlainFile(path);
    }
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    // An error found by the checks above also keeps this loop from starting, so a pipe or folder
    // is not read and the handle is still closed below.
    while (content.error.isEmpty()) {
        const ssize_t n = ::read(handle, chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            content.error = lastOsError();
        } else if (n == 0) {
            break;
        } else {
            content.bytes.append(chunk.constData(), qsizetype(n));
        }
    }
    ::close(handle);
    // The part read before a failure is dropped, so a caller does not take it for the whole file.
    if (!content.error.isEmpty()) {
        content.bytes.clear();
    }
    return content;
}

QString appendLineToPlainFile(const QString& path, const QByteArray& line) {
    // Read and write: the last byte tells whether a torn line must be ended.
    const int handle = openWithoutFollowing(path, O_RDWR | O_APPEND | O_CREAT);
    if (handle < 0) {
        return errno == ELOOP ? notPlainFile(path) : lastOsError();
    }
    struct stat info {};
    if (::fstat(handle, &info) != 0) {
        const QString error = lastOsError();
        ::close(handle);
        return error;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(handle);
        return notPlainFile(path);
    }
    QByteArray bytes;
    char last = '\n';
    // pread looks at the last byte without moving the file position. For a file ending in
    // {"event":"fi the new bytes start with a line break, and the torn piece stays apart as one
    // damaged line.
    if (info.st_size > 0 && ::pread(handle, &last, 1, info.st_size - 1) == 1 && last != '\n') {
        bytes.append('\n');
    }
    bytes.append(line);
    bytes.append('\n');
    QString error = writeAll(handle, bytes);
    // A write that succeeded may still be in memory; the sync is what lets an empty return mean
    // that the line is on the disk.
    if (error.isEmpty() && syncData(handle) != 0) {
        error = lastOsError();
    }
    // Cuts back to the length measured before the write. A line appended by someone else in
    // between would go too, so callers must hold a lock around this function, as appendLocked
    // does.
    if (!error.isEmpty() && ::ftruncate(handle, info.st_size) == 0) {
        // What failed is taken back, so a reported failure leaves no line.
        syncData(handle);
    }
    ::close(handle);
    if (error.isEmpty() && info.st_size == 0) {
        // A file just made: its name must reach the disk as well.
        syncDirectory(QFileInfo(path).absolutePath());
    }
    return error;
}

#endif

} // namespace qm::native
