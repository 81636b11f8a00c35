/*
 * Runs the favorites export and import from the button press to the stored result, with fakes in
 * place of the file dialogs, the choice dialog and the notices. A test fills the store, opens a
 * settings screen, sets the answers the fakes will give and presses a button; then it compares the
 * store, the rows on screen and the notices. The answers have to be set before the press, because
 * the fakes are asked during it. In these tests success notices stay for 2000 ms and failures for
 * 4000 ms, and a cancelled dialog or a closed screen gives none. The navigator is shared by the
 * tests, so it is emptied after each one.
 */
#include "screen_fakes.h"

#include "ui/vendors/favorites_exchange_flow.h"
#include "ui/vendors/settings_screen.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

using namespace qm;
using namespace qm::testing;

// The export and import flows as the settings screen runs them (the picker
// runs the same FavoritesExchangeFlow; its own tests cover the wiring).
class FavoritesExchangeTest final : public QObject {
    Q_OBJECT

private:
    // Made anew for each test, so favorites, answers and notices do not carry over.
    std::unique_ptr<ScreenWorld> world;
    RecordingNavigator navigator;

    // Opening puts the new page last in the navigator's list, from where it is picked up. The wait
    // matters because the favorites load after the screen opens, and a press before that would
    // meet a list that is not ready.
    SettingsScreen* openScreen() {
        SettingsScreen::open(navigator, world->services());
        auto* screen = qobject_cast<SettingsScreen*>(navigator.pages.last());
        screen->show();
        // QTRY_VERIFY contains a plain return, which does not compile in a function that returns a
        // pointer, so it sits in a lambda. A timeout marks the test as failed, but the screen is
        // still returned.
        [&] { QTRY_VERIFY(!screen->isLoadingFavorites()); }();
        return screen;
    }
    // click() calls the button's handlers directly, so the tests with small files can check the
    // outcome on the next line. The large import has to wait for its result instead.
    static void press(SettingsScreen* screen, const QString& name) {
        screen->findChild<QAbstractButton*>(name)->click();
    }
    // Reads the names from the rows on screen, so that a test can compare what the user sees with
    // what the store holds.
    static QStringList rowNames(const SettingsScreen* screen) {
        return visibleVendorNames(screen, QStringLiteral("favoriteRow"));
    }
    // A file that cannot be opened reads as empty, so callers that need to tell the two apart
    // check for existence first.
    QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The page leaves the navigator's list before it is deleted. If it stayed, cleanup would
    // delete it a second time.
    void closeScreen(SettingsScreen* screen) {
        navigator.pages.removeOne(screen);
        delete screen;
    }

private slots:
    void init() { world = std::make_unique<ScreenWorld>(); }
    // The order counts: first the screens, which work on the world's services, then any jobs still
    // running on the global thread pool, and the world last, when nothing uses it any more.
    void cleanup() {
        qDeleteAll(navigator.pages);
        navigator.pages.clear();
        QThreadPool::globalInstance()->waitForDone();
        world.reset();
    }

