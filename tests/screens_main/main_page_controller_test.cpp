// The main page's controller without any widget: start-up loads, the save
// folder, filing and undo on workers, against a real settings file and real
// files in temporary folders.

#include "core/filing/filing_journal.h"
#include "core/storage/settings_store.h"
#include "core/vendors/vendor_history.h"
#include "support/files.h"
#include "support/fixed_clock.h"
#include "ui/main_page/main_page_controller.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace qm;
using namespace qm::testing;

namespace {

const QString historyKey = QString::fromLatin1(settings_keys::vendorHistory);
const QString favoritesKey = QString::fromLatin1(settings_keys::favoriteVendors);

// Every worker has ended and its result has been applied on this thread.
void settled() {
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

struct Fixture {
    QTemporaryDir dir;
    FixedClock clock{QDateTime(QDate(2024, 5, 10), QTime(9, 30))};
    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};

    Fixture() {
        QDir(dir.path()).mkpath(QStringLiteral("inbox"));
        QDir(dir.path()).mkpath(QStringLiteral("save"));
    }
    QString saveFolder() const { return dir.filePath(QStringLiteral("save")); }
    QString iniPath() const { return dir.filePath(QStringLiteral("settings.ini")); }
    std::unique_ptr<MainPageController> controller() {
        AppServices services;
        services.settings = &settings;
        services.clock = &clock;
        return std::make_unique<MainPageController>(services);
    }
    // A controller as the page has it after start-up with a save folder.
    std::unique_ptr<MainPageController> started() {
        settings.writeString(QString::fromLatin1(settings_keys::saveDirectory), saveFolder());
        auto made = controller();
        made->initState();
        settled();
        return made;
    }
    QString inboxFile(const QString& name) const {
        const QString path = dir.filePath(QStringLiteral("inbox/") + name);
        if (!writeFile(path, pdfBytes())) {
            QTest::qFail("the receipt cannot be written", __FILE__, __LINE__);
        }
        return path;
    }
};

const RenameValues amazon{
    QStringLiteral("20240501"), QStringLiteral("1100"), QStringLiteral("Amazon"), {}};

bool fileAs(MainPageController& controller, const QString& source, const RenameValues& values,
            quint64* filingId = nullptr) {
    QSignalSpy filed(&controller, &MainPageController::filed);
    controller.startFiling(source, values, suggestedFileName(values), {});
    if (!filed.wait(10000)) {
        return false;
    }
    if (filingId) {
        *filingId = filed.first().at(1).value<quint64>();
    }
    return true;
}

} // namespace

class MainPageControllerTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The duplicate check's hash cache goes to a temporary configuration folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void saveFolderIsRestoredAskedForAndPersisted();
    void damagedStoredListIsToldOncePerValue_data();
    void damagedStoredListIsToldOncePerValue();
    void undoTakesBackOnlyItsOwnUse();
    void sourceThatCannotBeDeletedIsFiledWithAWarning();
    void filingAndUndoAreJournaledWithWhatWasProposed();
    void aJournalThatCannotBeWrittenIsAWarningNotAFailure();
    void whatTheStoreCouldNotKeepIsAWarning();

private:
    QTemporaryDir m_config;
};

// The first start asks for a folder; the chosen one is stored where the
// next start (a new controller on the same file) finds it.
void MainPageControllerTest::saveFolderIsRestoredAskedForAndPersisted() {
    Fixture f;
    auto first = f.controller();
    QSignalSpy needed(first.get(), &MainPageController::saveDirectoryNeeded);
    first->initState();
    QCOMPARE(needed.size(), 1);
    QVERIFY(first->saveDirectory().isEmpty());

    QSignalSpy changed(first.get(), &MainPageController::saveDirectoryChanged);
    first->setSaveDirectory(f.saveFolder());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(first->saveDirectory(), f.saveFolder());
    QCOMPARE(SettingsStore(f.iniPath()).readString(QStringLiteral("save_directory")),
             std::optional(f.saveFolder()));

    auto next = f.controller();
    QSignalSpy askedAgain(next.get(), &MainPageController::saveDirectoryNeeded);
    next->initState();
    QCOMPARE(askedAgain.size(), 0);
    QCOMPARE(next->saveDirectory(), f.saveFolder());
    QCOMPARE(next->resolvedSaveDirectory(), f.saveFolder());
}

void MainPageControllerTest::damagedStoredListIsToldOncePerValue_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("damaged");
    QTest::addColumn<QString>("listName");
    QTest::addColumn<int>("readableHistory");
    QTest::newRow("history, one bad record")
        << historyKey
        << QStringLiteral(R"({"Good":{"count":5,"lastUsed":"2024-05-01T12:00:00.000"},)"
                          R"("Bad":{"count":2.0,"lastUsed":"2024-05-01T12:00:00.000"}})")
        << QStringLiteral("取引先の使用履歴") << 1;
    QTest::newRow("history, not JSON")
        << historyKey << QStringLiteral("{broken") << QStringLiteral("取引先の使用履歴") << 0;
    QTest::newRow("favorites, a number among names")
        << favoritesKey << QStringLiteral(R"(["楽天",7,"Amazon"])") << QStringLiteral("お気に入り")
        << 0;
}

