#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace qm {

// Reads the favorites off the UI thread, so that a settings store that does
// not answer cannot freeze the window, and reports once, on the UI thread.
// With a time limit, an empty list is reported when the limit passes first
// and the late result is dropped. Destroying the object drops the result.
class FavoritesLoad final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FavoritesLoad)

public:
    using LoadFunction = std::function<QStringList()>;

    FavoritesLoad(LoadFunction load, std::optional<std::chrono::milliseconds> limit,
                  QObject* parent);

    void start();

signals:
    void finished(const QStringList& favorites);

private:
    struct Outcome {
        QStringList favorites;
        std::optional<QString> failure;
    };

    void onLoaded();
    void onTimeout();
    void report(const QStringList& favorites);

    LoadFunction m_load;
    std::optional<std::chrono::milliseconds> m_limit;
    QFutureWatcher<Outcome> m_watcher;
    QTimer m_limitTimer;
    bool m_reported = false;
};

} // namespace qm
