/*
 * Carries out adding, removing, exporting and importing favourite vendors for one screen. Each
 * method asks the user where needed, works through a `FavoriteVendorsStorage` made for that call,
 * and catches standard exceptions instead of passing them on. The three that change the list
 * return the new list, or `nullopt` when the screen has nothing to update. The screen may close
 * while a dialog or a worker is being waited for, so notices and the later import steps check that
 * it is still open.
 */
#include "ui/vendors/favorites_exchange_flow.h"

#include "core/base/clock.h"
#include "core/base/errors.h"
#include "core/vendors/favorite_vendors_storage.h"
#include "services/favorites_prompts.h"
#include "services/file_dialogs.h"
#include "services/notices.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

namespace qm {
namespace {

// Refusals and failures stay up twice as long as successes, 4 seconds against 2.
constexpr int refusalMs = 4000;
constexpr int successMs = 2000;

const QStringList jsonOnly{QStringLiteral("json")};

QString count(qsizetype n) {
    return QString::number(n);
}

// Runs `work` on a worker and waits for it in a local event loop that takes
// no user input: reading a large file, merging it and writing the store
// (which may wait for another process's lock) do not freeze the window, and
// nothing the user does can start a second flow meanwhile. Exceptions of
// `work` are rethrown here, as they were thrown. UI thread only.
template <typename Work> auto awaitWorker(Work work) -> decltype(work()) {
    using Result = decltype(work());
    // Exactly one of the two members is set: the result of `work`, or the exception that ended it.
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr failure;
    };
    QFutureWatcher<Outcome> watcher;
    QEventLoop loop;
    // Connected before `setFuture`, so that even work that ends at once cannot finish unnoticed.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([work = std::move(work)]() -> Outcome {
        // The exception travels as ordinary data because QtConcurrent would replace one not
        // derived from `QException` with its own type, and `importFavorites` needs to recognise
        // `ImportFormatError`.
        try {
            return {work(), nullptr};
        } catch (...) {
            return {std::nullopt, std::current_exception()};
        }
    }));
    // Once the finish has been signalled no further quit would come, and the loop would wait
    // forever.
    if (!watcher.isFinished()) {
        // Excluded input is held back, not dropped: Qt delivers it when an event loop without this
        // flag runs again.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    Outcome outcome = watcher.result();
    if (outcome.failure) {
        std::rethrow_exception(outcome.failure);
    }
    return std::move(*outcome.value);
}

} // namespace

// The comparison is case-sensitive: "a.json" stays, "a" becomes "a.json" and "a.JSON" becomes
// "a.JSON.json".
QString exportPathWithJsonSuffix(const QString& chosenPath) {
    const QString suffix = QStringLiteral(".json");
    return chosenPath.endsWith(suffix, Qt::CaseSensitive) ? chosenPath : chosenPath + suffix;
}

FavoritesExchangeFlow::FavoritesExchangeFlow(QWidget* screen, const AppServices& services)
    : m_screen(screen), m_services(services) {}

// The message is dropped silently when the screen has closed or there is no notice service, so
// callers need no check of their own.
void FavoritesExchangeFlow::notify(const QString& message, int displayMs) const {
    if (screenOpen() && m_services.notices != nullptr) {
        m_services.notices->showMessage(message, displayMs);
    }
}

