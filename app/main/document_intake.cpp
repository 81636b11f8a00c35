/*
 * Each start takes a new generation number, reads on the global thread pool, and reports on this
 * object's thread unless a newer start has followed.
 */
#include "main/document_intake.h"

#include <QFutureWatcher>
#include <QtConcurrent>

namespace qm {

DocumentIntake::DocumentIntake(QObject* parent, Reader reader)
    : QObject(parent), m_reader(std::move(reader)) {}

void DocumentIntake::start(const QString& path) {
    const quint64 generation = ++m_latest;
    ++m_running;
    auto* watcher = new QFutureWatcher<DocumentReadResult>(this);
    connect(watcher, &QFutureWatcher<DocumentReadResult>::finished, this,
            [this, watcher, generation, path] {
                --m_running;
                watcher->deleteLater();
                // After starts 1 and 2 m_latest is 2, so read 1 ends without a signal.
                if (generation == m_latest) {
                    emit finished(path, watcher->result());
                }
            });
    watcher->setFuture(QtConcurrent::run(m_reader, path));
}

} // namespace qm
