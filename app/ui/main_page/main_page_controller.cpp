/*
 * Carries out the main page's work and reports it through signals. Short store reads run on the
 * calling thread, while filing, settling interrupted filings and checking the favorites run
 * through QtConcurrent. Those workers capture values or shared state instead of the controller
 * itself, and their results come back through a QFutureWatcher handler. A filing passes from
 * startFiling through its worker to onFilingDone, which hands it to the workflow under an id.
 * undoFiling takes that id and onUndone finishes the job. Members are changed only outside the
 * workers, so they need no lock.
 */
#include "ui/main_page/main_page_controller.h"

#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/filing/filing_journal.h"
#include "core/filing/interrupted_filings.h"
#include "core/filing/save_folder.h"
#include "core/storage/settings_store.h"
#include "core/vendors/favorite_vendors_storage.h"
#include "core/vendors/vendor_learning.h"
#include "services/package_info.h"
#include "services/program_runner.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>

namespace qm {
namespace {

// These two names go to reportDamage, which puts them into the notice the user reads.
const QString historyName = QStringLiteral("取引先の使用履歴");
const QString favoritesName = QStringLiteral("お気に入り");

// Each backup key gets its own warning row, so damage to the history and to the favorites can be
// shown side by side. A backup key "x" gives "damaged:x".
QString damageKey(const StoreDamage& damage) {
    return QStringLiteral("damaged:") + damage.backupKey;
}

// onFilingDone raises a row under this key and onUndone withdraws it. Both must build the key from
// the same source path, or the row would outlive the undo.
QString sourceKeptKey(const QString& source) {
    return QStringLiteral("sourceKept:") + source;
}

// Called from the filing worker and from the undo callback, so it must not touch controller state.
// It only logs; the filing path also tells the user through notStored.
void logHistoryFailure(const std::exception& failure) {
    debugLog(QStringLiteral("履歴保存エラー: ") + describeFailure(failure));
}

} // namespace

// Without a clock from the services, m_clock points at this object's own m_systemClock. The read
// counter starts at 0 like m_shownHistoryRead, so the first history read is stamped 1 and is
// accepted by applyHistory.
MainPageController::MainPageController(const AppServices& services, QObject* parent)
    : QObject(parent), m_services(services),
      m_clock(services.clock ? services.clock : &m_systemClock),
      m_workflow(new ReceiptWorkflow({}, this)), m_secureBookmarks(services.bookmarks),
      m_historyReads(std::make_shared<std::atomic<quint64>>(0)) {
    connect(m_workflow, &ReceiptWorkflow::undone, this, &MainPageController::onUndone);
    connect(m_workflow, &ReceiptWorkflow::undoFailed, this,
            [this](const ReceiptWorkflow::Filing&, const QString& message) {
                emit errorRaised(QStringLiteral("元に戻せませんでした(保存したままです): ") +
                                 message);
            });
}

MainPageController::~MainPageController() {
    // Returns at once if checkStoredFavorites never started a read, because a default-constructed
    // QFuture counts as finished.
    m_favoritesCheck.waitForFinished();
}

// ---------------------------------------------------------------- start-up

void MainPageController::initState() {
    // The first three steps finish before this method goes on. The last two only start workers, so
    // their warnings arrive later through the event loop.
    loadVendorHistory();
    loadSaveDirectory();
    loadAppVersion();
    checkStoredFavorites();
    settleInterruptedFilings();
}

void MainPageController::settleInterruptedFilings() {
    // The journal's path is derived from the settings, so without a store there is nothing to
    // settle.
    if (!m_services.settings) {
        return;
    }
    auto* watcher = new QFutureWatcher<QList<SettledFiling>>(this);
    // Connected before setFuture, so a worker that finishes quickly cannot be missed. The watcher
    // is deleted with deleteLater because its own signal is still being delivered here.
    connect(watcher, &QFutureWatcher<QList<SettledFiling>>::finished, this, [this, watcher] {
        watcher->deleteLater();
        for (const SettledFiling& settled : watcher->result()) {
            // An empty message means the filing was settled with nothing to tell. The source is
            // part of the key, so two interrupted documents get two rows.
            if (!settled.message.isEmpty()) {
                emit warningRaised(QStringLiteral("interrupted:") + settled.started.source,
                                   QStringLiteral("⚠️ ") + settled.message);
            }
        }
    });
    // The qm:: prefix is needed, since the member of the same name would otherwise hide the free
    // function. The journal path is worked out before the worker starts, so the worker receives a
    // path and not the store.
    watcher->setFuture(
        QtConcurrent::run(qm::settleInterruptedFilings, journalPathFor(*m_services.settings)));
}

void MainPageController::loadVendorHistory() {
    if (!m_services.settings) {
        return;
    }
    std::optional<StoreDamage> damage;
    VendorUsageHistory history = qm::loadVendorHistory(*m_services.settings, &damage);
    // Read before any filing of this run can start, so it is the oldest read.
    applyHistory({std::move(history), ++*m_historyReads});
    reportDamage(damage, historyName);
}

void MainPageController::loadSaveDirectory() {
    if (!m_services.settings) {
        return;
    }
    std::optional<SaveFolder> restored;
    try {
        restored = restoreSaveFolder(*m_services.settings);
    } catch (const std::exception& failure) {
        // Without a readable store there is nothing to restore nor to ask for.
        debugLog(QStringLiteral("保存先の読み込みエラー: ") + describeFailure(failure));
        return;
    }
    // An empty result means that no folder is stored, and only then is the user asked. A store
    // that cannot be read leaves through the catch above without asking.
    if (!restored) {
        emit saveDirectoryNeeded();
        return;
    }
    // Path and bookmark are both set before the signal, so a slot that reads the getters sees a
    // matching pair.
    m_saveDirectory = restored->directory;
    m_saveDirectoryBookmark = restored->bookmark;
    emit saveDirectoryChanged();
}

void MainPageController::loadAppVersion() {
    if (!m_services.packageInfo) {
        return;
    }
    // If the version cannot be read, m_appVersion stays as it was and no change is signalled.
    try {
        m_appVersion = m_services.packageInfo->productVersion();
        emit appVersionChanged();
    } catch (const std::exception& failure) {
        debugLog(QStringLiteral("バージョン取得エラー: ") + QString::fromUtf8(failure.what()));
    }
}

void MainPageController::checkStoredFavorites() {
    if (!m_services.settings) {
        return;
    }
    using Damage = std::optional<StoreDamage>;
    auto* watcher = new QFutureWatcher<Damage>(this);
    connect(watcher, &QFutureWatcher<Damage>::finished, this, [this, watcher] {
        watcher->deleteLater();
        reportDamage(watcher->result(), favoritesName);
    });
    // The future is kept in a member as well as in the watcher, because the destructor has to wait
    // for the worker that uses the settings pointer.
    m_favoritesCheck = QtConcurrent::run([settings = m_services.settings] {
        FavoriteVendorsStorage storage(*settings);
        // The list itself is not used. Loading it is what finds the damage that damage() returns,
        // so the two calls must stay in this order.
        storage.loadFavorites();
        return storage.damage();
    });
    watcher->setFuture(m_favoritesCheck);
}

// A damaged stored list is kept under a backup key by the first read that
// finds it; only that read says so (newlyKept), so the user hears of each
// damaged value once, not at every start.
void MainPageController::reportDamage(const std::optional<StoreDamage>& damage,
                                      const QString& what) {
    if (damage && damage->newlyKept) {
        emit warningRaised(damageKey(*damage),
                           QStringLiteral("⚠️ ") + damagedStoreNotice(*damage, what));
    }
}

// ---------------------------------------------------------------- save folder

void MainPageController::setSaveDirectory(const QString& directory) {
    m_saveDirectory = directory;
    // The old bookmark belongs to the previous folder. Left in place, it would be resolved and
    // stored together with the new path.
    m_saveDirectoryBookmark.clear();
    emit saveDirectoryChanged();
    if (!m_services.settings) {
        return;
    }
    try {
        storeSaveFolder(*m_services.settings, {m_saveDirectory, m_saveDirectoryBookmark});
    } catch (const std::exception& failure) {
        debugLog(QStringLiteral("保存先の保存エラー: ") + describeFailure(failure));
    }
}

void MainPageController::openSaveDirectory(const QString& subPath) {
    if (m_saveDirectory.isEmpty()) {
        emit noticeRequested(QStringLiteral("保存先が設定されていません"), 4000);
        return;
    }
    const auto root =
        resolveSaveDirectory({m_saveDirectory, m_saveDirectoryBookmark}, m_secureBookmarks);
    if (!root) {
        emit noticeRequested(QStringLiteral("保存先フォルダを解決できませんでした"), 4000);
        return;
    }
    if (!m_services.programRunner) {
        return;
    }
    try {
        const auto command = folderOpenCommand(*root, subPath);
        // The runner's callback may come after the controller is gone. The QPointer is null by
        // then and the callback returns without emitting.
        QPointer<MainPageController> self(this);
        // The callback keeps its own copy of the command, because folderOpenFailed judges the exit
        // code together with the command that produced it.
        m_services.programRunner->run(
            command.program, command.arguments,
            [self, command](const ProgramRunner::Outcome& outcome) {
                if (!self) {
                    return;
                }
                if (!outcome.started) {
                    emit self->noticeRequested(
                        QStringLiteral("フォルダを開けませんでした: ") + outcome.error, 4000);
                } else if (folderOpenFailed(command, outcome.exitCode)) {
                    emit self->noticeRequested(QStringLiteral("フォルダを開けませんでした"), 3000);
                }
            });
    } catch (const std::exception& failure) {
        emit noticeRequested(
            QStringLiteral("フォルダを開けませんでした: ") + describeFailure(failure), 4000);
    }
}

QString MainPageController::resolvedSaveDirectory() const {
    try {
        // An unresolved folder becomes the same empty string that the catch returns, so callers
        // need only one isEmpty test.
        return resolveSaveDirectory({m_saveDirectory, m_saveDirectoryBookmark}, m_secureBookmarks)
            .value_or(QString());
    } catch (const std::exception& failure) {
        debugLog(QStringLiteral("保存先の解決に失敗: ") + describeFailure(failure));
        return {};
    }
}

void MainPageController::startDuplicateCheck(const QString& path) {
    // Cancelled before the guards, so a check for the previous path does not go on when no new one
    // can be started.
    m_workflow->cancelDuplicateCheck();
    if (m_saveDirectory.isEmpty()) {
        return;
    }
    try {
        if (const auto root = resolveSaveDirectory({m_saveDirectory, m_saveDirectoryBookmark},
                                                   m_secureBookmarks)) {
            m_workflow->checkDuplicate(path, *root);
        }
    } catch (const std::exception& failure) {
        debugLog(QStringLiteral("重複チェックを開始できません: ") + describeFailure(failure));
    }
}

// ---------------------------------------------------------------- filing

void MainPageController::startFiling(const QString& source, const RenameValues& values,
                                     const QString& fileName, const QString& documentText,
                                     const RecognizedWords& recognizedWords,
                                     const ProposedValues& proposed) {
    // Resolved before the worker starts and copied into the request. A later setSaveDirectory
    // therefore does not redirect a filing that is already running.
    const auto folder =
        resolveForFiling({m_saveDirectory, m_saveDirectoryBookmark}, m_secureBookmarks);
    if (!folder.directory) {
        emit errorRaised(folder.notice);
        return;
    }
    FilingRequest request{source, *folder.directory, values, fileName, recognizedWords};
    request.proposed = proposed;
    if (m_services.settings)
        request.journalPath = journalPathFor(*m_services.settings);
    // One timestamp serves the whole filing: the worker records the use with it, onFilingDone
    // keeps it as recordedAt, and undoFiling passes it to retractVendorUse.
    const QDateTime filedAt = now();
    // Raised here and lowered in the finished handler, both outside the worker, so a plain int is
    // enough. It is lowered before onFilingDone, so slots of filed and errorRaised no longer count
    // this filing.
    ++m_filingsRunning;
    auto* watcher = new QFutureWatcher<FilingOutcome>(this);
    connect(watcher, &QFutureWatcher<FilingOutcome>::finished, this,
            [this, watcher, source, values, filedAt] {
                watcher->deleteLater();
                --m_filingsRunning;
                onFilingDone(source, values, filedAt, watcher->result());
            });
    // The worker owns copies of all it uses and does not capture the controller. The shared
    // pointer keeps the read counter alive even if the controller goes first.
    watcher->setFuture(QtConcurrent::run([request, settings = m_services.settings, filedAt,
                                          documentText, reads = m_historyReads] {
        FilingOutcome outcome;
        try {
            // Filing comes first. If it throws, result stays empty, no use is counted and nothing
            // is learned; onFilingDone recognizes the failure by the empty result.
            outcome.result = fileDocument(request);
        } catch (const std::exception& failure) {
            outcome.failureNotice = renameFailureNotice(failure);
            return outcome;
        }
        if (!settings) {
            return outcome;
        }
        const QString& vendor = request.values.vendor;
        // A failed write does not undo the filing; it is reported.
        try {
            // Reading the old record, writing the new use and drawing the stamp share one lock.
            // Otherwise another writer could slip in between, and previousRecord or the stamp
            // order would no longer match the store.
            settings->exclusively([&] {
                const VendorUsageHistory before = qm::loadVendorHistory(*settings, &outcome.damage);
                // The record is copied before recordVendorUse changes it. For a vendor not used
                // before, previousRecord stays empty.
                if (const auto* record = before.find(vendor)) {
                    outcome.previousRecord = *record;
                }
                // Braced initializers are evaluated from left to right, so the stamp is drawn
                // after the write and still inside the lock.
                outcome.stored =
                    StampedHistory{recordVendorUse(*settings, vendor, filedAt), ++*reads};
            });
        } catch (const std::exception& failure) {
            logHistoryFailure(failure);
            outcome.notStored.append(notStoredItem(vendorUseName(), describeFailure(failure)));
        }
        // Runs even when the history could not be written, and adds its own items to any failure
        // noted above.
        outcome.notStored += learnFromFiling(*settings, documentText, request.values.date,
                                             request.values.amount, vendor, filedAt);
        return outcome;
    }));
}

void MainPageController::onFilingDone(const QString& source, const RenameValues& values,
                                      const QDateTime& filedAt, const FilingOutcome& outcome) {
    reportDamage(outcome.damage, historyName);
    if (!outcome.result) {
        emit errorRaised(outcome.failureNotice);
        return;
    }
    ReceiptWorkflow::Filing filing;
    filing.document =
        FiledDocument{source, outcome.result->targetPath, outcome.result->keptOriginalPath,
                      m_services.settings ? journalPathFor(*m_services.settings) : QString()};
    filing.vendor = values.vendor;
    filing.date = values.date;
    filing.amount = values.amount;
    filing.memo = values.memo;
    // recordedAt is set only in this branch. undoFiling later takes a valid time as the sign that
    // the store holds this use and must give it back.
    if (outcome.stored) {
        filing.previousRecord = outcome.previousRecord;
        filing.recordedAt = filedAt;
        applyHistory(*outcome.stored);
    } else {
        // Not recorded in the store: counted for this run only.
        if (const auto* record = m_vendorHistory.find(values.vendor)) {
            filing.previousRecord = *record;
        }
        m_vendorHistory.add(values.vendor, filedAt);
        emit vendorHistoryChanged();
    }
    // The filing is remembered before filed is emitted, so the id in the signal can already be
    // passed to undoFiling. `filing` has been moved from and must not be read after this.
    const quint64 filingId = m_workflow->rememberFiling(std::move(filing));
    emit filed(*outcome.result, filingId);
    if (const QString warning = sourceKeptWarning(*outcome.result, source); !warning.isEmpty()) {
        emit warningRaised(sourceKeptKey(source),
                           QStringLiteral("⚠️ 保存は完了しました。") + warning);
    }
    reportJournalWarning(outcome.result->journalWarning);
    if (!outcome.notStored.isEmpty()) {
        emit warningRaised(QStringLiteral("notStored"),
                           QStringLiteral("⚠️ ") + notStoredWarning(outcome.notStored));
    }
}

// Filing and undo share the fixed key "journal", so a newer warning replaces the older one.
void MainPageController::reportJournalWarning(const QString& warning) {
    if (!warning.isEmpty())
        emit warningRaised(QStringLiteral("journal"), QStringLiteral("⚠️ ") + warning);
}

void MainPageController::undoFiling(quint64 filingId) {
    // Shared between the callback that fills it and onUndone, which reads it once the undo is
    // reported.
    auto retraction = std::make_shared<Retraction>();
    auto takeUseBack = [settings = m_services.settings, reads = m_historyReads,
                        retraction](const ReceiptWorkflow::Filing& filing) {
        // Without a valid time the use never reached the store. `stored` then stays empty, which
        // sends onUndone to the memory copy.
        if (!settings || !filing.recordedAt.isValid()) {
            return;
        }
        try {
            settings->exclusively([&] {
                retraction->stored =
                    StampedHistory{retractVendorUse(*settings, filing.vendor, filing.previousRecord,
                                                    filing.recordedAt, &retraction->damage),
                                   ++*reads};
            });
        } catch (const std::exception& failure) {
            // Only logged: `stored` is still empty, so onUndone falls back to taking the use back
            // in memory.
            logHistoryFailure(failure);
        }
    };
    // A refused id leaves m_retraction alone, so the request cannot replace the result that an
    // accepted undo still has to deliver.
    if (!m_workflow->undo(filingId, takeUseBack)) {
        emit noticeRequested(QStringLiteral("元に戻せるのは最後に保存した1件だけです"), 4000);
        return;
    }
    m_retraction = retraction;
}

void MainPageController::onUndone(const ReceiptWorkflow::Filing& filing,
                                  const UndoOutcome& outcome) {
    // Taken out of the member, so a later undo cannot pick up this result again.
    const std::shared_ptr<Retraction> retraction = std::exchange(m_retraction, nullptr);
    if (retraction && retraction->stored) {
        reportDamage(retraction->damage, historyName);
        applyHistory(*retraction->stored);
    } else if (m_vendorHistory.retract(filing.vendor, filing.previousRecord)) {
        // The use was counted for this run only, or the store cannot be
        // written now: taken back in memory.
        emit vendorHistoryChanged();
    }
    // Sent whether or not this filing raised such a row.
    emit warningWithdrawn(sourceKeptKey(filing.document.originalPath));
    reportJournalWarning(outcome.journalWarning);
    emit undone(filing, outcome);
}

void MainPageController::applyHistory(const StampedHistory& stamped) {
    // Example: start-up is stamped 1, filing A 2 and filing B 3. If B is reported first, 3 is
    // shown, and A's 2 is dropped because it lacks B's use.
    if (stamped.stamp <= m_shownHistoryRead) {
        return; // a filing that finished late: a newer history is shown already
    }
    m_shownHistoryRead = stamped.stamp;
    m_vendorHistory = stamped.history;
    emit vendorHistoryChanged();
}

} // namespace qm
