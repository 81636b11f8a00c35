/*
 * Creates faults through the kernel, as mounts and as the immutable attribute, each undone by the
 * destructor of the object that stands for it. enterPrivateMountNamespace has to succeed first for
 * the mounts: while mountReason holds text, both mount factories refuse and pass that text on. The
 * immutable attribute does not depend on it.
 */
#include "privileged_fixtures.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::testing {
namespace {

QString mountReason = QStringLiteral("the private mount namespace was not set up");

// Reads errno, so call it straight after the failed call, before close() or another call can
// overwrite it.
QString errnoText(const char* what) {
    return QStringLiteral("%1: %2").arg(QString::fromUtf8(what),
                                        QString::fromUtf8(std::strerror(errno)));
}

bool changeImmutableFlag(const QString& path, bool on, QString* whyNot) {
    const QByteArray native = QFile::encodeName(path);
    // Read-only access is enough for the flag ioctls and also opens folders, which cannot be
    // opened for writing. O_NONBLOCK keeps a FIFO from blocking the open.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *whyNot = errnoText("open");
        return false;
    }
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (!ok) {
        *whyNot = errnoText("FS_IOC_GETFLAGS");
    } else {
        // FS_IOC_SETFLAGS replaces the whole set, so the flags just read are written back with one
        // bit changed.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (!ok) {
            *whyNot = errnoText("FS_IOC_SETFLAGS (needs CAP_LINUX_IMMUTABLE)");
        }
    }
    ::close(fd);
    return ok;
}

} // namespace

void enterPrivateMountNamespace() {
    if (::unshare(CLONE_NEWNS) != 0) {
        mountReason = errnoText("unshare(CLONE_NEWNS) (needs CAP_SYS_ADMIN)");
        return;
    }
    // A new namespace can still share mount events with the one it was copied from. Without this
    // step the test mounts could show up outside the process.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        mountReason = errnoText("making / private");
        return;
    }
    mountReason.clear();
}

QString mountUnavailableReason() {
    return mountReason;
}

// MNT_DETACH takes the mount out of the tree at once, even while files below it are still open.
ScopedMount::~ScopedMount() {
    ::umount2(QFile::encodeName(m_dir).constData(), MNT_DETACH);
}

std::unique_ptr<ScopedMount> ScopedMount::tmpfs(const QString& dir, qint64 bytes, QString* whyNot) {
    if (!mountReason.isEmpty()) {
        *whyNot = mountReason;
        return nullptr;
    }
    // For 1048576 bytes this gives "size=1048576,mode=0755".
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("qm-fault-tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0,
                options.constData()) != 0) {
        *whyNot = errnoText("mount -t tmpfs");
        return nullptr;
    }
    return std::unique_ptr<ScopedMount>(new ScopedMount(dir));
}

std::unique_ptr<ScopedMount> ScopedMount::readOnlyBind(const QString& dir, QString* whyNot) {
    if (!mountReason.isEmpty()) {
        *whyNot = mountReason;
        return nullptr;
    }
    const QByteArray native = QFile::encodeName(dir);
    if (::mount(native.constData(), native.constData(), nullptr, MS_BIND, nullptr) != 0) {
        *whyNot = errnoText("mount --bind");
        return nullptr;
    }
    // Owned before the remount, so that a failure there detaches the still writable bind on
    // return. Two calls are needed because mount() ignores MS_RDONLY when it creates a bind.
    std::unique_ptr<ScopedMount> mounted(new ScopedMount(dir));
    if (::mount(nullptr, native.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
        0) {
        *whyNot = errnoText("remount read-only");
        return nullptr;
    }
    return mounted;
}

ScopedImmutable::~ScopedImmutable() {
    QString ignored;
    changeImmutableFlag(m_path, false, &ignored);
}

std::unique_ptr<ScopedImmutable> ScopedImmutable::set(const QString& path, QString* whyNot) {
    if (!changeImmutableFlag(path, true, whyNot)) {
        return nullptr;
    }
    return std::unique_ptr<ScopedImmutable>(new ScopedImmutable(path));
}

} // namespace qm::testing
