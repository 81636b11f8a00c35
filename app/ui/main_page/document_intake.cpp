#include "ui/main_page/document_intake.h"

#include "core/base/debug_log.h"
#include "core/storage/settings_store.h"
#include "core/vendors/vendor_learning.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <memory>

namespace qm {

DocumentIntake::DocumentIntake(QObject* parent, Reader reader, RecognitionSwitch recognitionEnabled)
    : QObject(parent), m_reader(std::move(reader)),
      m_recognitionEnabled(std::move(recognitionEnabled)) {
    if (!m_reader) {
        m_reader = &readDocumentWith;
    }
}

DocumentIntake::Reader DocumentIntake::learningReader(SettingsStore* store) {
    return [store](const QString& path, const DocumentReadOptions& intakeOptions) {
        DocumentReadOptions options = intakeOptions;
        if (store) {
            options.learned = loadLearnedVendors(*store);
        }
        return readDocumentWith(path, options);
    };
}

DocumentIntake::Reader DocumentIntake::boundedReader(ReaderSetup setup, SettingsStore* store) {
    if (setup.program.isEmpty()) {
        setup.program = defaultReaderProgram();
    }
    QString settingsFile;
#ifndef Q_OS_WIN
    // The reader opens the same INI file (on Windows the store is the
    // registry, which it finds by itself).
    if (store) {
        settingsFile = store->location();
    }
#endif
    return [setup, settingsFile, inProcess = learningReader(store)](
               const QString& path, const DocumentReadOptions& options) {
        const QFileInfo program(setup.program);
        if (!program.isFile() || !program.isExecutable()) {
            debugLog(QStringLiteral("読み取り処理が見つかりません (") + setup.program +
                     QStringLiteral(")。時間とメモリの上限なしでアプリ内で読み込みます: ") + path);
            return inProcess(path, options);
        }
        // A folder of this read's own for the whole text of a long document,
        // which stays in the reader's hands: it goes with the last copy of the
        // result that keeps it (the page holds it while the document is shown).
        // Without one the reader hands back the whole text, and start() cuts it.
        auto textFolder = std::make_shared<QTemporaryDir>();
        if (!textFolder->isValid()) {
            debugLog(QStringLiteral("一時フォルダーを作れません (") + textFolder->errorString() +
                     QStringLiteral(")。長い書類のテキストもアプリ内に受け取ります: ") + path);
            textFolder.reset();
        }
        DocumentReadResult result = readDocumentInReader(
            setup.program, path, setup.limits, options.isCancelled, options.recognitionProgress,
            options.recognizeScans, settingsFile, textFolder ? textFolder->path() : QString());
        if (!result.textFile.isEmpty())
            result.textFolder = std::move(textFolder);
        return result;
    };
}

DocumentIntake::~DocumentIntake() {
    abandonRunning();
}

void DocumentIntake::start(const QString& path) {
    abandonRunning();
    const quint64 generation = ++m_latest;
    ++m_running;
    // Shared with the worker, which may outlive this intake.
    auto abandoned = std::make_shared<std::atomic_bool>(false);
    m_runningReads.append(abandoned);
    auto* watcher = new QFutureWatcher<DocumentReadResult>(this);
    // Recognition reports the page it starts as the future's progress value,
    // with the pages to recognise as its maximum.
    connect(watcher, &QFutureWatcherBase::progressValueChanged, this,
            [this, watcher, generation, path](int page) {
                if (generation == m_latest && page > 0) {
                    emit recognitionProgress(path, page, watcher->progressMaximum());
                }
            });
    connect(watcher, &QFutureWatcher<DocumentReadResult>::finished, this,
            [this, watcher, generation, path, abandoned] {
                --m_running;
                m_runningReads.removeOne(abandoned);
                watcher->deleteLater();
                if (generation == m_latest) {
                    emit finished(path, watcher->result());
                }
            });
    watcher->setFuture(
        QtConcurrent::run([reader = m_reader, recognitionEnabled = m_recognitionEnabled, path,
                           abandoned](QPromise<DocumentReadResult>& promise) {
            DocumentReadOptions options;
            options.recognizeScans = !recognitionEnabled || recognitionEnabled();
            options.isCancelled = [abandoned] { return abandoned->load(); };
            options.recognitionProgress = [&promise](int page, int pages) {
                promise.setProgressRange(0, pages);
                promise.setProgressValue(page);
            };
            DocumentReadResult result = reader(path, options);
            // Whatever the reader, the page never gets more text than it can
            // show without freezing: a reader process has cut it already, a
            // read in this process is cut here, off the UI thread.
            cutResultText(result, maxResultTextUnits);
            promise.addResult(std::move(result));
        }));
}

void DocumentIntake::abandonRunning() {
    for (const auto& abandoned : std::as_const(m_runningReads)) {
        abandoned->store(true);
    }
}

} // namespace qm
