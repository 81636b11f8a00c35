#pragma once

#include "core/document/document_text.h"
#include "core/document/reader_process.h"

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
    // Runs on a worker thread with the options the intake fills in: whether
    // scans are recognised, a cancel check that answers true once the read is
    // abandoned (it should give up soon after; its result is then dropped) and
    // a progress callback for recognised pages.
    using Reader =
        std::function<DocumentReadResult(const QString& path, const DocumentReadOptions& options)>;
    // Asked on the worker thread at the start of each read: recognise pages
    // without text? (Reads the settings store, so it stays off the UI thread.)
    using RecognitionSwitch = std::function<bool()>;

    // The default reader is readDocumentWith; without a switch scans are
    // recognised.
    explicit DocumentIntake(QObject* parent = nullptr, Reader reader = {},
                            RecognitionSwitch recognitionEnabled = {});
    // readDocumentWith, proposing vendors with what the store has learned
    // (numbers, favorites, history), read on the worker each time.
    static Reader learningReader(SettingsStore* store);
    // Reads each document in the reader process of `setup` (see
    // reader_process.h): a document that spins, recurses or allocates without
    // end costs that process, which is killed at its bounds or as soon as the
    // read is abandoned, and the result says why. The reader learns from
    // `store`. A long text stays with the reader: the result carries its
    // beginning (within the limits' resultTextUnits), and its whole text is in
    // a temporary folder of the read's own, which the result keeps
    // (textFolder). Without the program (a bundle that lacks it) the document
    // is read in this process like learningReader, unbounded, and the debug
    // log says so.
    static Reader boundedReader(ReaderSetup setup, SettingsStore* store);
    ~DocumentIntake() override;

    // Reads `path` on a worker; finished() brings the result, its text cut
    // to maxResultTextUnits at most (cutResultText) whatever the reader.
    void start(const QString& path);
    bool isReading() const { return m_running > 0; }

signals:
    // The newest read is recognising page `page` (from 1) of `pages`.
    void recognitionProgress(const QString& path, int page, int pages);
    void finished(const QString& path, const qm::DocumentReadResult& result);

private:
    using AbandonFlag = std::shared_ptr<std::atomic_bool>;

    void abandonRunning();

    Reader m_reader;
    RecognitionSwitch m_recognitionEnabled;
    QList<AbandonFlag> m_runningReads;
    quint64 m_latest = 0;
    int m_running = 0;
};

} // namespace qm
