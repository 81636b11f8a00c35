/*
 * Operates the settings screen through its buttons and checks the visible rows against the stored
 * list, along with the notices, prompts and log lines that the fakes record. Most tests fill the
 * store first and then call openScreen, which waits for the load to end. The tests about loading
 * itself build the screen directly with their own loader and time limit, using a semaphore where
 * the loader has to be held back. Prompts are answered by a script in world, except in one
 * data-driven test that types into the real name dialog.
 */
#include "screen_fakes.h"

#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/storage/recognition_setting.h"
#include "ui/vendors/dialog_favorites_prompts.h"
#include "ui/vendors/settings_screen.h"
#include "ui/vendors/vendor_name_dialog.h"
#include "ui/vendors/vendor_picker_dialog.h"
#include "ui/widgets/dialog_layer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

using namespace qm;
using namespace qm::testing;
using namespace std::chrono_literals;

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the test
// of the same name, and init and cleanup run around each row, so every row starts with a new
// store.
class SettingsScreenTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScreenWorld> world;
    RecordingNavigator navigator;
    // Filled by the sink that init installs. It is cleared there too, so a test sees only its own
    // messages.
    QStringList logLines;
    DebugLogSink previousSink;

    // A settings screen pushed through the navigator, loaded and shown.
    SettingsScreen* openScreen() {
        SettingsScreen::open(navigator, world->services());
        auto* screen = qobject_cast<SettingsScreen*>(navigator.pages.last());
        screen->resize(800, 700);
        screen->show();
        // QTRY_VERIFY leaves its function with a bare return on failure, which is not allowed in a
        // function returning a pointer, so it runs inside a void lambda.
        [&] { QTRY_VERIFY(!screen->isLoadingFavorites()); }();
        // Handles the events left after loading, such as layout requests, so that positions and
        // widths are settled before a test measures them.
        QCoreApplication::processEvents();
        return screen;
    }
    static QStringList rowNames(const SettingsScreen* screen) {
        return visibleVendorNames(screen, QStringLiteral("favoriteRow"));
    }
    static QAbstractButton* rowButton(const SettingsScreen* screen, const QString& name,
                                      const QString& button) {
        // The button names repeat in every row, so the row is found by vendor first and the button
        // is searched for only inside it. Without a visible row the result is null.
        QWidget* row = findVendorWidget(screen, QStringLiteral("favoriteRow"), name);
        return row == nullptr ? nullptr : row->findChild<QAbstractButton*>(button);
    }
    static QAbstractButton* button(const SettingsScreen* screen, const QString& name) {
        return screen->findChild<QAbstractButton*>(name);
    }
    static bool emptyLineShown(const SettingsScreen* screen) {
        return screen->findChild<QLabel*>(QStringLiteral("emptyFavoritesLine"))
            ->isVisibleTo(screen);
    }

