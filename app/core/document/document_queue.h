#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace qm {

// The documents waiting after the one on the page, in the order they were
// dropped or picked. Lives for the session only. Plain data; UI thread.
class DocumentQueue {
public:
    struct Added {
        QStringList queued;  // PDFs taken into the queue, in order
        QStringList refused; // paths that are not PDFs
    };

    // Appends the PDFs and images among `paths` (document_kind.h); a path
    // already waiting, or equal to `current`, is not added twice.
    Added append(const QStringList& paths, const QString& current = {});

    // Removes and returns the first waiting path.
    std::optional<QString> takeNext();
    // Puts a path back at the front (a document that made way for another).
    void pushFront(const QString& path);
    // Removes the waiting path at `index`; false when out of range.
    bool removeAt(qsizetype index);
    void clear() { m_paths.clear(); }

    const QStringList& paths() const { return m_paths; }
    qsizetype size() const { return m_paths.size(); }
    bool isEmpty() const { return m_paths.isEmpty(); }

private:
    QStringList m_paths;
};

// The one notice for the files of a drop that are not PDFs:
// "PDFではないため読み込めません: a.txt、b.png" (file names only).
QString refusedFilesNotice(const QStringList& refusedPaths);

} // namespace qm