    void exportPathSuffixRule_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no suffix") << QStringLiteral("backup") << QStringLiteral("backup.json");
        // The suffix test is case-sensitive, so "backup.JSON" does not count as having the suffix
        // and becomes "backup.JSON.json".
        QTest::newRow("upper-case suffix")
            << QStringLiteral("backup.JSON") << QStringLiteral("backup.JSON.json");
        QTest::newRow("json suffix")
            << QStringLiteral("backup.json") << QStringLiteral("backup.json");
    }
    void exportPathSuffixRule() {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        world->storeFavorites({QStringLiteral("楽天"), QStringLiteral("Amazon")});
        SettingsScreen* screen = openScreen();
        world->fileDialogs.saveAnswer = world->dir.filePath(chosen);
        press(screen, QStringLiteral("exportButton"));

        QCOMPARE(world->fileDialogs.lastTitle, QStringLiteral("お気に入りをエクスポート"));
        QCOMPARE(world->fileDialogs.lastSuggestedName,
                 QStringLiteral("qm_favorites_20250307.json"));
        QCOMPARE(world->fileDialogs.lastExtensions, QStringList{QStringLiteral("json")});
        const QString path = world->dir.filePath(written);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        // When the suffix was added, a file under the name as chosen would mean that the flow
        // wrote, or first created, the wrong one.
        if (chosen != written) {
            QVERIFY(!QFile::exists(world->dir.filePath(chosen)));
        }
        const QByteArray text = readFile(path);
        QCOMPARE(text.count('\n'), 8); // nine lines, no trailing line feed
        QVERIFY(text.contains("\"楽天\""));
        const QJsonObject file = QJsonDocument::fromJson(text).object();
        QCOMPARE(file.value(QStringLiteral("app")).toString(), QStringLiteral("quillmarsh"));
        // The favorites keep their stored order. The extra parentheses are needed because the
        // preprocessor would take the comma inside the braces as a separator between macro
        // arguments.
        QCOMPARE(file.value(QStringLiteral("favorites")).toArray(),
                 (QJsonArray{QStringLiteral("楽天"), QStringLiteral("Amazon")}));
        QCOMPARE(world->notices.shown.size(), 1);
        QCOMPARE(world->notices.shown[0].message,
                 QStringLiteral("お気に入りを 2 件エクスポートしました"));
        QCOMPARE(world->notices.shown[0].displayMs, 2000);
    }

    void cancelledExportSaysNothing() {
        world->storeFavorites({QStringLiteral("A")});
        SettingsScreen* screen = openScreen();
        // An empty answer stands for a user who cancels the dialog. The call count then proves
        // that the dialog was reached, so the missing notice comes from the cancelling and not
        // from a button that did nothing.
        world->fileDialogs.saveAnswer = std::nullopt;
        press(screen, QStringLiteral("exportButton"));
        QCOMPARE(world->fileDialogs.saveCalls, 1);
        QVERIFY(world->notices.shown.isEmpty());
    }

    void failedExportIsReported() {
        world->storeFavorites({QStringLiteral("A")});
        SettingsScreen* screen = openScreen();
        // The folder does not exist and the export must not create it, so writing fails.
        world->fileDialogs.saveAnswer = world->dir.filePath(QStringLiteral("missing/dir/out"));
        press(screen, QStringLiteral("exportButton"));
        QCOMPARE(world->notices.shown.size(), 1);
        const ShownNotice notice = world->notices.shown[0];
        QVERIFY2(notice.message.startsWith(QStringLiteral("エクスポートに失敗しました: ")),
                 qPrintable(notice.message));
        // Something has to follow the fixed beginning: the user must get a reason, not a bare
        // failure.
        QVERIFY(notice.message.size() > QStringLiteral("エクスポートに失敗しました: ").size());
        QCOMPARE(notice.displayMs, 4000);
    }

    void exportThenImportRoundTripsByReplaceIntoAnEmptyStore() {
        // The quote in the second name has to be escaped on export and restored on import. Of the
        // three stored names the empty one is lost on the way, so two arrive.
        world->storeFavorites({QStringLiteral("楽天"), QStringLiteral("A\"B"), QStringLiteral("")});
        SettingsScreen* screen = openScreen();
        world->fileDialogs.saveAnswer = world->dir.filePath(QStringLiteral("carry.json"));
        press(screen, QStringLiteral("exportButton"));

        // Another machine: a fresh store, no favorites, so no choice dialog.
        ScreenWorld other;
        other.fileDialogs.openAnswer = world->dir.filePath(QStringLiteral("carry.json"));
        // openScreen always uses the member world, so the screen for the second one is opened by
        // hand, with the same wait for its favorites.
        SettingsScreen::open(navigator, other.services());
        auto* second = qobject_cast<SettingsScreen*>(navigator.pages.last());
        QTRY_VERIFY(!second->isLoadingFavorites());
        press(second, QStringLiteral("importButton"));
        QCOMPARE(other.fileDialogs.lastTitle, QStringLiteral("お気に入りをインポート"));
        QCOMPARE(other.fileDialogs.lastExtensions, QStringList{QStringLiteral("json")});
        QCOMPARE(other.prompts.choiceCalls, 0);
        // The empty name cannot be told apart in a list and is not imported.
        const QStringList expected{QStringLiteral("楽天"), QStringLiteral("A\"B")};
        QCOMPARE(other.stored(), expected);
        QCOMPARE(second->favorites(), expected);
        QCOMPARE(other.messages(),
                 QStringList{QStringLiteral("お気に入りを 2 件インポートしました")});
        QCOMPARE(other.notices.shown[0].displayMs, 2000);
        // The second world is a local variable and is gone when this function ends. Its screen
        // must be deleted before that and cannot be left to cleanup.
        navigator.pages.removeOne(second);
        delete second;
    }

    // The store holds A and B before each row. The rows give the file, the answer to the choice
    // dialog, the names expected afterwards, the notices and the count the dialog must show.
    void importWithChoice_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<std::optional<ImportChoice>>("choice");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<int>("importedCount"); // repeated and blank names are not imported
        // The repeated X counts once, so two names are imported. The merge puts the file's names
        // first and adds the stored names it lacks: X and A, then B, which makes 3.
        QTest::newRow("merge")
            << QByteArray(R"({"version": 1, "app": "quillmarsh", "favorites": ["X", "A", "X"]})")
            << std::optional<ImportChoice>(ImportChoice::Merge)
            << QStringList{QStringLiteral("X"), QStringLiteral("A"), QStringLiteral("B")}
            << QStringList{QStringLiteral("お気に入りをマージしました(現在: 3 件)")} << 2;
        QTest::newRow("replace drops repeats and blank names")
            << QByteArray(R"({"favorites": ["A", "A", " ", "\u202e"]})")
            << std::optional<ImportChoice>(ImportChoice::Replace)
            << QStringList{QStringLiteral("A")}
            << QStringList{QStringLiteral("お気に入りを置き換えました(1 件)")} << 1;
        // The dialog still shows the 3 names it would import, but cancelling leaves the store as
        // it was and says nothing.
        QTest::newRow("cancelled")
            << QByteArray(R"({"favorites": ["X", "Y", "Z"]})") << std::optional<ImportChoice>()
            << QStringList{QStringLiteral("A"), QStringLiteral("B")} << QStringList{} << 3;
    }
    void importWithChoice() {
        QFETCH(QByteArray, file);
        QFETCH(std::optional<ImportChoice>, choice);
        QFETCH(QStringList, after);
        QFETCH(QStringList, notices);
        QFETCH(int, importedCount);
        world->storeFavorites({QStringLiteral("A"), QStringLiteral("B")});
        SettingsScreen* screen = openScreen();
        world->fileDialogs.openAnswer = world->writeFile(QStringLiteral("in.json"), file);
        world->prompts.choiceAnswer = choice;
        press(screen, QStringLiteral("importButton"));
        QCOMPARE(world->prompts.choiceCalls, 1);
        // The first count is what the store holds, the second what the file yields after repeated
        // and blank names are dropped, so the user decides on the real numbers.
        QCOMPARE(world->prompts.lastCounts.first, 2);
        QCOMPARE(world->prompts.lastCounts.second, importedCount);
        QCOMPARE(world->stored(), after);
        QCOMPARE(rowNames(screen), after);
        QCOMPARE(world->messages(), notices);
        // For the cancelled row the list is empty and this loop checks nothing; the comparison
        // above has already covered that case.
        for (const ShownNotice& notice : world->notices.shown) {
            QCOMPARE(notice.displayMs, 2000);
        }
    }

    // 100,000 names merged through the screen: the window keeps answering
    // while the file is read and merged, and the result is the linear merge.
    void largeImportKeepsTheWindowAnswering() {
        // "name-5" is also in the file, so the merged size is 100000 + 3 - 1 = 100002.
        world->storeFavorites(
            {QStringLiteral("stored-1"), QStringLiteral("name-5"), QStringLiteral("stored-2")});
        SettingsScreen* screen = openScreen();
        QJsonArray names;
        for (int i = 0; i < 100000; ++i) {
            names.append(QStringLiteral("name-%1").arg(i));
        }
        world->fileDialogs.openAnswer = world->writeFile(
            QStringLiteral("large.json"),
            QJsonDocument(QJsonObject{{QStringLiteral("favorites"), names}}).toJson());
        world->prompts.choiceAnswer = ImportChoice::Merge;

        // The longest stretch in which the UI thread's timers could not run.
        QElapsedTimer clock;
        qint64 longestPause = 0;
        QTimer beat;
        // The timer asks for a beat every 10 ms, and restart() returns the time since the last one
        // while starting the next measurement. Whatever holds up the event loop shows as a longer
        // gap, and the largest gap is kept.
        QObject::connect(&beat, &QTimer::timeout,
                         [&] { longestPause = std::max(longestPause, clock.restart()); });
        QElapsedTimer total;
        total.start();
        // The clock has to run before the first beat, since restarting a QElapsedTimer that was
        // never started gives no usable time.
        clock.start();
        beat.start(10);
        press(screen, QStringLiteral("importButton"));
        // The wait runs the event loop, so the timer can beat while the import goes on. The limit
        // of two minutes is there for slow machines; the check on the pause comes separately
        // below.
        QTRY_COMPARE_WITH_TIMEOUT(screen->favorites().size(), 100002, 120000);
        // The wait above ends as soon as the size fits. These 100 ms let the timer beat again, so
        // a pause at the very end is measured as well.
        QTest::qWait(100);
        beat.stop();
        qInfo("100,000 names merged in %lld ms; longest UI pause %lld ms", total.elapsed(),
              longestPause);
        const QStringList stored = world->stored();
        QCOMPARE(stored.size(), 100002);
        QCOMPARE(stored.first(), QStringLiteral("name-0"));
        QCOMPARE(stored.at(5), QStringLiteral("name-5"));
        // The file's 100000 names fill positions 0 to 99999, so the stored names that were not in
        // the file follow from 100000 on, in their old order.
        QCOMPARE(stored.mid(100000),
                 (QStringList{QStringLiteral("stored-1"), QStringLiteral("stored-2")}));
        QCOMPARE(world->messages(),
                 QStringList{QStringLiteral("お気に入りをマージしました(現在: 100002 件)")});
        QVERIFY2(longestPause < 1000, qPrintable(QString::number(longestPause)));
        // Rows are built as they are scrolled into view, from the top.
        const qsizetype built = screen->favoriteRowCount();
        // favoriteRowCount counts the rows built so far, not the favorites. There must be some,
        // but far from one for each name, or a large list would stall the window.
        QVERIFY(built > 0 && built < 100002);
        QCOMPARE(rowNames(screen).first(), QStringLiteral("name-0"));
        auto* bar =
            screen->findChild<QScrollArea*>(QStringLiteral("contentPage"))->verticalScrollBar();
        // Jumping to the end has to cause more rows to be built. This may happen a little later,
        // hence the retrying check.
        bar->setValue(bar->maximum());
        QTRY_VERIFY(screen->favoriteRowCount() > built);
    }

    void cancelledOpenDialogSaysNothing() {
        world->storeFavorites({QStringLiteral("A")});
        SettingsScreen* screen = openScreen();
        world->fileDialogs.openAnswer = std::nullopt;
        press(screen, QStringLiteral("importButton"));
        QCOMPARE(world->fileDialogs.openCalls, 1);
        QVERIFY(world->notices.shown.isEmpty());
        QCOMPARE(world->stored(), QStringList{QStringLiteral("A")});
    }

    // Rows marked exact fix the whole message. The others fix its beginning and require some
    // detail after it, so the wording of the detail can change without breaking this test.
    void refusedFilesChangeNothing_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("exact");
        QTest::newRow("another app")
            << QByteArray(R"({"app": "otherapp", "favorites": ["X"]})")
            << QStringLiteral("インポート失敗: 別のアプリのお気に入りファイルのようです") << true;
        // A string in place of the array is reported as missing favorites data, not as a wrong
        // type inside the list.
        QTest::newRow("no favorites array")
            << QByteArray(R"({"app": "quillmarsh", "favorites": "X"})")
            << QStringLiteral("インポート失敗: お気に入りデータが見つかりません") << true;
        QTest::newRow("empty favorites")
            << QByteArray(R"({"app": "quillmarsh", "favorites": []})")
            << QStringLiteral("ファイルにお気に入りが含まれていません") << true;
        QTest::newRow("top-level array") << QByteArray("[\"X\", \"Y\"]")
                                         << QStringLiteral("インポートに失敗しました: ") << false;
        QTest::newRow("number among the names")
            << QByteArray("{\"favorites\": [\"X\", 3]}")
            << QStringLiteral("インポートに失敗しました: ") << false;
        QTest::newRow("null among the names")
            << QByteArray(R"({"favorites": ["X", null]})")
            << QStringLiteral("インポートに失敗しました: ") << false;
        QTest::newRow("not json") << QByteArray("favorites: X, Y")
                                  << QStringLiteral("インポート失敗: ") << false;
        // The bytes FF and FE do not occur in valid UTF-8. The expected text is the part that both
        // failure wordings share, so either of them passes.
        QTest::newRow("not utf-8") << QByteArray("{\"favorites\": [\"\xff\xfe\"]}")
                                   << QStringLiteral("インポート") << false;
    }
    void refusedFilesChangeNothing() {
        QFETCH(QByteArray, file);
        QFETCH(QString, expected);
        QFETCH(bool, exact);
        world->storeFavorites({QStringLiteral("A"), QStringLiteral("B")});
        SettingsScreen* screen = openScreen();
        world->fileDialogs.openAnswer = world->writeFile(QStringLiteral("in.json"), file);
        // Replace is the answer that would do damage: if the flow asked in spite of the bad file,
        // the stored names could be lost and the checks below would notice.
        world->prompts.choiceAnswer = ImportChoice::Replace;
        press(screen, QStringLiteral("importButton"));
        QCOMPARE(world->prompts.choiceCalls, 0);
        QCOMPARE(world->notices.shown.size(), 1);
        const ShownNotice notice = world->notices.shown[0];
        if (exact) {
            QCOMPARE(notice.message, expected);
        } else {
            QVERIFY2(notice.message.startsWith(expected), qPrintable(notice.message));
            QVERIFY2(notice.message.size() > expected.size(), qPrintable(notice.message));
        }
        // A format error shows its own message, never "Exception: ".
        QVERIFY(!notice.message.contains(QStringLiteral("Exception: ")));
        QCOMPARE(notice.displayMs, 4000);
        QCOMPARE(world->stored(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        QCOMPARE(rowNames(screen), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    }

    // The notice says in Japanese what is wrong with the file and where, not
    // the parser's English.
    void damagedFilesAreExplainedInJapanese_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("notice");
        // The text starts like the JSON word false and departs from it at the "v", which is the
        // third character.
        QTest::newRow("not json")
            << QByteArray("favorites: X, Y")
            << QStringLiteral(
                   "インポート失敗: JSONとして読み込めません(1行目 3文字目): 値が正しくありません");
        // Positions count characters, not bytes. The input has 24 characters, so the missing quote
        // is reported at 25, just past the end; counted in UTF-8 bytes, with three for each of the
        // two Japanese characters, it would be 29.
        QTest::newRow("cut off inside a name")
            << QByteArray("{\"favorites\": [\"楽天\", \"Am")
            << QStringLiteral("インポート失敗: JSONとして読み込めません(1行目 25文字目): "
                              "文字列の終わりの \" がありません");
        // Lines count from 1 and the position starts again on each line. On the second line two
        // spaces, the bracket, "X" in quotes and a space take up seven characters, so the quote
        // that opens "Y" is the eighth.
        QTest::newRow("second line")
            << QByteArray("{\"favorites\":\n  [\"X\" \"Y\"]}")
            << QStringLiteral("インポート失敗: JSONとして読み込めません(2行目 8文字目): "
                              "「,」か「]」がありません");
        // Entries are counted from 1 for the reader: "X" is the first, the number 3 the second.
        QTest::newRow("number among the names")
            << QByteArray("{\"favorites\": [\"X\", 3]}")
            << QStringLiteral(
                   "インポートに失敗しました: お気に入りの2番目が文字列ではなく数値です");
        QTest::newRow("top-level array")
            << QByteArray("[\"X\", \"Y\"]")
            << QStringLiteral(
                   "インポートに失敗しました: ファイルの一番外側が { } ではなく配列です");
    }
    void damagedFilesAreExplainedInJapanese() {
        QFETCH(QByteArray, file);
        QFETCH(QString, notice);
        world->storeFavorites({QStringLiteral("A")});
        SettingsScreen* screen = openScreen();
        world->fileDialogs.openAnswer = world->writeFile(QStringLiteral("damaged.json"), file);
        press(screen, QStringLiteral("importButton"));
        QCOMPARE(world->messages(), QStringList{notice});
        QCOMPARE(world->notices.shown[0].displayMs, 4000);
        QCOMPARE(world->stored(), QStringList{QStringLiteral("A")});
    }

    void unreadableFileIsAGeneralFailure() {
        SettingsScreen* screen = openScreen();
        // Nothing creates this file, so the failure comes from reading it and not from its
        // content.
        world->fileDialogs.openAnswer = world->dir.filePath(QStringLiteral("gone.json"));
        press(screen, QStringLiteral("importButton"));
        QCOMPARE(world->notices.shown.size(), 1);
        QVERIFY2(world->notices.shown[0].message.startsWith(
                     QStringLiteral("インポートに失敗しました: ")),
                 qPrintable(world->notices.shown[0].message));
    }

    // The screen closes while a dialog is up: no notice, no crash; store work
    // that was already decided still happens.
    void screenClosedDuringTheOpenDialog() {
        world->storeFavorites({QStringLiteral("A")});
        SettingsScreen* screen = openScreen();
        world->fileDialogs.openAnswer =
            world->writeFile(QStringLiteral("in.json"), R"({"favorites": ["X"]})");
        // The fake dialog calls this hook while it counts as open, which puts the deletion of the
        // screen in the middle of the flow.
        world->fileDialogs.whileOpen = [&] { closeScreen(screen); };
        // The flow is built here and not taken from the screen, so that it outlives the screen and
        // its return value can be checked. The file is valid and a favorite is passed in, so
        // without the closing the choice dialog would come next.
        FavoritesExchangeFlow flow(screen, world->services());
        QCOMPARE(flow.importFavorites({QStringLiteral("A")}), std::nullopt);
        QVERIFY(world->notices.shown.isEmpty());
        QCOMPARE(world->prompts.choiceCalls, 0);
        QCOMPARE(world->stored(), QStringList{QStringLiteral("A")});
    }

    void screenClosedDuringTheChoiceDialog() {
        world->storeFavorites({QStringLiteral("A")});
        SettingsScreen* screen = openScreen();
        // A QPointer turns null when its object is deleted. The check after the click thus proves
        // that the screen really was closed during the dialog.
        QPointer<SettingsScreen> watch(screen);
        world->fileDialogs.openAnswer =
            world->writeFile(QStringLiteral("in.json"), R"({"favorites": ["X"]})");
        world->prompts.choiceAnswer = ImportChoice::Merge;
        world->prompts.whileOpen = [&] { closeScreen(screen); };
        // The button belongs to the screen and is deleted during its own click. The call runs
        // directly in this thread, so the flow is over when it returns, and the screen pointer
        // must not be used after it.
        QMetaObject::invokeMethod(
            screen->findChild<QAbstractButton*>(QStringLiteral("importButton")), "click");
        QVERIFY(watch.isNull());
        QVERIFY(world->notices.shown.isEmpty());
        // The user had already chosen to merge, so the store is updated without the screen: X from
        // the file first, then A.
        QCOMPARE(world->stored(), (QStringList{QStringLiteral("X"), QStringLiteral("A")}));
    }

    void screenClosedDuringTheSaveDialog() {
        world->storeFavorites({QStringLiteral("A")});
        SettingsScreen* screen = openScreen();
        world->fileDialogs.saveAnswer = world->dir.filePath(QStringLiteral("late"));
        world->fileDialogs.whileOpen = [&] { closeScreen(screen); };
        QMetaObject::invokeMethod(
            screen->findChild<QAbstractButton*>(QStringLiteral("exportButton")), "click");
        // The path was already chosen, so the export is still written, with the suffix added to
        // "late". Just the notice is dropped, as its screen is gone.
        QVERIFY(QFile::exists(world->dir.filePath(QStringLiteral("late.json"))));
        QVERIFY(world->notices.shown.isEmpty());
    }
};

QTEST_MAIN(FavoritesExchangeTest)
#include "favorites_exchange_test.moc"
