/*
 * Decides which dropped document is loaded and which ones wait, and runs duplicate checks and
 * undos on the global thread pool. A QFutureWatcher owned by the workflow brings each result back
 * to its thread as a signal. The jobs capture copies and the shared cache, not the workflow
 * itself, so they can outlive it. A generation number sorts out stale checks; an id and a busy
 * flag guard the undo.
 */
#include "ui/main_page/receipt_workflow.h"

#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/ledger/content_hash_cache.h"
#include "core/ledger/duplicate_finder.h"

#include <QFutureWatcher>
#include <QtConcurrent>

namespace qm {
namespace {

// An empty outcome means the undo failed, and failure then holds the message.
struct UndoAttempt {
    std::optional<UndoOutcome> outcome;
    QString failure;
};

} // namespace

ReceiptWorkflow::ReceiptWorkflow(QString hashCachePath, QObject* parent)
    : QObject(parent),
      m_hashCache(std::make_shared<ContentHashCache>(
          hashCachePath.isEmpty() ? ContentHashCache::defaultFilePath() : hashCachePath)) {
    // The cache file is read on the worker that runs the first check.
    QThreadPool::globalInstance()->start([cache = m_hashCache] { cache->load(); });
}

ReceiptWorkflow::~ReceiptWorkflow() = default;

ReceiptWorkflow::DropPlan ReceiptWorkflow::acceptDrop(const QStringList& paths,
                                                      const QString& current) {
    DropPlan plan;
    // Read before append changes the queue. With nothing waiting, dropping A, B and C loads A and
    // leaves B and C queued; dropping D after that only appends it.
    const bool wasWaiting = !m_queue.isEmpty();
    // A single document replaces the one on the page, unless others wait:
    // then it joins them, as several dropped together would.
    if (paths.size() == 1 && !wasWaiting) {
        plan.loadNow = paths.first();
        return plan;
    }
    const DocumentQueue::Added added = m_queue.append(paths, wasWaiting ? current : QString());
    plan.refused = added.refused;
    if (!wasWaiting) {
        plan.loadNow = m_queue.takeNext();
    }
    return plan;
}

// An older job is not stopped, only ignored: if A starts as generation 1 and B as 2, A's result
// finds 1 != 2 and is dropped.
void ReceiptWorkflow::checkDuplicate(const QString& documentPath, const QString& saveRoot) {
    const quint64 generation = ++m_checkGeneration;
    m_checkingPath = documentPath;
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this,
            [this, watcher, generation, documentPath] {
                // Comes before the stale check so that abandoned watchers are freed too.
                watcher->deleteLater();
                if (generation != m_checkGeneration) {
                    return; // another document is on the page by now
                }
                m_checkingPath.clear();
                emit duplicateChecked(documentPath, watcher->result());
            });
    watcher->setFuture(QtConcurrent::run([cache = m_hashCache, documentPath, saveRoot] {
        try {
            return findStoredDuplicate(documentPath, saveRoot, *cache).value_or(QString());
        } catch (const std::exception& failure) {
            debugLog(QStringLiteral("重複チェックエラー: ") + describeFailure(failure));
            // A failed check reaches the receiver as an empty result, just like no duplicate.
            return QString();
        }
    }));
}

void ReceiptWorkflow::cancelDuplicateCheck() {
    ++m_checkGeneration;
    m_checkingPath.clear();
}

quint64 ReceiptWorkflow::rememberFiling(Filing filing) {
    m_lastFiling = std::move(filing);
    return ++m_lastFilingId;
}

bool ReceiptWorkflow::undo(quint64 id, AfterUndo afterUndo) {
    if (!canUndo(id)) {
        return false;
    }
    m_undoing = true;
    const Filing filing = *m_lastFiling;
    auto* watcher = new QFutureWatcher<UndoAttempt>(this);
    connect(watcher, &QFutureWatcher<UndoAttempt>::finished, this, [this, watcher, filing] {
        watcher->deleteLater();
        m_undoing = false;
        const UndoAttempt attempt = watcher->result();
        if (attempt.outcome) {
            // Forgotten only on success; after a failure the same id can be undone again.
            m_lastFiling.reset();
            emit undone(filing, *attempt.outcome);
        } else {
            emit undoFailed(filing, attempt.failure);
        }
    });
    watcher->setFuture(QtConcurrent::run([filing, afterUndo = std::move(afterUndo)] {
        UndoAttempt attempt;
        try {
            attempt.outcome = undoFiling(filing.document);
        } catch (const std::exception& failure) {
            attempt.failure = describeFailure(failure);
            return attempt;
        }
        if (afterUndo) {
            afterUndo(filing);
        }
        return attempt;
    }));
    return true;
}

} // namespace qm
