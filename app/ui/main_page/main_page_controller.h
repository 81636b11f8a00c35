#pragma once

#include "core/base/clock.h"
#include "core/extraction/file_name_suggestion.h"
#include "core/filing/filing.h"
#include "core/storage/damaged_value.h"
#include "core/vendors/vendor_history.h"
#include "services/app_services.h"
#include "ui/main_page/receipt_workflow.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

namespace qm {

// Everything the main page does that is not showing things: the start-up
// loads (usage history, save folder, version, a look at the stored
// favorites), the save folder and its persistence, opening it in the file
// browser, filing on a worker thread, taking the last filing back, and the
// usage history in memory. Widget-free. Lives on the UI thread; the workers'
// results are applied there, and the page hears of every change through the
// signals below and reads the state through the getters.
//
// Every change to the stored usage history is a read-modify-write under the
// settings store's cross-process lock. Each history read under that lock is
// numbered in lock order, so when filings finish out of order the page keeps
// the newest history and drops the staler one.
class MainPageController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainPageController)

public:
    explicit MainPageController(const AppServices& services, QObject* parent = nullptr);
    ~MainPageController() override;

    const QString& saveDirectory() const { return m_saveDirectory; }
    const QString& saveDirectoryBookmark() const { return m_saveDirectoryBookmark; }
    const VendorUsageHistory& vendorHistory() const { return m_vendorHistory; }
    const QString& appVersion() const { return m_appVersion; }
    ReceiptWorkflow& workflow() { return *m_workflow; }
    const ReceiptWorkflow& workflow() const { return *m_workflow; }
    QDateTime now() const { return m_clock->now(); }
    // Filings started and not yet reported.
    int filingsRunning() const { return m_filingsRunning; }

    // ---- start-up: runs the loads below, in this order.
    void initState();
    // Blocking store reads on the calling thread (the page shows them at once).
    void loadVendorHistory();
    // Emits saveDirectoryNeeded when no folder is stored (first start).
    void loadSaveDirectory();
    void loadAppVersion();
    // Reads the favorites on a worker, only to tell the user once when the
    // stored list was damaged.
    void checkStoredFavorites();

    // ---- save folder
    // The folder the user chose: shown at once and persisted (a failed write
    // is logged; the folder is used for this run all the same).
    void setSaveDirectory(const QString& directory);
    // Shows the save folder, or its subfolder `subPath` ("2024/05"), in the
    // system file browser; failures come as noticeRequested.
    void openSaveDirectory(const QString& subPath = {});
    // The save folder as it can be used now; empty when unset or unresolved
    // (the failure is logged).
    QString resolvedSaveDirectory() const;
    // Compares `path` with the save folder's documents (see ReceiptWorkflow).
    void startDuplicateCheck(const QString& path);

    // ---- filing
    // Files `source` under `fileName` into the save folder on a worker
    // thread, then counts the vendor and learns the document's registration
    // number there too (so a window closed meanwhile still records them).
    // Ends in filed or errorRaised; the guards before any file work
    // (no folder, unresolved) report at once. The filing and what reading
    // first proposed are recorded in the journal beside the settings; a
    // record that cannot be written is a warning, the document stays filed.
    void startFiling(const QString& source, const RenameValues& values, const QString& fileName,
                     const QString& documentText, const RecognizedWords& recognizedWords = {},
                     const ProposedValues& proposed = {});
    // Takes the filing back (only the latest one can be); its counted use is
    // taken back from the stored history on the same worker. Ends in undone
    // or errorRaised; an older filing gets noticeRequested.
    void undoFiling(quint64 filingId);

signals:
    void vendorHistoryChanged();
    void saveDirectoryChanged();
    void appVersionChanged();
    // Nothing is stored yet: the page asks the user for a folder.
    void saveDirectoryNeeded();
    void filed(const qm::FilingResult& result, quint64 filingId);
    void undone(const qm::ReceiptWorkflow::Filing& filing, const qm::UndoOutcome& outcome);
    // The red error notice.
    void errorRaised(const QString& message);
    // A neutral transient notice.
    void noticeRequested(const QString& message, int displayMs);
    // A warning that stays on the page until the user closes it; raising a
    // key again replaces its text. Withdrawn when it no longer holds.
    void warningRaised(const QString& key, const QString& message);
    void warningWithdrawn(const QString& key);

private:
    struct StampedHistory {
        VendorUsageHistory history;
        quint64 stamp = 0;
    };
    // What a filing's worker hands back to the UI thread.
    struct FilingOutcome {
        std::optional<FilingResult> result;
        QString failureNotice;
        // The usage history as stored after this filing, and the vendor's
        // record before it; absent when the use could not be recorded.
        std::optional<StampedHistory> stored;
        std::optional<detail::VendorHistory> previousRecord;
        std::optional<StoreDamage> damage;
        // What the filing taught that the settings could not keep, each with
        // the reason: the document is filed, the user must still know.
        QStringList notStored;
    };
    // What the undo's worker leaves for the UI thread.
    struct Retraction {
        std::optional<StampedHistory> stored;
        std::optional<StoreDamage> damage;
    };

    void applyHistory(const StampedHistory& stamped);
    // A filing the last run left half done is completed (or reported) from
    // the journal, on a worker; what the user must know becomes a warning row.
    void settleInterruptedFilings();
    // A filing or undo that could not be journaled: one warning row.
    void reportJournalWarning(const QString& warning);
    void onFilingDone(const QString& source, const RenameValues& values, const QDateTime& filedAt,
                      const FilingOutcome& outcome);
    void onUndone(const ReceiptWorkflow::Filing& filing, const UndoOutcome& outcome);
    void reportDamage(const std::optional<StoreDamage>& damage, const QString& what);

    AppServices m_services;
    SystemClock m_systemClock;
    const Clock* m_clock = nullptr;
    ReceiptWorkflow* m_workflow = nullptr;

    QString m_appVersion;
    QString m_saveDirectory;
    QString m_saveDirectoryBookmark;
    FolderBookmarks* m_secureBookmarks = nullptr;
    VendorUsageHistory m_vendorHistory;

    // Numbers the history reads in lock order (shared with the workers).
    std::shared_ptr<std::atomic<quint64>> m_historyReads;
    quint64 m_shownHistoryRead = 0;
    std::shared_ptr<Retraction> m_retraction;
    // Waited for when the controller goes: it reads the store, which the
    // caller may destroy right after.
    QFuture<std::optional<StoreDamage>> m_favoritesCheck;
    int m_filingsRunning = 0;
};

} // namespace qm
