/*
 * Drives VendorPickerDialog through its own widgets and checks what it lists, stores and returns.
 * A fresh ScreenWorld per test supplies the store plus fake prompts and file dialogs, whose
 * answers are set before the click that needs them. Favorites are loaded on a worker, so
 * openPicker waits for favoritesLoaded(), while tests about the loading itself build the dialog by
 * hand. Widgets are found by object name and tiles are compared as ordered name lists, so renaming
 * a widget or reordering a section fails here.
 */
#include "screen_fakes.h"

#include "core/vendors/vendor_catalogue.h"
#include "ui/vendors/vendor_picker_dialog.h"
#include "ui/widgets/dialog_layer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace qm;
using namespace qm::testing;

using History = QList<QPair<QString, qint64>>;

// QtTest calls init() and cleanup() around every test function and every data row, so no favorites
// or prompt answers carry over from one to the next. A picker returned by openPicker is a local of
// its test and is destroyed before cleanup() takes the world down.
class VendorPickerTest final : public QObject {
    Q_OBJECT

private:
    // Null outside a running test. It has to outlive the loads a picker has started, which is why
    // cleanup() drains the thread pool before resetting it.
    std::unique_ptr<ScreenWorld> world;

    // An open picker whose favorites have been loaded.
    std::unique_ptr<VendorPickerDialog> openPicker(const History& history = {}) {
        auto dialog = std::make_unique<VendorPickerDialog>(history, world->services());
        dialog->show();
        // QTRY_VERIFY contains a plain return, which does not compile in a function that returns a
        // value. The lambda gives it a void function to return from.
        [&] { QTRY_VERIFY(dialog->favoritesLoaded()); }();
        settle();
        return dialog;
    }
    // Sends a press and release to the field for each character, so the picker filters after each
    // one as it would for a user. The field is cleared first, which makes an empty text the way to
    // end a search.
    static void search(VendorPickerDialog& dialog, const QString& text) {
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("searchField"));
        field->clear();
        // Typed key by key; characters outside Latin-1 arrive as key text.
        for (const QChar ch : text) {
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
        QCOMPARE(field->text(), text);
    }
    // Lets pending layout requests run, as they would before a user's click.
    static void settle() { QCoreApplication::processEvents(); }
    // Visibility is judged relative to the dialog, so a widget scrolled out of view still counts
    // as shown. A widget that does not exist counts as not shown, so negative checks accept both a
    // hidden and an absent one.
    static bool shown(const VendorPickerDialog& dialog, const QString& objectName) {
        const auto* w = dialog.findChild<QWidget*>(objectName);
        return w != nullptr && w->isVisibleTo(&dialog);
    }

private slots:
    void init() { world = std::make_unique<ScreenWorld>(); }
    void cleanup() {
        // A picker closed before its loads ended leaves them on workers,
        // which still read the store.
        QThreadPool::globalInstance()->waitForDone();
        world.reset();
    }

    // Pins the size, both ends and a few inner positions, since other tests rely on the
    // catalogue's order for their expected lists. Adding or moving a built-in name means updating
    // the numbers here.
    void builtInListIsTheFixedCatalogue() {
        const QStringList& names = builtInCandidates();
        QCOMPARE(names.size(), 179);
        QCOMPARE(names.first(), QStringLiteral("Amazon Prime"));
        QCOMPARE(names.at(58), QStringLiteral("お名前.com"));
        QCOMPARE(names.at(59), QStringLiteral("ConoHa"));
        QCOMPARE(names.at(99), QStringLiteral("高速道路"));
        QCOMPARE(names.last(), QStringLiteral("住民税"));
        // A set drops duplicates, so a size still equal to the list's shows that no name occurs
        // twice.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 179);
    }

