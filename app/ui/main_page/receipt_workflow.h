#pragma once

#include "core/document/document_queue.h"
#include "core/filing/undo_filing.h"
#include "core/vendors/vendor_history.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace qm {

class ContentHashCache;

// The parts of working through a batch of receipts that sit around the
// single-document page: the queue of dropped documents, the duplicate check
// against the save folder (off the UI thread, through the hash cache) and the
// undo of the most recent filing (off the UI thread, over the safe move).
// Widget-free; lives on the UI thread; results arrive as signals there.
class ReceiptWorkflow final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReceiptWorkflow)

public:
    // `hashCachePath` empty: the application's cache file.
    explicit ReceiptWorkflow(QString hashCachePath = {}, QObject* parent = nullptr);
    ~ReceiptWorkflow() override;

    // ---- queue
    struct DropPlan {
        std::optional<QString> loadNow; // the document to put on the page now
        QStringList refused;            // non-PDFs of a multi-file drop, for one notice
    };
    // A single path with nothing waiting is put on the page (the intake
    // reports a file it cannot read in the text area). Otherwise the
    // documents are queued: the first replaces the document on the page when
    // nothing was waiting yet; with a queue, all of them are appended, a
    // single one too.
    DropPlan acceptDrop(const QStringList& paths, const QString& current);
    DocumentQueue& queue() { return m_queue; }
    const DocumentQueue& queue() const { return m_queue; }

    // ---- duplicate check
    // Starts checking `documentPath` against the save folder tree; a check
    // still running for another document is abandoned (its result dropped).
    void checkDuplicate(const QString& documentPath, const QString& saveRoot);
    void cancelDuplicateCheck();
    bool isCheckingDuplicate() const { return !m_checkingPath.isEmpty(); }

    // ---- undo of the last filing
    struct Filing {
        FiledDocument document;
        QString vendor;
        std::optional<detail::VendorHistory> previousRecord; // before this filing counted
        QDateTime recordedAt;                                // when its use was counted
        QString date, amount, memo;                          // the values as confirmed
    };
    // Runs on the undo's worker thread once the document is back in place
    // (not after a failed undo), before undone is emitted.
    using AfterUndo = std::function<void(const Filing&)>;
    // Remembers a filing as the one that can be undone; returns its id. Any
    // earlier filing can no longer be undone.
    quint64 rememberFiling(Filing filing);
    bool canUndo(quint64 id) const { return m_lastFiling && id == m_lastFilingId && !m_undoing; }
    // Starts taking the filing back; false when `id` is not the latest filing.
    bool undo(quint64 id, AfterUndo afterUndo = {});

signals:
    // `storedFile` relative to the save folder, empty when no duplicate.
    void duplicateChecked(const QString& documentPath, const QString& storedFile);
    void undone(const qm::ReceiptWorkflow::Filing& filing, const qm::UndoOutcome& outcome);
    void undoFailed(const qm::ReceiptWorkflow::Filing& filing, const QString& message);

private:
    DocumentQueue m_queue;
    std::shared_ptr<ContentHashCache> m_hashCache;
    QString m_checkingPath;
    quint64 m_checkGeneration = 0;
    std::optional<Filing> m_lastFiling;
    quint64 m_lastFilingId = 0;
    bool m_undoing = false;
};

} // namespace qm
