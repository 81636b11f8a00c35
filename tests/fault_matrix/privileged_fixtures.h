#pragma once

#include <QString>
#include <memory>

namespace qm::testing {

// The faults below need privileges that a developer machine or a CI runner
// may not grant. Each factory returns nullptr and sets `whyNot` when the
// technique does not work here, so the caller can skip with that reason.
// They work as root, where plain permission bits would not stop anything.

// Gives the process its own mount table, so that the mounts of the tests
// vanish with it, even when it is killed. Call before any thread starts.
void enterPrivateMountNamespace();
// Empty when mounts are possible; otherwise why not.
QString mountUnavailableReason();

// A mount that is detached again when the object goes away.
class ScopedMount final {
public:
    ~ScopedMount();
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;

    // A tmpfs of `bytes` at the existing folder `dir`.
    static std::unique_ptr<ScopedMount> tmpfs(const QString& dir, qint64 bytes, QString* whyNot);
    // `dir` bound onto itself read-only: nothing below it can be created,
    // renamed or deleted, and a rename out of it crosses a mount.
    static std::unique_ptr<ScopedMount> readOnlyBind(const QString& dir, QString* whyNot);

private:
    explicit ScopedMount(QString dir) : m_dir(std::move(dir)) {}
    QString m_dir;
};

// The immutable attribute (chattr +i): the file or folder cannot be renamed,
// deleted or (for a folder) changed, even by root. Cleared when the object
// goes away.
class ScopedImmutable final {
public:
    ~ScopedImmutable();
    ScopedImmutable(const ScopedImmutable&) = delete;
    ScopedImmutable& operator=(const ScopedImmutable&) = delete;

    static std::unique_ptr<ScopedImmutable> set(const QString& path, QString* whyNot);

private:
    explicit ScopedImmutable(QString path) : m_path(std::move(path)) {}
    QString m_path;
};

} // namespace qm::testing