// A cancelled prompt and a failed store both give `nullopt`, and neither shows a notice.
std::optional<QStringList> FavoritesExchangeFlow::addFavorite() {
    const std::optional<QString> name = m_services.favoritesPrompts->askVendorName(
        m_screen, QStringLiteral("お気に入り取引先を追加"), QString(), QStringLiteral("追加"));
    if (!name) {
        return std::nullopt;
    }
    try {
        return FavoriteVendorsStorage(*m_services.settings).addFavorite(*name);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QStringList> FavoritesExchangeFlow::removeFavorite(const QString& name) {
    try {
        return FavoriteVendorsStorage(*m_services.settings).removeFavorite(name);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void FavoritesExchangeFlow::exportFavorites(const QStringList& shown) {
    if (shown.isEmpty()) {
        notify(QStringLiteral("お気に入りが空のためエクスポートできません"), refusalMs);
        return;
    }
    // `shown` belongs to the screen, which may be closed while the dialog is open.
    const qsizetype shownCount = shown.size();
    try {
        const QString suggested = defaultExportFileName(m_services.clock->now().date());
        const std::optional<QString> chosen = m_services.fileDialogs->saveFile(
            m_screen, QStringLiteral("お気に入りをエクスポート"), suggested, jsonOnly);
        if (!chosen) {
            return;
        }
        // The storage is not given a list: `shown` only decides whether to export and supplies the
        // count in the notice. The write runs on the UI thread, unlike the import's work.
        FavoriteVendorsStorage(*m_services.settings)
            .exportToFile(exportPathWithJsonSuffix(*chosen), m_services.clock->now());
        notify(QStringLiteral("お気に入りを ") + count(shownCount) +
                   QStringLiteral(" 件エクスポートしました"),
               successMs);
    } catch (const std::exception& failure) {
        notify(QStringLiteral("エクスポートに失敗しました: ") + describeFailure(failure),
               refusalMs);
    }
}

// The order is pick, read, check, ask, write. Nothing is written until the file has been read and
// found to hold names, and cancelling at either dialog leaves the store as it was.
std::optional<QStringList> FavoritesExchangeFlow::importFavorites(const QStringList& shown) {
    try {
        const std::optional<QString> path = m_services.fileDialogs->openFile(
            m_screen, QStringLiteral("お気に入りをインポート"), jsonOnly);
        if (!path || path->isEmpty()) {
            return std::nullopt;
        }
        SettingsStore* store = m_services.settings;
        const QString file = *path;
        // The worker gets copies of the pointer and the path, so it never touches this object. The
        // store must outlive the wait.
        const QStringList imported = awaitWorker(
            [store, file] { return FavoriteVendorsStorage(*store).readFromFile(file); });
        // Stopping here keeps an empty file from replacing the existing favourites with nothing.
        if (imported.isEmpty()) {
            notify(QStringLiteral("ファイルにお気に入りが含まれていません"), refusalMs);
            return std::nullopt;
        }
        // Events ran during the read, so the screen may be gone. This has to come before `shown`,
        // which belongs to the screen, is read again and before a dialog is opened over it.
        if (!screenOpen()) {
            return std::nullopt;
        }
        const auto replace = [store, imported] {
            return FavoriteVendorsStorage(*store).importReplace(imported);
        };
        // With no favourites shown, merging or replacing is not worth asking about, so the import
        // replaces directly.
        if (shown.isEmpty()) {
            QStringList result = awaitWorker(replace);
            notify(QStringLiteral("お気に入りを ") + count(result.size()) +
                       QStringLiteral(" 件インポートしました"),
                   successMs);
            return result;
        }
        const std::optional<ImportChoice> choice = m_services.favoritesPrompts->askImportChoice(
            m_screen, static_cast<int>(shown.size()), static_cast<int>(imported.size()));
        if (!choice) {
            return std::nullopt;
        }
        if (*choice == ImportChoice::Merge) {
            QStringList merged = awaitWorker(
                [store, imported] { return FavoriteVendorsStorage(*store).importMerge(imported); });
            // The count is the size of the whole list after merging, not the number of names
            // added.
            notify(QStringLiteral("お気に入りをマージしました(現在: ") + count(merged.size()) +
                       QStringLiteral(" 件)"),
                   successMs);
            return merged;
        }
        QStringList replaced = awaitWorker(replace);
        notify(QStringLiteral("お気に入りを置き換えました(") + count(imported.size()) +
                   QStringLiteral(" 件)"),
               successMs);
        return replaced;
    } catch (const ImportFormatError& failure) {
        // Handlers are tried in order, so the specific type stands before the general one to keep
        // its own wording.
        notify(QStringLiteral("インポート失敗: ") + failure.message(), refusalMs);
    } catch (const std::exception& failure) {
        notify(QStringLiteral("インポートに失敗しました: ") + describeFailure(failure), refusalMs);
    }
    // Reached only after an exception, when the notice has already been requested.
    return std::nullopt;
}

} // namespace qm