private slots:
    void init() {
        world = std::make_unique<ScreenWorld>();
        logLines.clear();
        // Installed before any screen exists, so messages from the first load are caught as well.
        // The lambda captures this object, which is why cleanup has to put the previous sink back.
        previousSink = setDebugLogSink([this](const QString& line) { logLines.append(line); });
    }
    void cleanup() {
        // The pages use raw pointers into world and go first. The sink is restored only once the
        // pool is idle, so a late message still lands in logLines, and the store is destroyed
        // last.
        qDeleteAll(navigator.pages);
        navigator.pages.clear();
        navigator.popped.clear();
        QThreadPool::globalInstance()->waitForDone();
        setDebugLogSink(previousSink);
        world.reset();
    }

    void showsItsFixedTexts() {
        SettingsScreen* screen = openScreen();
        QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("settingsTitle"))->text(),
                 QStringLiteral("設定"));
        QCOMPARE(button(screen, QStringLiteral("backButton"))->toolTip(), QStringLiteral("戻る"));
        QStringList labels;
        for (const QLabel* label : screen->findChildren<QLabel*>()) {
            labels.append(label->text());
        }
        QVERIFY(labels.contains(QStringLiteral("⭐ お気に入り取引先")));
        QVERIFY(labels.contains(QStringLiteral("💡 ヒント")));
        QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("hintTitle"))->text(),
                 QStringLiteral("💾 パソコン買い替えに備えて"));
        QVERIFY(screen->findChild<QLabel*>(QStringLiteral("hintTitle"))->font().bold());
        QStringList hintLines;
        for (const QLabel* line : screen->findChildren<QLabel*>(QStringLiteral("hintLine"))) {
            hintLines.append(line->text());
        }
        // The extra parentheses keep the preprocessor from splitting the braced list at its
        // commas. findChildren returns siblings in the order they were added, so the order of the
        // lines is checked too.
        QCOMPARE(hintLines,
                 (QStringList{QStringLiteral("エクスポートして JSON ファイルを Dropbox など"),
                              QStringLiteral("クラウドストレージに保存しておくと、"),
                              QStringLiteral("新しい Mac でもインポートで復元できます。")}));
    }

    void recognitionSwitchIsOnUntilTurnedOffAndKeepsTheChoice() {
        SettingsScreen* screen = openScreen();
        auto* toggle = screen->findChild<QCheckBox*>(QStringLiteral("recognitionToggle"));
        QVERIFY(toggle != nullptr);
        QCOMPARE(toggle->text(), QStringLiteral("スキャンしたPDFを文字認識する"));
        // The switch may become usable later than the favorites, so it gets its own wait. click()
        // on a disabled button does nothing, and the test would then fail further down.
        QTRY_VERIFY(toggle->isEnabled());
        // Nothing is stored at this point, so this is the default state.
        QVERIFY(toggle->isChecked());
        QVERIFY(toggle->isVisible());

        toggle->click();
        // The store is polled because the write may end after click() has returned.
        QTRY_COMPARE(world->store->readString(QStringLiteral("ocr_enabled")),
                     std::optional<QString>(QStringLiteral("false")));
        QVERIFY(!isRecognitionEnabled(*world->store));

        // The first screen stays open; the second one has to take the choice from the store they
        // share.
        SettingsScreen* reopened = openScreen();
        auto* again = reopened->findChild<QCheckBox*>(QStringLiteral("recognitionToggle"));
        QTRY_VERIFY(again->isEnabled());
        QVERIFY(!again->isChecked());
        again->click();
        QTRY_VERIFY(isRecognitionEnabled(*world->store));
        // Neither turning the switch off nor turning it on again may show a notice.
        QVERIFY(world->notices.shown.isEmpty());
    }

    void emptyStoreShowsTheEmptyLineAndThreeEqualButtons() {
        SettingsScreen* screen = openScreen();
        QVERIFY(emptyLineShown(screen));
        QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("emptyFavoritesLine"))->text(),
                 QStringLiteral("お気に入りはまだ登録されていません"));
        auto* add = button(screen, QStringLiteral("addFavoriteButton"));
        auto* exportButton = button(screen, QStringLiteral("exportButton"));
        auto* importButton = button(screen, QStringLiteral("importButton"));
        QCOMPARE(add->text(), QStringLiteral("追加"));
        QCOMPARE(exportButton->text(), QStringLiteral("エクスポート"));
        QCOMPARE(importButton->text(), QStringLiteral("インポート"));
        for (auto* b : {add, exportButton, importButton}) {
            QVERIFY(b->isVisible() && b->isEnabled());
        }
        QVERIFY(add->width() > 0);
        // A difference of one pixel is allowed because the width may not divide by three: 100
        // pixels would become 33, 33 and 34.
        QVERIFY(qAbs(add->width() - exportButton->width()) <= 1);
        QVERIFY(qAbs(add->width() - importButton->width()) <= 1);
        QVERIFY(add->x() < exportButton->x() && exportButton->x() < importButton->x());

        // The export button stays enabled with an empty list and explains itself instead: no file
        // dialog opens, and exactly one notice appears.
        exportButton->click();
        QCOMPARE(world->fileDialogs.saveCalls, 0);
        QCOMPARE(world->notices.shown.size(), 1);
        QCOMPARE(world->notices.shown[0].message,
                 QStringLiteral("お気に入りが空のためエクスポートできません"));
        QCOMPARE(world->notices.shown[0].displayMs, 4000);
    }

    void listsStoredFavoritesWithEditAndDelete() {
        world->storeFavorites({QStringLiteral("楽天"), QStringLiteral("Amazon")});
        SettingsScreen* screen = openScreen();
        QVERIFY(!emptyLineShown(screen));
        QCOMPARE(rowNames(screen), (QStringList{QStringLiteral("楽天"), QStringLiteral("Amazon")}));
        QCOMPARE(rowButton(screen, QStringLiteral("楽天"), QStringLiteral("editFavoriteButton"))
                     ->toolTip(),
                 QStringLiteral("編集"));
        QCOMPARE(rowButton(screen, QStringLiteral("楽天"), QStringLiteral("removeFavoriteButton"))
                     ->toolTip(),
                 QStringLiteral("削除"));
    }

    void progressIndicatorUntilTheFirstLoadEnds() {
        // The loader blocks on this semaphore, which holds the screen in its loading state for as
        // long as the checks need. The lambda keeps a shared copy, so the semaphore lives as long
        // as the loader does.
        auto gate = std::make_shared<QSemaphore>();
        // The limit of 10 seconds only has to outlast the checks. The load must end through the
        // release, since running into the limit would leave the list empty and add a log line.
        SettingsScreen screen(
            navigator, world->services(),
            [gate] {
                gate->acquire();
                return QStringList{QStringLiteral("Late")};
            },
            10s);
        screen.show();
        QVERIFY(screen.isLoadingFavorites());
        QVERIFY(screen.findChild<QWidget*>(QStringLiteral("loadingIndicator"))->isVisible());
        QVERIFY(!screen.findChild<QWidget*>(QStringLiteral("contentPage"))->isVisible());
        gate->release();
        QTRY_VERIFY(!screen.isLoadingFavorites());
        QVERIFY(!screen.findChild<QWidget*>(QStringLiteral("loadingIndicator"))->isVisible());
        QVERIFY(screen.findChild<QWidget*>(QStringLiteral("contentPage"))->isVisible());
        QCOMPARE(screen.favorites(), QStringList{QStringLiteral("Late")});
        // An empty log confirms that the load ended normally and not through the time limit.
        QVERIFY(logLines.isEmpty());
    }

    void aStoreThatDoesNotAnswerInTimeLeavesAnEmptyUsableScreen() {
        auto gate = std::make_shared<QSemaphore>();
        // The gate stays closed past the 50 ms limit, so loading ends while the loader is still
        // blocked.
        SettingsScreen screen(
            navigator, world->services(),
            [gate] {
                gate->acquire();
                return QStringList{QStringLiteral("TooLate")};
            },
            50ms);
        screen.show();
        QTRY_VERIFY(!screen.isLoadingFavorites());
        QCOMPARE(logLines, QStringList{QStringLiteral("お気に入り読み込みがタイムアウトしました")});
        QVERIFY(emptyLineShown(&screen));
        // The late answer is dropped.
        gate->release();
        // Waits until the loader has returned, then handles whatever it posted to this thread.
        // Without both steps the checks below could pass before the late answer had a chance to
        // arrive. The release has to come first, or this wait would not end.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(screen.favorites(), QStringList{});
        QVERIFY(emptyLineShown(&screen));
    }

    void aFailingLoadIsLoggedAndReadsAsEmpty() {
        // The return type is spelled out because a body that only throws would be deduced as void.
        // The exception must not escape from the load: it becomes one log line, and loading still
        // ends.
        SettingsScreen screen(
            navigator, world->services(),
            []() -> QStringList { throw FileSystemError(QStringLiteral("読み取れません")); }, 10s);
        screen.show();
        QTRY_VERIFY(!screen.isLoadingFavorites());
        QCOMPARE(logLines.size(), 1);
        // Only the beginning is compared, up to the line break after the error's message; the test
        // leaves the rest open.
        QVERIFY2(
            logLines[0].startsWith(QStringLiteral("お気に入り読み込みエラー: 読み取れません\n")),
            qPrintable(logLines[0]));
        QVERIFY(emptyLineShown(&screen));
    }

    void backButtonPopsThePage() {
        SettingsScreen* screen = openScreen();
        QTest::mouseClick(button(screen, QStringLiteral("backButton")), Qt::LeftButton);
        QCOMPARE(navigator.popped, QList<QWidget*>{screen});
    }

    void addingPutsTheNameFirstAndMovesDuplicates() {
        world->storeFavorites({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        SettingsScreen* screen = openScreen();
        // The answer has to be set before the click, because the prompt is answered during it. The
        // checks then follow without a wait, so the rows and the store must both be updated by the
        // time click() returns.
        world->prompts.nameAnswer = QStringLiteral("Foo");
        button(screen, QStringLiteral("addFavoriteButton"))->click();
        QCOMPARE(world->prompts.lastTitle, QStringLiteral("お気に入り取引先を追加"));
        QCOMPARE(world->prompts.lastInitialText, QString());
        QCOMPARE(world->prompts.lastAcceptLabel, QStringLiteral("追加"));
        const QStringList added{QStringLiteral("Foo"), QStringLiteral("A"), QStringLiteral("B"),
                                QStringLiteral("C")};
        QCOMPARE(rowNames(screen), added);
        QCOMPARE(world->stored(), added);

        // B is already third in Foo, A, B, C. Adding it again moves it to the front, which gives
        // B, Foo, A, C: still four names, not five.
        world->prompts.nameAnswer = QStringLiteral("B");
        button(screen, QStringLiteral("addFavoriteButton"))->click();
        const QStringList moved{QStringLiteral("B"), QStringLiteral("Foo"), QStringLiteral("A"),
                                QStringLiteral("C")};
        QCOMPARE(rowNames(screen), moved);
        QCOMPARE(world->stored(), moved);
    }

    void renamingKeepsThePosition() {
        world->storeFavorites({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        SettingsScreen* screen = openScreen();
        world->prompts.nameAnswer = QStringLiteral("Bee");
        // Renaming replaces the name where it stands, so A, B, C becomes A, Bee, C; adding would
        // have put Bee first.
        rowButton(screen, QStringLiteral("B"), QStringLiteral("editFavoriteButton"))->click();
        QCOMPARE(world->prompts.lastTitle, QStringLiteral("取引先名を編集"));
        QCOMPARE(world->prompts.lastInitialText, QStringLiteral("B"));
        QCOMPARE(world->prompts.lastAcceptLabel, QStringLiteral("保存"));
        const QStringList renamed{QStringLiteral("A"), QStringLiteral("Bee"), QStringLiteral("C")};
        QCOMPARE(rowNames(screen), renamed);
        QCOMPARE(world->stored(), renamed);
    }

    void anUnchangedNameWritesNothing() {
        // Stored with spaces: any write would re-encode it compactly.
        const QString raw = QStringLiteral("[\"A\", \"B\"]");
        world->storeRaw(raw);
        SettingsScreen* screen = openScreen();
        world->prompts.nameAnswer = QStringLiteral("A");
        rowButton(screen, QStringLiteral("A"), QStringLiteral("editFavoriteButton"))->click();
        // Proves that the prompt was really asked, so the unchanged text is not just the result of
        // a click without effect.
        QCOMPARE(world->prompts.nameCalls, 1);
        QCOMPARE(world->rawStored(), std::optional<QString>(raw));
        world->prompts.nameAnswer = std::nullopt; // cancelled
        rowButton(screen, QStringLiteral("B"), QStringLiteral("editFavoriteButton"))->click();
        QCOMPARE(world->rawStored(), std::optional<QString>(raw));
        QCOMPARE(rowNames(screen), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    }

    void deletingTheLastFavoriteBringsBackTheEmptyLine() {
        world->storeFavorites({QStringLiteral("A"), QStringLiteral("B")});
        SettingsScreen* screen = openScreen();
        QTest::mouseClick(
            rowButton(screen, QStringLiteral("A"), QStringLiteral("removeFavoriteButton")),
            Qt::LeftButton);
        QCOMPARE(rowNames(screen), QStringList{QStringLiteral("B")});
        QVERIFY(!emptyLineShown(screen));
        // Lets the layout settle after the row of A is gone, before the button in the remaining
        // row is clicked.
        QCoreApplication::processEvents();
        QTest::mouseClick(
            rowButton(screen, QStringLiteral("B"), QStringLiteral("removeFavoriteButton")),
            Qt::LeftButton);
        QCOMPARE(rowNames(screen), QStringList{});
        QCOMPARE(world->stored(), QStringList{});
        QVERIFY(emptyLineShown(screen));
    }

    // The real name dialog end to end: it trims, and the screen compares the
    // trimmed text with the current name.
    void realDialogTrimsAddedAndRenamedNames_data() {
        // An empty rowToEdit means the name is added with the add button; otherwise it names the
        // row whose edit button is clicked. The last column tells whether the stored text has to
        // change.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("rowToEdit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("writes");
        QTest::newRow("add with spaces around")
            << QStringList{QStringLiteral("A")} << QString() << QStringLiteral("  Foo  ")
            << QStringList{QStringLiteral("Foo"), QStringLiteral("A")} << true;
        QTest::newRow("rename adding only spaces")
            << QStringList{QStringLiteral("A"), QStringLiteral("B")} << QStringLiteral("A")
            << QStringLiteral("  A ") << QStringList{QStringLiteral("A"), QStringLiteral("B")}
            << false;
        // The current name is " A" with its space, so the typed "A" differs from it and is
        // written. In the row above, "  A " is trimmed to the current "A", so nothing is written.
        QTest::newRow("rename drops an imported leading space")
            << QStringList{QStringLiteral(" A"), QStringLiteral("B")} << QStringLiteral(" A")
            << QStringLiteral("A") << QStringList{QStringLiteral("A"), QStringLiteral("B")} << true;
    }
    void realDialogTrimsAddedAndRenamedNames() {
        QFETCH(QStringList, before);
        QFETCH(QString, rowToEdit);
        QFETCH(QString, typed);
        QFETCH(QStringList, after);
        QFETCH(bool, writes);
        // Spaced JSON marks whether anything was written.
        QString raw = QStringLiteral("[");
        // For A and B this gives ["A", "B"], with a space after the comma that a rewrite would
        // drop. A single name has no such space, but the data row that uses one changes the list
        // anyway. Names go in unescaped, so data rows must not contain quotes or backslashes.
        for (qsizetype i = 0; i < before.size(); ++i) {
            raw += (i > 0 ? QStringLiteral(", ") : QString()) + QLatin1Char('"') + before[i] +
                   QLatin1Char('"');
        }
        raw += QLatin1Char(']');
        world->storeRaw(raw);
        DialogFavoritesPrompts realPrompts;
        // services() returns a new struct on each call, so swapping the prompts here affects only
        // the screen opened below.
        AppServices services = world->services();
        services.favoritesPrompts = &realPrompts;
        SettingsScreen::open(navigator, services);
        auto* screen = qobject_cast<SettingsScreen*>(navigator.pages.last());
        screen->show();
        QTRY_VERIFY(!screen->isLoadingFavorites());
        QCoreApplication::processEvents();

        bool typedIntoDialog = false;
        // The click further down does not return until the dialog is closed, so the typing has to
        // be queued before it. The timer fires once the dialog's event loop runs. A failed check
        // leaves only this lambda, which is why the flag is set last.
        QTimer::singleShot(0, [&] {
            // Shown inside the screen's window, over a dimmed layer.
            auto* layer = screen->window()->findChild<DialogLayer*>();
            QVERIFY(layer != nullptr && layer->isVisible());
            auto* dialog = qobject_cast<VendorNameDialog*>(layer->dialog());
            QVERIFY(dialog != nullptr);
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("vendorNameField"));
            // Holds for both cases: adding starts with an empty field, and editing starts with the
            // name of the row.
            QCOMPARE(field->text(), rowToEdit);
            field->setText(typed);
            QTest::keyClick(field, Qt::Key_Return);
            typedIntoDialog = true;
        });
        if (rowToEdit.isEmpty()) {
            button(screen, QStringLiteral("addFavoriteButton"))->click();
        } else {
            rowButton(screen, rowToEdit, QStringLiteral("editFavoriteButton"))->click();
        }
        // Fails if no dialog ran during the click or if a check inside the lambda stopped it
        // early.
        QVERIFY(typedIntoDialog);
        QCOMPARE(rowNames(screen), after);
        QCOMPARE(world->stored(), after);
        // True exactly when the stored text differs from the text written above. Comparing the
        // lists alone would miss a rewrite that keeps the same names.
        QCOMPARE(world->rawStored() != std::optional<QString>(raw), writes);
    }

    void closedWhileTheNameDialogIsOpenStillStoresButUpdatesNothing() {
        SettingsScreen* screen = openScreen();
        // Turns null when the screen is destroyed, so the later check proves that the deletion
        // really happened during the prompt.
        QPointer<SettingsScreen> watch(screen);
        world->prompts.nameAnswer = QStringLiteral("Late");
        // Runs while the prompt is open. The screen is taken out of the navigator's list before it
        // is deleted, because cleanup deletes whatever is left there.
        world->prompts.whileOpen = [&] {
            navigator.pages.removeOne(screen);
            delete screen;
        };
        // The button belongs to the screen and is destroyed during its own click. After this call
        // neither may be used, so the checks touch only watch and world.
        QMetaObject::invokeMethod(button(screen, QStringLiteral("addFavoriteButton")), "click");
        QVERIFY(watch.isNull());
        QCOMPARE(world->stored(), QStringList{QStringLiteral("Late")});
    }

    void favoritesAreSharedWithThePickerThroughTheStore() {
        // Added in the picker, listed by the settings screen next time.
        {
            // The block ends the picker's life before the settings screen opens, so the name can
            // reach that screen only through the store.
            VendorPickerDialog picker({}, world->services());
            picker.show();
            // The picker loads its favorites on its own, so the entry is clicked only once they
            // are there.
            QTRY_VERIFY(picker.favoritesLoaded());
            world->prompts.nameAnswer = QStringLiteral("FromPicker");
            picker.findChild<QAbstractButton*>(QStringLiteral("addFavoriteEntry"))->click();
        }
        SettingsScreen* screen = openScreen();
        QCOMPARE(rowNames(screen), QStringList{QStringLiteral("FromPicker")});
        // And the reverse.
        world->prompts.nameAnswer = QStringLiteral("FromSettings");
        button(screen, QStringLiteral("addFavoriteButton"))->click();
        VendorPickerDialog picker({}, world->services());
        picker.show();
        QTRY_VERIFY(picker.favoritesLoaded());
        // FromSettings was added last and therefore comes first, in the picker just as on the
        // settings screen.
        QCOMPARE(visibleVendorNames(&picker, QStringLiteral("favoriteTile")),
                 (QStringList{QStringLiteral("FromSettings"), QStringLiteral("FromPicker")}));
    }
};

// Supplies main() with an application object for the widgets. The moc file is included after it
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(SettingsScreenTest)
#include "settings_screen_test.moc"
