#pragma once

#include "core/document/document_text.h"

#include <QList>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

namespace qm {

class SettingsStore;

// Reads documents off the UI thread. Only the newest read reports back: a
// read started later makes the results of every earlier one stale, and the
// earlier reads are told to stop. Destroying the intake abandons every read
// still running, so that the app can wait for its workers when it closes
// without waiting for a long document.
class DocumentIntake final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentIntake)

public:
    // Runs on a worker thread; should give up soon after `isCancelled` answers
    // true (its result is then dropped).
    using Reader = std::function<DocumentReadResult(const QString& path,
                                                    const std::function<bool()>& isCancelled)>;

    // The default reader is readDocumentWith, cancellable.
    explicit DocumentIntake(QObject* parent = nullptr, Reader reader = {});
    // readDocumentWith, cancellable, proposing vendors with what the store has
    // learned (numbers, favorites, history), read on the worker each time.
    static Reader learningReader(SettingsStore* store);
    ~DocumentIntake() override;

    void start(const QString& path);
    bool isReading() const { return m_running > 0; }

signals:
    void finished(const QString& path, const qm::DocumentReadResult& result);

private:
    using AbandonFlag = std::shared_ptr<std::atomic_bool>;

    void abandonRunning();

    Reader m_reader;
    QList<AbandonFlag> m_runningReads;
    quint64 m_latest = 0;
    int m_running = 0;
};

} // namespace qm
