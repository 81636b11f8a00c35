#include "ui/vendors/favorites_load.h"

#include "core/base/debug_log.h"
#include "core/base/errors.h"

#include <QtConcurrent/QtConcurrentRun>

namespace qm {

FavoritesLoad::FavoritesLoad(LoadFunction load, std::optional<std::chrono::milliseconds> limit,
                             QObject* parent)
    : QObject(parent), m_load(std::move(load)), m_limit(limit) {
    m_limitTimer.setSingleShot(true);
    connect(&m_watcher, &QFutureWatcher<Outcome>::finished, this, &FavoritesLoad::onLoaded);
    connect(&m_limitTimer, &QTimer::timeout, this, &FavoritesLoad::onTimeout);
}

void FavoritesLoad::start() {
    // The worker gets its own copy of the function: it may outlive this object
    // when the screen closes while the store is still being read.
    m_watcher.setFuture(QtConcurrent::run([load = m_load]() -> Outcome {
        try {
            return {load(), std::nullopt};
        } catch (const std::exception& failure) {
            return {{}, describeFailure(failure)};
        } catch (...) {
            return {{}, QStringLiteral("unknown failure")};
        }
    }));
    if (m_limit) {
        m_limitTimer.start(*m_limit);
    }
}

void FavoritesLoad::onLoaded() {
    if (m_reported) {
        return;
    }
    const Outcome outcome = m_watcher.result();
    if (outcome.failure) {
        // C++ exceptions carry no stack trace; the description is all there is.
        debugLog(QStringLiteral("お気に入り読み込みエラー: ") + *outcome.failure +
                 QStringLiteral("\n"));
        report({});
        return;
    }
    report(outcome.favorites);
}

void FavoritesLoad::onTimeout() {
    if (m_reported) {
        return;
    }
    debugLog(QStringLiteral("お気に入り読み込みがタイムアウトしました"));
    report({});
}

void FavoritesLoad::report(const QStringList& favorites) {
    m_reported = true;
    m_limitTimer.stop();
    emit finished(favorites);
}

} // namespace qm