// The damaged text is kept under a backup key, what can be read is used, and
// the page is told once with the list's name and where the backup is; the
// next start, with the same damaged value, says nothing.
void MainPageControllerTest::damagedStoredListIsToldOncePerValue() {
    QFETCH(QString, key);
    QFETCH(QString, damaged);
    QFETCH(QString, listName);
    QFETCH(int, readableHistory);
    Fixture f;
    f.settings.writeString(key, damaged);

    auto first = f.controller();
    QSignalSpy warned(first.get(), &MainPageController::warningRaised);
    first->initState();
    settled();
    QCOMPARE(warned.size(), 1);
    const QString backupKey = key + QStringLiteral("_damaged");
    const QString text = warned.first().at(1).toString();
    QVERIFY2(text.startsWith(QStringLiteral("⚠️ 保存されていた") + listName +
                             QStringLiteral("の一部が壊れていたため")),
             qPrintable(text));
    QVERIFY(text.contains(f.iniPath()));
    QVERIFY(text.contains(QStringLiteral("「") + backupKey + QStringLiteral("」")));
    QCOMPARE(f.settings.readString(backupKey), std::optional(damaged));
    QCOMPARE(first->vendorHistory().size(), readableHistory);

    auto next = f.controller();
    QSignalSpy warnedAgain(next.get(), &MainPageController::warningRaised);
    next->initState();
    settled();
    QCOMPARE(warnedAgain.size(), 0);
}

// Undo is a read-modify-write of what is stored now: uses another process
// recorded after the filing stay, in the store and on the page.
void MainPageControllerTest::undoTakesBackOnlyItsOwnUse() {
    Fixture f;
    auto controller = f.started();
    const QString source = f.inboxFile(QStringLiteral("r.pdf"));
    quint64 filingId = 0;
    QVERIFY(fileAs(*controller, source, amazon, &filingId));
    QCOMPARE(controller->vendorHistory().find(QStringLiteral("Amazon"))->count, 1);

    SettingsStore otherProcess(f.iniPath());
    const QDateTime later = f.clock.now().addSecs(60);
    recordVendorUse(otherProcess, QStringLiteral("楽天"), later);
    recordVendorUse(otherProcess, QStringLiteral("Amazon"), later);

    QSignalSpy undone(controller.get(), &MainPageController::undone);
    controller->undoFiling(filingId);
    QVERIFY(undone.wait(10000));
    QVERIFY(QFile::exists(source));
    const VendorUsageHistory stored = loadVendorHistory(f.settings);
    const QList<QPair<QString, qint64>> expected{{QStringLiteral("Amazon"), 1},
                                                 {QStringLiteral("楽天"), 1}};
    QCOMPARE(stored.counts(), expected);
    QCOMPARE(stored.find(QStringLiteral("Amazon"))->lastUsed, later);
    QCOMPARE(controller->vendorHistory().counts(), expected);
}

