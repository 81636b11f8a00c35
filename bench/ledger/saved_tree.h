#pragma once

#include <QString>
#include <QTemporaryDir>

namespace qm::bench {

// A save folder with `count` filed documents spread over YYYY/MM folders,
// names following the naming scheme (some with memos, some suffixed, a few
// not following it), contents of random bytes 200 to 4,000 bytes long.
// Generated once per process; deleted at exit.
class SavedTree {
public:
    static SavedTree& instance();

    QString root() const { return m_dir.path(); }
    // A file outside the tree with the same bytes as a stored document.
    QString duplicateCandidate() const { return m_duplicate; }
    // A file outside the tree whose size equals stored ones but whose bytes do not.
    QString sameSizeCandidate() const { return m_sameSize; }
    QString cachePath() const { return m_cacheDir.filePath(QStringLiteral("content_hashes.json")); }
    int count() const { return m_count; }

private:
    SavedTree();
    QTemporaryDir m_dir;
    QTemporaryDir m_inbox;
    QTemporaryDir m_cacheDir;
    QString m_duplicate;
    QString m_sameSize;
    int m_count = 0;
};

} // namespace qm::bench
