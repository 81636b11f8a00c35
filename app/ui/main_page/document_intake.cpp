#include "ui/main_page/document_intake.h"

#include "core/vendors/vendor_learning.h"

#include <QFutureWatcher>
#include <QtConcurrent>

namespace qm {

DocumentIntake::DocumentIntake(QObject* parent, Reader reader)
    : QObject(parent), m_reader(std::move(reader)) {
    if (!m_reader) {
        m_reader = [](const QString& path, const std::function<bool()>& isCancelled) {
            DocumentReadOptions options;
            options.isCancelled = isCancelled;
            return readDocumentWith(path, options);
        };
    }
}

DocumentIntake::Reader DocumentIntake::learningReader(SettingsStore* store) {
    return [store](const QString& path, const std::function<bool()>& isCancelled) {
        DocumentReadOptions options;
        options.isCancelled = isCancelled;
        if (store) {
            options.learned = loadLearnedVendors(*store);
        }
        return readDocumentWith(path, options);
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
    connect(watcher, &QFutureWatcher<DocumentReadResult>::finished, this,
            [this, watcher, generation, path, abandoned] {
                --m_running;
                m_runningReads.removeOne(abandoned);
                watcher->deleteLater();
                if (generation == m_latest) {
                    emit finished(path, watcher->result());
                }
            });
    watcher->setFuture(QtConcurrent::run([reader = m_reader, path, abandoned] {
        return reader(path, [abandoned] { return abandoned->load(); });
    }));
}

void DocumentIntake::abandonRunning() {
    for (const auto& abandoned : std::as_const(m_runningReads)) {
        abandoned->store(true);
    }
}

} // namespace qm