// A source in a folder the app may not write to is copied but cannot be
// deleted: the filing succeeds, the page is warned that the document now
// exists twice, and undoing it removes the copy and withdraws the warning.
void MainPageControllerTest::sourceThatCannotBeDeletedIsFiledWithAWarning() {
    if (::geteuid() == 0) {
        QSKIP("root may delete from a read-only folder");
    }
    Fixture f;
    auto controller = f.started();
    const QString source = f.inboxFile(QStringLiteral("locked.pdf"));
    const QString inbox = QFileInfo(source).absolutePath();
    QVERIFY(QFile::setPermissions(inbox, QFile::ReadOwner | QFile::ExeOwner));
    struct Restore {
        QString folder;
        ~Restore() {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    } restore{inbox};

    QSignalSpy warned(controller.get(), &MainPageController::warningRaised);
    quint64 filingId = 0;
    QVERIFY(fileAs(*controller, source, amazon, &filingId));
    const QString filed = f.saveFolder() + QStringLiteral("/2024/05/20240501_1100_Amazon.pdf");
    QVERIFY(QFile::exists(filed));
    QVERIFY(QFile::exists(source));
    QCOMPARE(readFile(filed), readFile(source));
    QCOMPARE(warned.size(), 1);
    QCOMPARE(warned.first().at(1).toString(),
             QStringLiteral("⚠️ "
                            "保存は完了しました。元のファイルを削除できなかったため、"
                            "同じ書類が2か所にあります: ") +
                 source);
    // Still counted: the document is filed.
    QCOMPARE(loadVendorHistory(f.settings).find(QStringLiteral("Amazon"))->count, 1);

    QSignalSpy withdrawn(controller.get(), &MainPageController::warningWithdrawn);
    QSignalSpy undone(controller.get(), &MainPageController::undone);
    controller->undoFiling(filingId);
    QVERIFY(undone.wait(10000));
    QVERIFY(!QFile::exists(filed));
    QVERIFY(QFile::exists(source));
    QCOMPARE(withdrawn.size(), 1);
    QCOMPARE(withdrawn.first().at(0), warned.first().at(0));
}

// The journal beside the settings keeps the filing, with what reading had
// proposed before the user corrected it, and then the undo.
void MainPageControllerTest::filingAndUndoAreJournaledWithWhatWasProposed() {
    Fixture f;
    auto controller = f.started();
    const QString source = f.inboxFile(QStringLiteral("receipt.pdf"));
    QSignalSpy filed(controller.get(), &MainPageController::filed);
    controller->startFiling(source, amazon, suggestedFileName(amazon), {}, {},
                            {QStringLiteral("20240501"), QStringLiteral("1000"), QString()});
    QVERIFY(filed.wait(10000));
    const QString target = f.saveFolder() + QStringLiteral("/2024/05/20240501_1100_Amazon.pdf");
    const QString journal = journalPathFor(f.settings);
    QCOMPARE(QFileInfo(journal).absolutePath(), QFileInfo(f.iniPath()).absolutePath());
    JournalContents contents = readJournal(journal);
    QCOMPARE(contents.records.size(), 2);
    QCOMPARE(contents.records.first().event, JournalEvent::Started);
    // A copy: the contents are read again below.
    const JournalRecord filing = contents.records.last();
    QCOMPARE(filing.event, JournalEvent::Filed);
    QCOMPARE(filing.source, source);
    QCOMPARE(filing.filed, target);
    QCOMPARE(filing.size, QFileInfo(target).size());
    QCOMPARE(filing.values.amount, QStringLiteral("1100"));
    QCOMPARE(filing.proposed.amount, QStringLiteral("1000"));
    QCOMPARE(filing.proposed.vendor, QString());

    QSignalSpy undone(controller.get(), &MainPageController::undone);
    controller->undoFiling(filed.first().at(1).value<quint64>());
    QVERIFY(undone.wait(10000));
    contents = readJournal(journal);
    QCOMPARE(contents.records.size(), 3);
    QCOMPARE(contents.records.last().event, JournalEvent::Undone);
    QCOMPARE(contents.records.last().filed, target);
    QCOMPARE(contents.records.last().sha256, filing.sha256);
}

// A pipe where the journal should be: the document is filed all the same,
// the page gets one warning row, and the pipe is not opened for writing.
void MainPageControllerTest::aJournalThatCannotBeWrittenIsAWarningNotAFailure() {
    Fixture f;
    auto controller = f.started();
    const QString journal = journalPathFor(f.settings);
    QVERIFY(QDir().mkpath(QFileInfo(journal).absolutePath()));
    QCOMPARE(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);
    QSignalSpy warned(controller.get(), &MainPageController::warningRaised);
    QVERIFY(fileAs(*controller, f.inboxFile(QStringLiteral("receipt.pdf")), amazon));
    QVERIFY(QFile::exists(f.saveFolder() + QStringLiteral("/2024/05/20240501_1100_Amazon.pdf")));
    QCOMPARE(warned.size(), 1);
    QVERIFY2(warned.first().at(1).toString().startsWith(QStringLiteral(
                 "⚠️ 記録(ジャーナル)に書き込めませんでした: ")),
             qPrintable(warned.first().at(1).toString()));
    QVERIFY(QFileInfo(journal).isFile() == false);
}

// The settings file replaced by a folder after the start: the document is
// filed, and the page hears that its use was not recorded.
void MainPageControllerTest::whatTheStoreCouldNotKeepIsAWarning() {
    Fixture f;
    auto controller = f.started();
    const QString source = f.inboxFile(QStringLiteral("receipt.pdf"));
    QVERIFY(QFile::remove(f.iniPath()));
    QVERIFY(QDir().mkpath(f.iniPath()));
    QSignalSpy warned(controller.get(), &MainPageController::warningRaised);
    QVERIFY(fileAs(*controller, source, amazon));
    QVERIFY(QFile::exists(f.saveFolder() + QStringLiteral("/2024/05/20240501_1100_Amazon.pdf")));
    QStringList texts;
    for (const QList<QVariant>& signal : std::as_const(warned))
        texts.append(signal.at(1).toString());
    QCOMPARE(
        texts
            .filter(QStringLiteral(
                "⚠️ 保存は完了しましたが、設定に記録できませんでした: "
                "取引先の使用履歴("))
            .size(),
        1);
}

QTEST_GUILESS_MAIN(MainPageControllerTest)
#include "main_page_controller_test.moc"
