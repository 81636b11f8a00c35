/*
 * Keeps the waiting paths in one list without duplicates: append adds at the back, takeNext takes
 * from the front, and pushFront puts a path ahead of the rest.
 */
#include "core/document/document_queue.h"

#include "core/document/document_kind.h"
#include "core/document/document_text.h"

#include <algorithm>

namespace qm {

DocumentQueue::Added DocumentQueue::append(const QStringList& paths, const QString& current) {
    Added added;
    for (const QString& path : paths) {
        if (!isSupportedDocument(path)) {
            // Refused paths are not checked for duplicates; a supported path that is already
            // waiting or current lands in neither list.
            added.refused.append(path);
        } else if (path != current && !m_paths.contains(path)) {
            // Added at once, so a path repeated within the same call is caught too.
            m_paths.append(path);
            added.queued.append(path);
        }
    }
    return added;
}

std::optional<QString> DocumentQueue::takeNext() {
    if (m_paths.isEmpty()) {
        return std::nullopt;
    }
    return m_paths.takeFirst();
}

void DocumentQueue::pushFront(const QString& path) {
    // Removed first, so a path already waiting moves instead of standing twice.
    m_paths.removeAll(path);
    m_paths.prepend(path);
}

bool DocumentQueue::removeAt(qsizetype index) {
    if (index < 0 || index >= m_paths.size()) {
        return false;
    }
    m_paths.removeAt(index);
    return true;
}

QString refusedFilesNotice(const QStringList& refusedPaths) {
    QStringList names;
    for (const QString& path : refusedPaths) {
        const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
        // Without a separator slash is -1, and the whole path is kept as the name.
        names.append(path.mid(slash + 1));
    }
    return QStringLiteral("PDFではないため読み込めません: ") + names.join(QStringLiteral("、"));
}

} // namespace qm