    void opensWithEmptySearchAndAllBuiltIns() {
        auto dialog = openPicker();
        QCOMPARE(dialog->width(), 480);
        QVERIFY(dialog->height() <= 600);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("searchField"));
        // The dialog's own focus widget is asked for, which does not depend on the window being
        // active on the test machine.
        QCOMPARE(dialog->focusWidget(), field);
        QCOMPARE(field->placeholderText(), QStringLiteral("取引先を検索..."));
        QVERIFY(field->isClearButtonEnabled());
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("pickerTitle"))->text(),
                 QStringLiteral("取引先を選択"));

        QVERIFY(shown(*dialog, QStringLiteral("favoritesHeader")));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("favoritesHeader"))->text(),
                 QStringLiteral("⭐ お気に入り"));
        QVERIFY(shown(*dialog, QStringLiteral("addFavoriteEntry")));
        QCOMPARE(dialog->findChild<QAbstractButton*>(QStringLiteral("addFavoriteEntry"))->text(),
                 QStringLiteral("新しい取引先を追加"));
        QCOMPARE(dialog->findChild<QAbstractButton*>(QStringLiteral("exportButton"))->text(),
                 QStringLiteral("エクスポート"));
        QCOMPARE(dialog->findChild<QAbstractButton*>(QStringLiteral("importButton"))->text(),
                 QStringLiteral("インポート"));
        QVERIFY(shown(*dialog, QStringLiteral("exportButton")));
        QVERIFY(shown(*dialog, QStringLiteral("importButton")));
        // The picker was opened without history, and an empty history shows no header. Favorites
        // are empty too, but their header stays because the add entry sits in that section.
        QVERIFY(!shown(*dialog, QStringLiteral("historyHeader")));
        QVERIFY(shown(*dialog, QStringLiteral("builtInHeader")));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("builtInHeader"))->text(),
                 QStringLiteral("📚 内蔵候補"));
        // The comparison covers order as well as content, and it needs the tiles of the whole
        // catalogue to exist without any scrolling.
        QCOMPARE(visibleVendorNames(dialog.get(), QStringLiteral("builtInTile")),
                 builtInCandidates());
        QVERIFY(!shown(*dialog, QStringLiteral("noResultsHint")));
    }

    void favoritesSectionWaitsForTheLoad() {
        world->storeFavorites({QStringLiteral("楽天")});
        // Built by hand because openPicker returns only after the load, and this test is about the
        // state before it.
        VendorPickerDialog dialog({{QStringLiteral("Zeta"), 2}}, world->services());
        dialog.show();
        // Before the store has answered: history and built-ins only, and no
        // no-results hint even for a query that matches nothing.
        QVERIFY(!dialog.favoritesLoaded());
        QVERIFY(!shown(dialog, QStringLiteral("favoritesHeader")));
        QVERIFY(shown(dialog, QStringLiteral("historyHeader")));
        search(dialog, QStringLiteral("nothing-like-this"));
        QVERIFY(!shown(dialog, QStringLiteral("noResultsHint")));
        QTRY_VERIFY(dialog.favoritesLoaded());
        // The unmatched query is still in the field, so the end of the load alone must bring the
        // hint up, with no further typing. Until then a matching favorite could still arrive, and
        // the hint would be premature.
        QVERIFY(shown(dialog, QStringLiteral("noResultsHint")));
        search(dialog, QString());
        QCOMPARE(visibleVendorNames(&dialog, QStringLiteral("favoriteTile")),
                 QStringList{QStringLiteral("楽天")});
    }

    void searchMatchesCaseInsensitively_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("builtIns");
        // Matches are substrings and keep the catalogue's order: "Amazon Prime" comes before the
        // exact "Amazon" because it is listed first there.
        QTest::newRow("lower case amazon")
            << QStringLiteral("amazon")
            << QStringList{QStringLiteral("Amazon Prime"), QStringLiteral("Amazon")};
        QTest::newRow("upper case AMAZON")
            << QStringLiteral("AMAZON")
            << QStringList{QStringLiteral("Amazon Prime"), QStringLiteral("Amazon")};
        QTest::newRow("ascii aws") << QStringLiteral("aws") << QStringList{QStringLiteral("AWS")};
        // Lower-casing folds ＡＷＳ to ａｗｓ, which is not "aws".
        QTest::newRow("full-width AWS") << QStringLiteral("ＡＷＳ") << QStringList{};
        // The exact name comes last of the four, again because results are not ranked by how well
        // they match.
        QTest::newRow("kana unaffected")
            << QStringLiteral("楽天")
            << QStringList{QStringLiteral("楽天モバイル"), QStringLiteral("楽天ひかり"),
                           QStringLiteral("楽天銀行"), QStringLiteral("楽天")};
        QTest::newRow("domain with a dot")
            << QStringLiteral(".com") << QStringList{QStringLiteral("お名前.com")};
    }
    void searchMatchesCaseInsensitively() {
        QFETCH(QString, query);
        QFETCH(QStringList, builtIns);
        auto dialog = openPicker();
        search(*dialog, query);
        QCOMPARE(visibleVendorNames(dialog.get(), QStringLiteral("builtInTile")), builtIns);
        // The header must be there exactly when the section has tiles, so the "full-width AWS"
        // row, with an empty list, expects it to be hidden.
        QCOMPARE(shown(*dialog, QStringLiteral("builtInHeader")), !builtIns.isEmpty());
    }

    // The counterpart of the full-width row above: case is folded within the full-width letters,
    // so ａｗｓ finds ＡＷＳ請求, while the built-in "AWS" in ASCII letters stays out of the result.
    void fullWidthFavoriteMatchesFullWidthLowerCase() {
        world->storeFavorites({QStringLiteral("ＡＷＳ請求")});
        auto dialog = openPicker();
        search(*dialog, QStringLiteral("ａｗｓ"));
        QCOMPARE(visibleVendorNames(dialog.get(), QStringLiteral("favoriteTile")),
                 QStringList{QStringLiteral("ＡＷＳ請求")});
        QCOMPARE(visibleVendorNames(dialog.get(), QStringLiteral("builtInTile")), QStringList{});
    }

    void queryIsNotTrimmed() {
        auto dialog = openPicker();
        // A single space is a query like any other. Trimmed, it would become empty and list the
        // whole catalogue.
        search(*dialog, QStringLiteral(" "));
        const QStringList names = visibleVendorNames(dialog.get(), QStringLiteral("builtInTile"));
        QVERIFY(!names.isEmpty());
        // Checks both directions for each built-in name: one with a space, such as "Amazon Prime",
        // must be listed, and one without, such as "ConoHa", must not.
        for (const QString& name : builtInCandidates()) {
            QCOMPARE(names.contains(name), name.contains(QLatin1Char(' ')));
        }
    }

    // Counts 1, 5, 3, 3 come out as 5, 3, 3, 1. The tie shows that the sort is stable: Three stays
    // ahead of OtherThree because it was given first, whereas sorting ties by name would swap
    // them.
    void historyIsSortedByCountWithTimes() {
        auto dialog = openPicker({{QStringLiteral("One"), 1},
                                  {QStringLiteral("Five"), 5},
                                  {QStringLiteral("Three"), 3},
                                  {QStringLiteral("OtherThree"), 3}});
        QVERIFY(shown(*dialog, QStringLiteral("historyHeader")));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("historyHeader"))->text(),
                 QStringLiteral("📋 履歴"));
        // The extra parentheses keep the preprocessor from taking the commas inside the braces as
        // separators between macro arguments.
        QCOMPARE(visibleVendorNames(dialog.get(), QStringLiteral("historyTile")),
                 (QStringList{QStringLiteral("Five"), QStringLiteral("Three"),
                              QStringLiteral("OtherThree"), QStringLiteral("One")}));
        QStringList counts;
        for (const QString& name :
             {QStringLiteral("Five"), QStringLiteral("Three"), QStringLiteral("One")}) {
            auto* tile = findVendorWidget(dialog.get(), QStringLiteral("historyTile"), name);
            counts.append(tile->findChild<QLabel*>(QStringLiteral("useCountLabel"))->text());
        }
        QCOMPARE(counts, (QStringList{QStringLiteral("5回"), QStringLiteral("3回"),
                                      QStringLiteral("1回")}));
    }

    void aFavoriteInTheHistoryIsListedInBothAndYieldsTheSameName_data() {
        QTest::addColumn<QString>("tileName");
        QTest::newRow("favorite tile") << QStringLiteral("favoriteTile");
        QTest::newRow("history tile") << QStringLiteral("historyTile");
        QTest::newRow("built-in tile") << QStringLiteral("builtInTile");
    }
    // The three sections are independent, so a name is not dropped from one because another has
    // it. Each row then clicks the tile of a different section and expects the same plain name
    // back.
    void aFavoriteInTheHistoryIsListedInBothAndYieldsTheSameName() {
        QFETCH(QString, tileName);
        world->storeFavorites({QStringLiteral("Amazon")});
        auto dialog = openPicker({{QStringLiteral("Amazon"), 4}});
        for (const QString& section :
             {QStringLiteral("favoriteTile"), QStringLiteral("historyTile"),
              QStringLiteral("builtInTile")}) {
            QVERIFY(visibleVendorNames(dialog.get(), section).contains(QStringLiteral("Amazon")));
        }
        auto* tile = findVendorWidget(dialog.get(), tileName, QStringLiteral("Amazon"));
        // Clicks 20 pixels in from the left edge at half height instead of the tile's centre,
        // which is where mouseClick goes by default.
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(20, tile->height() / 2));
        // The picker was opened with show(), so there is no exec() return value to look at. The
        // outcome is read from the dialog, which still exists after it has been accepted.
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->chosenName(), std::optional<QString>(QStringLiteral("Amazon")));
    }

    // The add, export and import controls depend on whether there is a query, not on whether
    // favorites match it. "acme" does match Acme here, and they are hidden all the same until the
    // field is empty again.
    void searchingHidesAddAndExchangeEvenWhenFavoritesMatch() {
        world->storeFavorites({QStringLiteral("Acme"), QStringLiteral("Other")});
        auto dialog = openPicker({{QStringLiteral("Acme Labs"), 2}});
        search(*dialog, QStringLiteral("acme"));
        QCOMPARE(visibleVendorNames(dialog.get(), QStringLiteral("favoriteTile")),
                 QStringList{QStringLiteral("Acme")});
        QVERIFY(!shown(*dialog, QStringLiteral("addFavoriteEntry")));
        QVERIFY(!shown(*dialog, QStringLiteral("exportButton")));
        QVERIFY(!shown(*dialog, QStringLiteral("importButton")));
        search(*dialog, QString());
        QVERIFY(shown(*dialog, QStringLiteral("addFavoriteEntry")));
        QVERIFY(shown(*dialog, QStringLiteral("exportButton")));
    }

    // The favorites header stays during a search as long as some section has a match, even if its
    // own list is empty. Here only the history matches "zyxw"; with no match in any section the
    // header goes too, as the next test checks.
    void queryMatchingOnlyHistoryKeepsAnEmptyFavoritesSection() {
        world->storeFavorites({QStringLiteral("Acme")});
        auto dialog = openPicker({{QStringLiteral("Zyxw Shop"), 2}});
        search(*dialog, QStringLiteral("zyxw"));
        QVERIFY(shown(*dialog, QStringLiteral("favoritesHeader")));
        QCOMPARE(visibleVendorNames(dialog.get(), QStringLiteral("favoriteTile")), QStringList{});
        QCOMPARE(visibleVendorNames(dialog.get(), QStringLiteral("historyTile")),
                 QStringList{QStringLiteral("Zyxw Shop")});
        QVERIFY(!shown(*dialog, QStringLiteral("builtInHeader")));
        QVERIFY(!shown(*dialog, QStringLiteral("noResultsHint")));
    }

    // The message repeats the query as typed: the full-width capitals are neither lower-cased nor
    // turned into ASCII, although matching ignores case.
    void noResultsShowsTheQueryInAsciiQuotes() {
        auto dialog = openPicker({{QStringLiteral("Acme"), 1}});
        search(*dialog, QStringLiteral("ＡＷＳ"));
        QVERIFY(shown(*dialog, QStringLiteral("noResultsHint")));
        QVERIFY(!shown(*dialog, QStringLiteral("favoritesHeader")));
        QVERIFY(!shown(*dialog, QStringLiteral("historyHeader")));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("noResultsMessage"))->text(),
                 QStringLiteral("\"ＡＷＳ\" に一致する取引先が見つかりません"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("noResultsAdvice"))->text(),
                 QStringLiteral("取引先名の欄に直接入力して追加してください"));
    }

    void clearButtonOnlyWhileTextAndItEmptiesTheField() {
        auto dialog = openPicker();
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("searchField"));
        // Finds the button through the object name QLineEdit gives its clear action, as there is
        // no public accessor for it. It searches anew on each call, so no pointer is kept to a
        // button that may not exist yet.
        auto clearButton = [&]() -> QToolButton* {
            for (auto* button : field->findChildren<QToolButton*>()) {
                if (button->defaultAction() != nullptr &&
                    button->defaultAction()->objectName() ==
                        QLatin1String("_q_qlineeditclearaction")) {
                    return button;
                }
            }
            return nullptr;
        };
        // An empty field may have no button at all, a hidden one or a disabled one, and each of
        // these satisfies the check.
        QVERIFY(clearButton() == nullptr || !clearButton()->isVisibleTo(field) ||
                !clearButton()->isEnabled());
        search(*dialog, QStringLiteral("ama"));
        QVERIFY(clearButton() != nullptr);
        // Polled, since the button may need some turns of the event loop before it appears.
        QTRY_VERIFY(clearButton()->isVisibleTo(field) && clearButton()->isEnabled());
        clearButton()->click();
        QCOMPARE(field->text(), QString());
        QCOMPARE(visibleVendorNames(dialog.get(), QStringLiteral("builtInTile")).size(), 179);
    }

    // In the app the picker opens in a layer over the window, where the
    // keyboard was on a field of the page: what is typed next must search.
    void typingRightAfterOpeningSearches_data() {
        QTest::addColumn<QString>("leftInTheField");
        QTest::newRow("empty search") << QString();
        // Selected when shown, so typing replaces it.
        QTest::newRow("text in the search") << QStringLiteral("zzz");
    }
    // Covers focus, so it needs a real active window with a field that held the keyboard before
    // the picker opened. The search() helper would be no use here, because it sends keys to the
    // search field whether or not that has focus.
    void typingRightAfterOpeningSearches() {
        QFETCH(QString, leftInTheField);
        QWidget window;
        window.resize(900, 700);
        auto* pageField = new QLineEdit(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        pageField->setFocus();
        // Confirms the starting point. If the page field never had the keyboard, the check that it
        // stays empty would prove nothing.
        QTRY_COMPARE(QApplication::focusWidget(), pageField);

        auto* dialog = new VendorPickerDialog({}, world->services());
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("searchField"));
        // Set before the dialog is shown, because the selection of leftover text is made on
        // showing.
        field->setText(leftInTheField);
        DialogLayer::showDialog(&window, dialog, DialogLayer::Dismissal::ByClickOutsideOrEsc, {});
        QTRY_VERIFY(dialog->favoritesLoaded());
        settle();

        // The keys go to whichever widget holds the focus now, as a user's would, so a picker that
        // failed to take it would send them to the page.
        QWidget* typedInto = QApplication::focusWidget();
        QVERIFY2(typedInto != nullptr, "nothing has the keyboard");
        QTest::keyClicks(typedInto, QStringLiteral("amazon"));
        // In the "zzz" row, text that was not selected would remain and the field would read
        // "zzzamazon" or similar.
        QCOMPARE(field->text(), QStringLiteral("amazon"));
        QCOMPARE(pageField->text(), QString());
        QCOMPARE(visibleVendorNames(dialog, QStringLiteral("builtInTile")),
                 (QStringList{QStringLiteral("Amazon Prime"), QStringLiteral("Amazon")}));
    }

    // The query equals a favorite, a history entry and a built-in name, so there would be
    // something to pick in every section, and Enter must still pick none of them.
    void enterInTheSearchChoosesNothing() {
        world->storeFavorites({QStringLiteral("Amazon")});
        auto dialog = openPicker({{QStringLiteral("Amazon"), 3}});
        search(*dialog, QStringLiteral("Amazon"));
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("searchField"));
        QTest::keyClick(field, Qt::Key_Return);
        // Return on the main block and Enter on the keypad are separate key codes in Qt, so both
        // are sent.
        QTest::keyClick(field, Qt::Key_Enter);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->chosenName(), std::nullopt);
        // In a QDialog, Enter can press a default or auto-default push button. Zero calls to the
        // file dialogs and the name prompt show that export, import and add were not set off that
        // way.
        QCOMPARE(world->fileDialogs.saveCalls + world->fileDialogs.openCalls, 0);
        QCOMPARE(world->prompts.nameCalls, 0);
    }

    // New favorites go to the front: A, B, C plus Foo gives Foo, A, B, C, and adding C again gives
    // C, Foo, A, B. The store and the tiles are both compared right after the click, so the two
    // must be up to date by the time it returns.
    void addingAFavoritePutsItFirstAndKeepsTheDialogOpen() {
        world->storeFavorites({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        auto dialog = openPicker();
        world->prompts.nameAnswer = QStringLiteral("Foo");
        dialog->findChild<QAbstractButton*>(QStringLiteral("addFavoriteEntry"))->click();
        QCOMPARE(world->prompts.lastTitle, QStringLiteral("お気に入り取引先を追加"));
        QCOMPARE(world->prompts.lastInitialText, QString());
        QCOMPARE(world->prompts.lastAcceptLabel, QStringLiteral("追加"));
        const QStringList expected{QStringLiteral("Foo"), QStringLiteral("A"), QStringLiteral("B"),
                                   QStringLiteral("C")};
        QCOMPARE(world->stored(), expected);
        QCOMPARE(visibleVendorNames(dialog.get(), QStringLiteral("favoriteTile")), expected);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->chosenName(), std::nullopt);

        // An existing favorite moves to the top instead of being added twice.
        world->prompts.nameAnswer = QStringLiteral("C");
        settle();
        dialog->findChild<QAbstractButton*>(QStringLiteral("addFavoriteEntry"))->click();
        const QStringList moved{QStringLiteral("C"), QStringLiteral("Foo"), QStringLiteral("A"),
                                QStringLiteral("B")};
        QCOMPARE(world->stored(), moved);
        QCOMPARE(visibleVendorNames(dialog.get(), QStringLiteral("favoriteTile")), moved);
    }

    void cancellingTheAddDialogWritesNothing() {
        // Stored as raw text with a space after the comma and compared as raw text, so a rewrite
        // of the same two names in another layout would be noticed as well.
        world->storeRaw(QStringLiteral("[\"A\", \"B\"]"));
        auto dialog = openPicker();
        // An empty optional is the prompt's answer for a cancelled dialog, as distinct from an
        // empty name.
        world->prompts.nameAnswer = std::nullopt;
        dialog->findChild<QAbstractButton*>(QStringLiteral("addFavoriteEntry"))->click();
        QCOMPARE(world->rawStored(), std::optional<QString>(QStringLiteral("[\"A\", \"B\"]")));
    }

    void removingAFavoriteKeepsItElsewhereAndChoosesNothing() {
        world->storeFavorites({QStringLiteral("Amazon"), QStringLiteral("Acme")});
        auto dialog = openPicker({{QStringLiteral("Amazon"), 2}});
        auto* tile = findVendorWidget(dialog.get(), QStringLiteral("favoriteTile"),
                                      QStringLiteral("Amazon"));
        auto* remove = tile->findChild<QToolButton*>(QStringLiteral("removeFavoriteButton"));
        QCOMPARE(remove->toolTip(), QStringLiteral("お気に入りから削除"));
        // The button lies inside the tile, which is itself clickable. Mouse events are used so
        // that a click reaching the tile as well would show up as a chosen name below.
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(world->stored(), QStringList{QStringLiteral("Acme")});
        QCOMPARE(visibleVendorNames(dialog.get(), QStringLiteral("favoriteTile")),
                 QStringList{QStringLiteral("Acme")});
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->chosenName(), std::nullopt);
        QVERIFY(visibleVendorNames(dialog.get(), QStringLiteral("historyTile"))
                    .contains(QStringLiteral("Amazon")));
        QVERIFY(visibleVendorNames(dialog.get(), QStringLiteral("builtInTile"))
                    .contains(QStringLiteral("Amazon")));
    }

    // pickVendor blocks in its own event loop until the dialog closes. The zero timer is therefore
    // set first; it fires inside that loop, finds the picker as the active modal widget and acts
    // as the user.
    void showYieldsTheTappedNameOrNothing() {
        const AppServices services = world->services();
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<VendorPickerDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            // Keeps events running inside the timer's slot until the load is done, so that the
            // tile is looked up in a settled list.
            QTRY_VERIFY(dialog->favoritesLoaded());
            auto* tile = findVendorWidget<QAbstractButton>(dialog, QStringLiteral("historyTile"),
                                                           QStringLiteral("Zeta"));
            QVERIFY(tile != nullptr);
            tile->click();
        });
        QCOMPARE(VendorPickerDialog::pickVendor(nullptr, {{QStringLiteral("Zeta"), 1}}, services),
                 std::optional<QString>(QStringLiteral("Zeta")));

        QTimer::singleShot(0, [] {
            auto* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog != nullptr);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        // Escape rejects the dialog, and a rejected picker yields an empty optional, not an empty
        // string.
        QCOMPARE(VendorPickerDialog::pickVendor(nullptr, {}, services), std::nullopt);
    }

    // Merging puts the imported names first, each once, then the stored ones that were not
    // imported: X, A, X merged into A, B gives X, A, B, which is the count of 3 in the message.
    void importThroughThePickerUpdatesItsFavorites() {
        world->storeFavorites({QStringLiteral("A"), QStringLiteral("B")});
        auto dialog = openPicker();
        world->fileDialogs.openAnswer = world->writeFile(
            QStringLiteral("in.json"), R"({"app": "quillmarsh", "favorites": ["X", "A", "X"]})");
        world->prompts.choiceAnswer = ImportChoice::Merge;
        dialog->findChild<QAbstractButton*>(QStringLiteral("importButton"))->click();
        const QStringList merged{QStringLiteral("X"), QStringLiteral("A"), QStringLiteral("B")};
        QCOMPARE(visibleVendorNames(dialog.get(), QStringLiteral("favoriteTile")), merged);
        QCOMPARE(world->stored(), merged);
        QCOMPARE(world->messages(),
                 QStringList{QStringLiteral("お気に入りをマージしました(現在: 3 件)")});
    }

    void exportThroughThePickerWritesTheFile() {
        world->storeFavorites({QStringLiteral("楽天"), QStringLiteral("Amazon")});
        auto dialog = openPicker();
        // The chosen path has no suffix, and the file is expected as "picked.json", so the export
        // has to add the suffix itself.
        world->fileDialogs.saveAnswer = world->dir.filePath(QStringLiteral("picked"));
        dialog->findChild<QAbstractButton*>(QStringLiteral("exportButton"))->click();
        QVERIFY(QFile::exists(world->dir.filePath(QStringLiteral("picked.json"))));
        QCOMPARE(world->messages(),
                 QStringList{QStringLiteral("お気に入りを 2 件エクスポートしました")});
    }

    // The name prompt runs nested inside the picker's slot, so the picker can be destroyed before
    // the answer comes back. The name must still reach the store, and the rest of the slot must
    // not use the dialog's members.
    void closingThePickerDuringTheAddDialogStillStoresButTouchesNothing() {
        // A plain pointer, because the dialog is deleted from within whileOpen; a smart pointer
        // here would delete it a second time.
        auto* dialog = new VendorPickerDialog({}, world->services());
        dialog->show();
        QTRY_VERIFY(dialog->favoritesLoaded());
        QPointer<VendorPickerDialog> watch(dialog);
        world->prompts.nameAnswer = QStringLiteral("Late");
        world->prompts.whileOpen = [dialog] { delete dialog; };
        // Driven like the real button: the slot runs while the dialog dies.
        QMetaObject::invokeMethod(
            dialog->findChild<QAbstractButton*>(QStringLiteral("addFavoriteEntry")), "click");
        // Proves that the deletion happened during the click; otherwise the stored name would say
        // nothing about this case.
        QVERIFY(watch.isNull());
        QCOMPARE(world->stored(), QStringList{QStringLiteral("Late")});
    }

    // Another process of the app holds the store's lock: the favorites wait
    // for it on a worker while the picker keeps answering.
    void favoritesWaitForTheStoreLockWithoutBlockingThePicker() {
        world->storeFavorites({QStringLiteral("楽天")});
        // A lock file object of its own, as another process would hold it.
        QLockFile otherProcess(world->store->lockFilePath());
        // A timeout of 0 means no waiting: the lock must be free at this point, before a picker
        // exists to ask for it.
        QVERIFY(otherProcess.tryLock(0));
        VendorPickerDialog dialog({}, world->services());
        dialog.show();
        // qWait keeps the event loop running, so a load that ignored the lock would have time to
        // report back before the next check.
        QTest::qWait(300);
        QVERIFY(!dialog.favoritesLoaded());
        search(dialog, QStringLiteral("amazon"));
        QCOMPARE(visibleVendorNames(&dialog, QStringLiteral("builtInTile")),
                 (QStringList{QStringLiteral("Amazon Prime"), QStringLiteral("Amazon")}));
        otherProcess.unlock();
        // Allows more than the default five seconds, since a waiter on a lock file may look again
        // only after a pause.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.favoritesLoaded(), 10000);
        search(dialog, QString());
        QCOMPARE(visibleVendorNames(&dialog, QStringLiteral("favoriteTile")),
                 QStringList{QStringLiteral("楽天")});
    }

    // Given a way to read the counts again, the picker lists those, not the
    // ones it was opened with, and shows no history until they are there.
    void reloadedHistoryReplacesTheGivenCounts() {
        QSemaphore mayAnswer;
        // Stands for a slow read and blocks until the test releases the semaphore. It has to be
        // called off the GUI thread: called there, acquire() would never return, because the
        // release comes later on that same thread.
        const auto reload = [&mayAnswer]() -> VendorPickerDialog::HistoryCounts {
            mayAnswer.acquire();
            return {{QStringLiteral("Old"), 1}, {QStringLiteral("New"), 7}};
        };
        VendorPickerDialog dialog({{QStringLiteral("Old"), 1}}, world->services(), nullptr, reload);
        dialog.show();
        QTRY_VERIFY(dialog.favoritesLoaded());
        // Favorites and history load independently, so the first can be complete while the second
        // is still held back. The given count for Old must not be shown in the meantime.
        QVERIFY(!dialog.historyLoaded());
        QVERIFY(!shown(dialog, QStringLiteral("historyHeader")));
        mayAnswer.release();
        QTRY_VERIFY(dialog.historyLoaded());
        QVERIFY(shown(dialog, QStringLiteral("historyHeader")));
        // The reloaded counts are sorted like given ones: New with 7 goes ahead of Old with 1,
        // although the reload returned Old first.
        QCOMPARE(visibleVendorNames(&dialog, QStringLiteral("historyTile")),
                 (QStringList{QStringLiteral("New"), QStringLiteral("Old")}));
        auto* tile =
            findVendorWidget(&dialog, QStringLiteral("historyTile"), QStringLiteral("New"));
        QCOMPARE(tile->findChild<QLabel*>(QStringLiteral("useCountLabel"))->text(),
                 QStringLiteral("7回"));
    }

    // 100,000 favorites: tiles are built for matching names, a batch at a
    // time as they scroll into view, so opening and searching stay quick.
    void manyFavoritesAreListedAsTheyAreScrolledTo() {
        QStringList many;
        for (int i = 0; i < 100000; ++i) {
            many.append(QStringLiteral("name-%1").arg(i));
        }
        // Done before the timer starts, so writing the store is not part of the measured opening
        // time.
        world->storeFavorites(many);
        QElapsedTimer timer;
        timer.start();
        auto dialog = openPicker();
        const qint64 openMs = timer.elapsed();
        const QStringList first = visibleVendorNames(dialog.get(), QStringLiteral("favoriteTile"));
        // The bound of 1000 leaves the batch size free to change but fails if tiles are built for
        // the whole list.
        QVERIFY(!first.isEmpty() && first.size() < 1000);
        QCOMPARE(first.first(), QStringLiteral("name-0"));
        auto* bar =
            dialog->findChild<QScrollArea*>(QStringLiteral("resultsArea"))->verticalScrollBar();
        // Reaching the end of the scroll range is what asks for the next batch. The growth is
        // polled for, as it may come some events later.
        bar->setValue(bar->maximum());
        QTRY_VERIFY(visibleVendorNames(dialog.get(), QStringLiteral("favoriteTile")).size() >
                    first.size());
        timer.restart();
        // The name is far beyond the tiles built so far, so this also shows that a search covers
        // all names and not just the listed ones. No other name contains it, as 99999 is the
        // highest number.
        search(*dialog, QStringLiteral("name-99999"));
        // The times are only logged, so a slow machine does not fail the test. The search figure
        // covers ten typed characters, each with its own filtering.
        qInfo("opened with 100,000 favorites in %lld ms; a search took %lld ms", openMs,
              timer.elapsed());
        QCOMPARE(visibleVendorNames(dialog.get(), QStringLiteral("favoriteTile")),
                 QStringList{QStringLiteral("name-99999")});
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included below it
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(VendorPickerTest)
#include "vendor_picker_test.moc"
