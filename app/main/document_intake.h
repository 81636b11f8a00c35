#pragma once

#include "core/document/document_text.h"

#include <QObject>
#include <functional>

namespace qm {

// Reads documents off the UI thread. Only the newest read reports back: a
// read started later makes the results of every earlier one stale.
class DocumentIntake final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentIntake)

public:
    using Reader = std::function<DocumentReadResult(const QString& path)>;

    explicit DocumentIntake(QObject* parent = nullptr, Reader reader = &readDocument);

    void start(const QString& path);
    bool isReading() const { return m_running > 0; }

signals:
    void finished(const QString& path, const qm::DocumentReadResult& result);

private:
    Reader m_reader;
    quint64 m_latest = 0;
    int m_running = 0;
};

} // namespace qm
