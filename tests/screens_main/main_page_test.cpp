/*
 * Drives the main page inside a real application window, with files that reach it as synthetic
 * drops or as answers of a fake file dialog. A typical test writes a small PDF into the temporary
 * inbox, loads it, waits until the page stops loading, types into fields or clicks, and then
 * compares the page's getters with the widgets found by object name. Tests that file a document
 * also wait for the notice bar, since the result comes later, and then look at the save folder and
 * the stored settings. The tests share no window or settings, so none depends on what an earlier
 * one left behind.
 */
#include "app_window_harness.h"
#include "core/base/debug_log.h"
#include "core/document/document_text.h"
#include "core/storage/settings_store.h"
#include "core/vendors/learned_vendor_numbers.h"
#include "core/vendors/vendor_history.h"
#include "support/pdf_writer.h"
#include "support/ui_fakes.h"
#include "ui/main_page/main_page.h"
#include "ui/main_page/page_images_view.h"
#include "ui/main_page/receipt_preview_panel.h"
#include "ui/shell/app_window.h"
#include "ui/shell/notice_bar.h"
#include "ui/widgets/chip.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace qm;
using namespace qm::testing;

namespace {

// The two dates are distinct and in a fixed order: 2024年5月1日 gives 20240501 as the first candidate
// and 2024/05/03 gives 20240503 as the second. Several tests rely on that order, on the first
// being preselected, on ¥1,100 being read as 1100 and on 領収書 being the first line, so changing a
// line here affects them.
const QStringList amazonReceipt = {QStringLiteral("領収書"), QStringLiteral("Amazon.co.jp"),
                                   QStringLiteral("ご注文日: 2024年5月1日"),
                                   QStringLiteral("お届け日: 2024/05/03"),
                                   QStringLiteral("ご請求額合計: ¥1,100")};

// One app window with fake dialogs and a real settings file in a temporary
// folder that already names a save folder (unless told otherwise).
struct Harness : AppWindowHarness {
    // The default width of 1000 is the narrowest at which the page uses its wide layout, so tests
    // that pass no size run in that layout. The version carries a build part after the plus sign,
    // which the page title leaves out.
    explicit Harness(bool withSaveFolder = true, int width = 1000, int height = 720)
        : AppWindowHarness({.size = QSize(width, height),
                            .presetSaveFolder = withSaveFolder,
                            .packageVersion = QStringLiteral("1.3.2+8")}) {}

    // Writes the lines as a PDF into the inbox and returns its path. Each call within a test needs
    // its own name if the earlier file is still wanted.
    QString receipt(const QString& name, const QStringList& lines = amazonReceipt) const {
        const QString path = inbox(name);
        if (!writeSimpleReceiptPdf(path, lines)) {
            // This records the failure but does not leave the calling test by itself; the path is
            // still returned, and the test goes on to its next check.
            QTest::qFail("the receipt PDF cannot be written", __FILE__, __LINE__);
        }
        return path;
    }

    // Hides the base harness's find and searches the whole widget tree below the window by object
    // name and type. A null result is possible, and callers in this file mostly dereference it
    // directly, so the warning with the name is what explains a crash after an object has been
    // renamed.
    template <typename T> T* find(const QString& name) const {
        auto* found = app->findChild<T*>(name);
        if (!found) {
            qWarning("no child named %s", qPrintable(name));
        }
        return found;
    }
    QLineEdit* field(const char* name) const { return find<QLineEdit>(QString::fromLatin1(name)); }
    QString heading(const char* name) const {
        return find<QLabel>(QString::fromLatin1(name))->text();
    }
    // Returns the chips below the named host in child order, which tests index as candidate order:
    // [0] is the first date, [1] the second.
    QList<Chip*> chips(const char* host) const {
        QList<Chip*> visible;
        for (auto* chip : find<QWidget>(QString::fromLatin1(host))->findChildren<Chip*>()) {
            // isHidden is true only for a widget hidden itself, not for one whose parent is
            // hidden. Chips are therefore still listed while the form around them is out of sight,
            // and those switched off one by one are left out.
            if (!chip->isHidden()) {
                visible << chip;
            }
        }
        return visible;
    }
};

// Imitates a drag of local files with the sequence Qt expects: enter, move, drop. The enter has to
// come first because Qt routes the later events by which widget accepted it. sendEvent delivers
// before it returns, so a test can check what the page did with the drop right after this call,
// without running the event loop.
void dropFiles(QWidget* target, const QStringList& paths) {
    QList<QUrl> urls;
    for (const auto& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    // One mime object serves the three events. They hold a pointer to it, so it has to live until
    // the drop has been delivered.
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Drops one file on the page body and waits up to ten seconds for reading to end. This works
// because the page reports loading as soon as the drop is delivered; were that flag set later, the
// wait could end before reading began. True means that loading is over, not that the document was
// readable or gave candidates.
bool loadDocument(Harness& harness, const QString& path) {
    dropFiles(harness.find<QWidget>(QStringLiteral("dropArea")), {path});
    return QTest::qWaitFor([&] { return !harness.page()->isLoading(); }, 10000);
}

// Replaces the whole content of a field. Selecting and pressing Backspace empties it first, so an
// empty text is a valid argument and leaves the field cleared; the rows for a missing date, amount
// or vendor depend on this.
void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    // Typed as an input method commits it: one edit, any script.
    field->insert(text);
}

} // namespace

// Qt Test finds the tests as private slots and runs them in the order declared here. A slot whose
// name ends in _data runs before the test of the same name and supplies its rows, so the two names
// have to change together, as do the column names and the strings given to QFETCH and QTEST.
class MainPageTest final : public QObject {
    Q_OBJECT

private slots:
    // Test mode points the standard paths at separate test locations, away from the user's own
    // settings and caches. It has to be on before the first window is built.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void titleShowsVersionBeforePlus_data();
    void titleShowsVersionBeforePlus();
    void droppedPdfIsReadAndProposed();
    void droppedItemsAreTakenFromAnywhereOnTheBody_data();
    void droppedItemsAreTakenFromAnywhereOnTheBody();
    void nonPdfWhileLoadedOnlyChangesTheTextArea_data();
    void nonPdfWhileLoadedOnlyChangesTheTextArea();
    void readingStateAndLaterDropWins();
    void pickButtonOpensTheDialog();
    void chipsAndTypedValues();
    void amountFieldIsCleaned_data();
    void amountFieldIsCleaned();
    void headingsAndConfirmButton_data();
    void headingsAndConfirmButton();
    void emptyDateFieldTakesTodayOnClick();
    void layoutSwitchesAtThousandPixels_data();
    void layoutSwitchesAtThousandPixels();
    void confirmFilesIntoMonthFolderAndResets();
    void filingKeepsUsesRecordedElsewhere();
    void filingTeachesTheRegistrationNumber();
    void confirmGuardsShowErrors_data();
    void confirmGuardsShowErrors();
    void firstRunAsksUntilAFolderIsChosen();
    void changeDialogAnswers_data();
    void changeDialogAnswers();
    void noticesAreQueued();
    void previewFirstPlacement_data();
    void previewFirstPlacement();
    void previewHandlesRespectLimits();
    void previewToggleAndZoomFlag();
};

// The title shows what stands before the plus sign: 1.3.2+8 gives v1.3.2, and 2.0.0 has no plus
// and is shown whole. When the version cannot be had, the v stays with nothing after it.
void MainPageTest::titleShowsVersionBeforePlus_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("title");
    QTest::newRow("with build") << "1.3.2+8" << false << QStringLiteral("クイルマーシュ v1.3.2");
    QTest::newRow("without build") << "2.0.0" << false << QStringLiteral("クイルマーシュ v2.0.0");
    QTest::newRow("unavailable") << "" << true << QStringLiteral("クイルマーシュ v");
}

// Builds the window by hand because it needs a package info object that can be told to fail. The
// services hold plain pointers, so the directory, settings and info are declared before the window
// and are destroyed after it.
void MainPageTest::titleShowsVersionBeforePlus() {
    QFETCH(QString, version);
    QFETCH(bool, fails);
    QFETCH(QString, title);
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("s.ini")));
    // A save folder is stored before the window starts, so that the first-run question does not
    // come up in a test about the title.
    settings.writeString(QStringLiteral("save_directory"), dir.path());
    FakePackageInfo info;
    info.version = version;
    info.fails = fails;
    AppServices services;
    services.packageInfo = &info;
    services.settings = &settings;
    AppWindow app(services);
    // The window's real size: a narrow one shortens the title with an ellipsis.
    app.resize(1280, 720);
    app.show();
    QVERIFY(QTest::qWaitForWindowExposed(&app));
    // The version belongs to the label on the page; the title of the window itself stays without
    // it.
    QCOMPARE(app.windowTitle(), QStringLiteral("クイルマーシュ"));
    QCOMPARE(app.findChild<QLabel*>(QStringLiteral("pageTitle"))->text(), title);
}

// Follows one receipt from the drop to the filled form and checks that each value agrees in three
// places: the page's getters, the edit fields and the selected chips.
void MainPageTest::droppedPdfIsReadAndProposed() {
    Harness h;
    QStringList log;
    // The sink gathers debug lines only while the document loads. The previous one is put back
    // before the checks on the page, because the lambda refers to the local list.
    const auto previous = setDebugLogSink([&](const QString& line) { log << line; });
    const QString path = h.receipt(QStringLiteral("receipt.pdf"));
    // With no document there is nothing to preview, so the toggle is hidden at first; the end of
    // the test checks that it has appeared.
    QVERIFY(!h.find<QToolButton>(QStringLiteral("previewToggle"))->isVisible());
    QVERIFY(loadDocument(h, path));
    setDebugLogSink(previous);

    QVERIFY(log.contains(QStringLiteral("ドロップされたファイル: ") + path));
    QCOMPARE(h.page()->currentFilePath(), path);
    QVERIFY(h.page()->statusMessage().contains(QStringLiteral("Amazon.co.jp")));
    // The text widget hands back its text with bare line feeds, while the status message may still
    // hold CR LF from the document, so the message is converted before the two are compared.
    QCOMPARE(
        h.find<QPlainTextEdit>(QStringLiteral("textArea"))->toPlainText(),
        QString(h.page()->statusMessage()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(h.page()->dateCandidates(),
             (QStringList{QStringLiteral("20240501"), QStringLiteral("20240503")}));
    // The test asks that 1100 be among the candidates without fixing its place. The checks on the
    // selected amount compare with whatever comes first, so a new ranking of amounts does not
    // break them.
    QVERIFY(h.page()->amountCandidates().contains(QStringLiteral("1100")));
    QCOMPARE(h.page()->selectedDate(), QStringLiteral("20240501"));
    QCOMPARE(h.page()->selectedAmount(), h.page()->amountCandidates().first());
    QCOMPARE(h.field("dateField")->text(), QStringLiteral("20240501"));
    QCOMPARE(h.field("amountField")->text(), h.page()->selectedAmount());
    QCOMPARE(h.field("vendorField")->text(), h.page()->selectedVendor());
    QVERIFY(!h.page()->selectedVendor().isEmpty());

    const auto dateChips = h.chips("dateChips");
    QCOMPARE(dateChips.size(), 2);
    QVERIFY(dateChips[0]->isSelected());
    QVERIFY(!dateChips[1]->isSelected());
    QVERIFY(h.chips("amountChips").first()->isSelected());
    QCOMPARE(h.heading("dateHeading"), QStringLiteral("📅 日付候補(クリックで選択)"));
    QCOMPARE(h.heading("amountHeading"), QStringLiteral("💰 金額候補(クリックで選択)"));
    QCOMPARE(h.heading("vendorHeading"), QStringLiteral("🏢 取引先(編集可能)"));
    QVERIFY(h.find<QWidget>(QStringLiteral("renameForm"))->isVisible());
    QVERIFY(h.find<QPushButton>(QStringLiteral("confirmButton"))->isEnabled());
    QVERIFY(h.find<QWidget>(QStringLiteral("suggestionBox"))->isVisible());
    QCOMPARE(h.find<QLabel>(QStringLiteral("suggestionText"))->text(),
             h.page()->suggestedFileName());
    QVERIFY(h.page()->isPreviewShown());
    QVERIFY(h.find<ReceiptPreviewPanel>(QStringLiteral("previewPanel"))->isVisible());
    QVERIFY(h.find<QToolButton>(QStringLiteral("previewToggle"))->isVisible());
}

// The target column holds an object name. A field and the text area are included because such
// widgets can take drops themselves and would then insert the URL as text.
void MainPageTest::droppedItemsAreTakenFromAnywhereOnTheBody_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("fileCount");
    QTest::newRow("body, three files") << "dropArea" << 3;
    QTest::newRow("over a field") << "dateField" << 1;
    QTest::newRow("over the text area") << "textArea" << 2;
}

// Of several files dropped together the first is taken, wherever on the body the drop lands.
void MainPageTest::droppedItemsAreTakenFromAnywhereOnTheBody() {
    QFETCH(QString, target);
    QFETCH(int, fileCount);
    Harness h;
    QStringList paths;
    for (int i = 0; i < fileCount; ++i) {
        paths << h.receipt(QStringLiteral("r%1.pdf").arg(i));
    }
    QWidget* widget = h.find<QWidget>(target);
    // A plain text edit receives mouse and drag events through its viewport, so the events are
    // sent there, as they would be for a real drag over the text.
    if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
        widget = text->viewport();
    }
    dropFiles(widget, paths);
    // The path is checked before and after reading: the first file is chosen at once, and the
    // other files of the drop do not replace it later.
    QCOMPARE(h.page()->currentFilePath(), paths.first());
    QVERIFY(QTest::qWaitFor([&] { return !h.page()->isLoading(); }, 10000));
    QCOMPARE(h.page()->currentFilePath(), paths.first());
    QCOMPARE(h.page()->selectedDate(), QStringLiteral("20240501"));
    // A field that took the drop as text would show the URL.
    QCOMPARE(h.field("dateField")->text(), QStringLiteral("20240501"));
}

// For scan.pdf.zip the last suffix decides: a .pdf in the middle of the name does not make it a
// PDF.
void MainPageTest::nonPdfWhileLoadedOnlyChangesTheTextArea_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("double suffix") << "scan.pdf.zip";
    QTest::newRow("text file") << "notes.txt";
}

// A refused drop must cost the user nothing. The loaded document, its chosen values, the typed
// memo and the preview stay, and just the message in the text area changes.
void MainPageTest::nonPdfWhileLoadedOnlyChangesTheTextArea() {
    QFETCH(QString, name);
    Harness h;
    // The upper-case suffix is deliberate: RECEIPT.PDF has to be accepted as a PDF like one in
    // lower case.
    const QString pdf = h.receipt(QStringLiteral("RECEIPT.PDF"));
    QVERIFY(loadDocument(h, pdf));
    typeInto(h.field("memoField"), QStringLiteral("切手"));
    const QString vendor = h.page()->selectedVendor();

    // The test writes no file at this path; the refusal checked below rests on the name.
    const QString other = h.inbox(name);
    dropFiles(h.find<QWidget>(QStringLiteral("dropArea")), {other});
    // Compared first with the function that builds the message and then with the literal text, so
    // that a change of wording inside the function is noticed too.
    QCOMPARE(h.page()->statusMessage(), notPdfMessage(other));
    QCOMPARE(h.page()->statusMessage(),
             QStringLiteral("エラー: PDFファイルではありません (") + other + u')');
    QVERIFY(!h.page()->isLoading());
    QCOMPARE(h.page()->currentFilePath(), pdf);
    QCOMPARE(h.page()->selectedDate(), QStringLiteral("20240501"));
    QCOMPARE(h.page()->selectedVendor(), vendor);
    QCOMPARE(h.page()->memo(), QStringLiteral("切手"));
    QVERIFY(h.find<QWidget>(QStringLiteral("renameForm"))->isVisible());
    QVERIFY(h.page()->isPreviewShown());
}

// Covers the state while reading and the rule that the latest drop wins. The two receipts have no
// date or amount in common, so a result applied from the wrong one shows: 2023年12月24日 must give
// 20231224 and ¥5,500 must give 5500.
void MainPageTest::readingStateAndLaterDropWins() {
    Harness h;
    const QString first = h.receipt(QStringLiteral("first.pdf"));
    const QString second =
        h.receipt(QStringLiteral("second.pdf"),
                  {QStringLiteral("請求書"), QStringLiteral("発行日 2023年12月24日"),
                   QStringLiteral("合計 ¥5,500")});
    QVERIFY(loadDocument(h, first));
    typeInto(h.field("memoField"), QStringLiteral("メモ"));

    auto* body = h.find<QWidget>(QStringLiteral("dropArea"));
    // The file already loaded is dropped again. The same path still counts as a new intake, so the
    // values and the memo are cleared.
    dropFiles(body, {first});
    // Reading: the values are cleared at once and the pick button waits.
    QVERIFY(h.page()->isLoading());
    // No event loop runs between the drop and these checks, so the page is seen while reading
    // however fast the reader is.
    QCOMPARE(h.page()->statusMessage(), QStringLiteral("読み込み中..."));
    QVERIFY(!h.find<QPushButton>(QStringLiteral("pickButton"))->isEnabled());
    QVERIFY(!h.find<QWidget>(QStringLiteral("renameForm"))->isVisible());
    // Unlike the form, the preview toggle remains visible while a document is being read.
    QVERIFY(h.find<QToolButton>(QStringLiteral("previewToggle"))->isVisible());
    QVERIFY(h.page()->selectedDate().isEmpty());
    QVERIFY(h.page()->memo().isEmpty());
    QVERIFY(h.field("memoField")->text().isEmpty());

    // A second drop before the first read is done: only its result counts.
    dropFiles(body, {second});
    QVERIFY(QTest::qWaitFor([&] { return !h.page()->isLoading(); }, 10000));
    QTest::qWait(200); // let any late result of the first read arrive
    QCOMPARE(h.page()->currentFilePath(), second);
    QCOMPARE(h.page()->dateCandidates(), QStringList{QStringLiteral("20231224")});
    QCOMPARE(h.page()->selectedAmount(), QStringLiteral("5500"));
    QVERIFY(h.page()->statusMessage().contains(QStringLiteral("請求書")));
    QVERIFY(h.find<QPushButton>(QStringLiteral("pickButton"))->isEnabled());
    // The preview has to follow the winning drop as well; otherwise the form would describe one
    // document and the panel show another.
    QCOMPARE(h.find<ReceiptPreviewPanel>(QStringLiteral("previewPanel"))->filePath(), second);
}

// Goes through the dialog twice, first cancelled and then answered. The fake takes its answers
// from a queue, so each has to be queued before the click that uses it.
void MainPageTest::pickButtonOpensTheDialog() {
    Harness h;
    const QString path = h.receipt(QStringLiteral("picked.pdf"));
    // An empty optional stands for a cancelled dialog; the page must then still have no document.
    h.dialogs.openAnswers.enqueue(std::nullopt);
    QTest::mouseClick(h.find<QPushButton>(QStringLiteral("pickButton")), Qt::LeftButton);
    QCOMPARE(h.dialogs.openTitles, QStringList{QStringLiteral("領収書PDFを選択")});
    // PDFs first, then the photo formats.
    const QStringList extensions = h.dialogs.openExtensions.first();
    QCOMPARE(extensions.first(), QStringLiteral("pdf"));
    QVERIFY(extensions.contains(QStringLiteral("jpg")) &&
            extensions.contains(QStringLiteral("heic")));
    QVERIFY(h.page()->currentFilePath().isEmpty());

    h.dialogs.openAnswers.enqueue(path);
    QTest::mouseClick(h.find<QPushButton>(QStringLiteral("pickButton")), Qt::LeftButton);
    QCOMPARE(h.page()->currentFilePath(), path);
    QVERIFY(QTest::qWaitFor([&] { return !h.page()->isLoading(); }, 10000));
    QCOMPARE(h.page()->selectedDate(), QStringLiteral("20240501"));
}

// Checks that chips, fields and page values stay in step in both directions: typing selects or
// deselects chips, and clicking a chip overwrites the typed text.
void MainPageTest::chipsAndTypedValues() {
    Harness h;
    QVERIFY(loadDocument(h, h.receipt(QStringLiteral("r.pdf"))));
    auto* dateField = h.field("dateField");

    // Typing a value equal to another candidate selects that chip.
    typeInto(dateField, QStringLiteral("20240503"));
    QCOMPARE(h.page()->selectedDate(), QStringLiteral("20240503"));
    auto chips = h.chips("dateChips");
    QVERIFY(!chips[0]->isSelected());
    QVERIFY(chips[1]->isSelected());

    // Anything else leaves no chip selected and is kept exactly as typed.
    typeInto(dateField, QStringLiteral("2024-5"));
    // An incomplete date is neither corrected nor refused while typing. 2024-5 stays as it is, and
    // it is at filing that the date is judged.
    QCOMPARE(h.page()->selectedDate(), QStringLiteral("2024-5"));
    for (auto* chip : h.chips("dateChips")) {
        QVERIFY(!chip->isSelected());
    }

    // A chip replaces the edited text by its label.
    QTest::mouseClick(h.chips("dateChips")[0], Qt::LeftButton);
    QCOMPARE(dateField->text(), QStringLiteral("20240501"));
    QCOMPARE(h.page()->selectedDate(), QStringLiteral("20240501"));
    QVERIFY(h.chips("dateChips")[0]->isSelected());

    // This list is read again after the click on its last chip, so a selection must not delete the
    // existing chips. If there is just one candidate, first and last are the same chip and the
    // checks still hold.
    const auto amountChips = h.chips("amountChips");
    QTest::mouseClick(amountChips.last(), Qt::LeftButton);
    QCOMPARE(h.page()->selectedAmount(), amountChips.last()->text());
    QCOMPARE(h.field("amountField")->text(), amountChips.last()->text());

    typeInto(h.field("vendorField"), QStringLiteral("文具店"));
    typeInto(h.field("memoField"), QStringLiteral("コピー用紙"));
    QCOMPARE(h.page()->selectedVendor(), QStringLiteral("文具店"));
    QCOMPARE(h.page()->memo(), QStringLiteral("コピー用紙"));
    // The memo goes between date and amount. With an amount of 1100 the name is
    // 20240501_コピー用紙_1100_文具店.pdf; without a memo that part and its underscore are dropped, as in
    // 20240501_1100_Amazon.pdf in the filing tests.
    QCOMPARE(h.find<QLabel>(QStringLiteral("suggestionText"))->text(),
             QStringLiteral("20240501_コピー用紙_") + amountChips.last()->text() +
                 QStringLiteral("_文具店.pdf"));
}

// Commas and spaces are removed, in their ordinary and their full-width Japanese forms; other
// characters stay, even 円 and letters. So 1,234,567 円 becomes 1234567円, and the field does not
// check that what is left is a number.
void MainPageTest::amountFieldIsCleaned_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("commas and yen")
        << QStringLiteral("1,234,567 円") << QStringLiteral("1234567円");
    QTest::newRow("ideographic comma and space")
        << QStringLiteral("1、000　2") << QStringLiteral("10002");
    QTest::newRow("letters stay") << QStringLiteral("12a b") << QStringLiteral("12ab");
    QTest::newRow("nothing to remove") << QStringLiteral("00") << QStringLiteral("00");
}

void MainPageTest::amountFieldIsCleaned() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    Harness h;
    QVERIFY(loadDocument(h, h.receipt(QStringLiteral("r.pdf"))));
    auto* amount = h.field("amountField");
    amount->selectAll();
    // Inserting over the selection puts the whole text in with one edit, so the cleaning has to
    // handle several unwanted characters at once and not just the last one typed.
    amount->insert(typed); // as a paste does
    QCOMPARE(amount->text(), kept);
    // The cursor has to end up after the cleaned text. In the first row 11 characters go in and 8
    // are kept, so a position counted on the raw text would be wrong.
    QCOMPARE(amount->cursorPosition(), kept.size());
    QCOMPARE(h.page()->selectedAmount(), kept);
}

// Two rules meet in these rows. The button needs some text in date, amount and vendor and looks no
// further, so the date 2024 still enables it and is refused later, when filing. The zero warning
// goes by the exact text: 0 gets the yellow heading and can be confirmed, while 00 counts as an
// ordinary amount.
void MainPageTest::headingsAndConfirmButton_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("dateHeading");
    QTest::addColumn<QString>("amountHeading");
    QTest::addColumn<QString>("vendorHeading");
    QTest::addColumn<QString>("vendorPlaceholder");
    QTest::addColumn<bool>("canConfirm");
    const QString dateOk = QStringLiteral("📅 日付候補(クリックで選択)");
    const QString dateMissing = QStringLiteral("🔴 📅 日付候補(クリックで選択 or 入力)");
    const QString amountOk = QStringLiteral("💰 金額候補(クリックで選択)");
    const QString amountMissing = QStringLiteral("🔴 💰 金額候補(クリックで選択 or 入力)");
    const QString amountZero = QStringLiteral("🟡 💰 金額候補(0円ですが確定可能)");
    const QString vendorOk = QStringLiteral("🏢 取引先(編集可能)");
    const QString vendorMissing = QStringLiteral("💡 🏢 取引先(編集可能)");
    const QString vendorHint = QStringLiteral("💡 取引先を入力してください");
    QTest::newRow("all set") << "20240501"
                             << "1100"
                             << "A" << dateOk << amountOk << vendorOk << "" << true;
    QTest::newRow("zero amount") << "20240501"
                                 << "0"
                                 << "A" << dateOk << amountZero << vendorOk << "" << true;
    QTest::newRow("double zero is ordinary") << "20240501"
                                             << "00"
                                             << "A" << dateOk << amountOk << vendorOk << "" << true;
    QTest::newRow("short date still confirms")
        << "2024"
        << "5"
        << "A" << dateOk << amountOk << vendorOk << "" << true;
    QTest::newRow("no vendor") << "20240501"
                               << "1100"
                               << "" << dateOk << amountOk << vendorMissing << vendorHint << false;
    QTest::newRow("no date") << ""
                             << "1100"
                             << "A" << dateMissing << amountOk << vendorOk << "" << false;
    QTest::newRow("no amount") << "20240501"
                               << ""
                               << "A" << dateOk << amountMissing << vendorOk << "" << false;
}

// Types the row's values over those read from the receipt, so an empty column means a cleared
// field. QTEST compares with the column of the given name in the current row.
void MainPageTest::headingsAndConfirmButton() {
    QFETCH(QString, date);
    QFETCH(QString, amount);
    QFETCH(QString, vendor);
    Harness h;
    QVERIFY(loadDocument(h, h.receipt(QStringLiteral("r.pdf"))));
    typeInto(h.field("dateField"), date);
    typeInto(h.field("amountField"), amount);
    typeInto(h.field("vendorField"), vendor);
    QTEST(h.heading("dateHeading"), "dateHeading");
    QTEST(h.heading("amountHeading"), "amountHeading");
    QTEST(h.heading("vendorHeading"), "vendorHeading");
    QTEST(h.field("vendorField")->placeholderText(), "vendorPlaceholder");
    QTEST(h.find<QPushButton>(QStringLiteral("confirmButton"))->isEnabled(), "canConfirm");
    // The box keeps its place; what it shows says whether a name is formed.
    QVERIFY(h.find<QWidget>(QStringLiteral("suggestionBox"))->isVisible());
    // Name and placeholder are shown in turn: the name exactly when the button is enabled, the
    // placeholder otherwise. The box around them stays visible either way, so the form does not
    // jump while the user types.
    QTEST(h.find<QWidget>(QStringLiteral("suggestionText"))->isVisible(), "canConfirm");
    QCOMPARE(h.find<QWidget>(QStringLiteral("suggestionPlaceholder"))->isVisible(),
             h.find<QPushButton>(QStringLiteral("confirmButton"))->isEnabled() == false);
    const bool dateMissing = date.isEmpty();
    QCOMPARE(h.field("dateField")->placeholderText(),
             dateMissing ? QStringLiteral("⚠️ 日付を入力してください (YYYYMMDD)")
                         : QStringLiteral("日付 (YYYYMMDD)"));
    // The frames follow the same rules: red while missing, orange for "0".
    const QString amountSheet = h.field("amountField")->styleSheet();
    // Stated for each row and not just for the matching one, so a frame that stays on after the
    // amount has been filled in fails as well.
    QCOMPARE(amountSheet.contains(QStringLiteral("2px solid #f57c00")), amount == u"0");
    QCOMPARE(amountSheet.contains(QStringLiteral("2px solid #d32f2f")), amount.isEmpty());
    QCOMPARE(h.field("vendorField")->styleSheet().contains(QStringLiteral("2px solid #1976d2")),
             vendor.isEmpty());
}

// Today's date is filled in when three things hold: the document offered no date, the field is
// empty and it is clicked. The harness clock supplies 2024-03-05. It is moved on by a day before
// the second click, so a wrong refill would show 20240306 instead of the typed 2023.
void MainPageTest::emptyDateFieldTakesTodayOnClick() {
    Harness h;
    QVERIFY(loadDocument(h, h.receipt(QStringLiteral("nodate.pdf"),
                                      {QStringLiteral("お買い上げ"), QStringLiteral("¥500")})));
    QVERIFY(h.page()->dateCandidates().isEmpty());
    auto* dateField = h.field("dateField");
    QTest::mouseClick(dateField, Qt::LeftButton);
    QCOMPARE(dateField->text(), QStringLiteral("20240305"));
    // Eight is the length of YYYYMMDD, so the cursor stands at the end, ready for a correction.
    QCOMPARE(dateField->cursorPosition(), 8);
    QCOMPARE(h.page()->selectedDate(), QStringLiteral("20240305"));

    // A second click, or a field with text, changes nothing.
    h.clock.moment = h.clock.moment.addDays(1);
    typeInto(dateField, QStringLiteral("2023"));
    QTest::mouseClick(dateField, Qt::LeftButton);
    QCOMPARE(dateField->text(), QStringLiteral("2023"));

    // With candidates, an emptied field stays empty on a click.
    QVERIFY(loadDocument(h, h.receipt(QStringLiteral("dated.pdf"))));
    // This document has date candidates, so an empty field is taken as the user's choice and a
    // click must not fill in today.
    typeInto(dateField, QString());
    QTest::mouseClick(dateField, Qt::LeftButton);
    QVERIFY(dateField->text().isEmpty());
}

// 999 and 1000 are the two sides of the switch: a window of exactly 1000 already counts as wide.
void MainPageTest::layoutSwitchesAtThousandPixels_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    QTest::newRow("999") << 999 << false;
    QTest::newRow("1000") << 1000 << true;
    QTest::newRow("1400") << 1400 << true;
}

// The text area is one widget that changes its parent: inside the page column when narrow, outside
// it when wide. The test checks the parent as well as the position, then crosses the limit in the
// other direction.
void MainPageTest::layoutSwitchesAtThousandPixels() {
    QFETCH(int, width);
    QFETCH(bool, wide);
    Harness h(true, width, 900);
    QVERIFY(loadDocument(h, h.receipt(QStringLiteral("r.pdf"))));
    auto* textArea = h.find<QPlainTextEdit>(QStringLiteral("textArea"));
    auto* column = h.find<QWidget>(QStringLiteral("pageColumn"));
    QCOMPARE(h.page()->isWideLayout(), wide);
    QCOMPARE(column->isAncestorOf(textArea), !wide);
    // Waiting until the area is visible comes before its rectangle is taken, because positions are
    // of use only once the layout has been applied. Both rectangles are mapped to the window so
    // that they can be compared although the parents differ.
    QTRY_VERIFY(textArea->isVisible());
    const QRect area(textArea->mapTo(h.app.get(), QPoint(0, 0)), textArea->size());
    const QRect form(h.find<QWidget>(QStringLiteral("renameForm"))->mapTo(h.app.get(), QPoint()),
                     h.find<QWidget>(QStringLiteral("renameForm"))->size());
    if (wide) {
        QVERIFY(area.left() >= width / 2);
        QVERIFY(form.right() < width / 2);
    } else {
        QVERIFY(area.top() > form.bottom());
    }
    // Switching the other way round moves the text area back.
    h.app->resize(wide ? 999 : 1000, 900);
    // The narrow row grows from 999 to 1000 and the wide ones shrink to 999, so both directions of
    // the move are covered. The text is checked afterwards because it has to survive the change of
    // parent.
    QTRY_COMPARE(h.page()->isWideLayout(), !wide);
    QCOMPARE(column->isAncestorOf(textArea), wide);
    QVERIFY(textArea->toPlainText().startsWith(QStringLiteral("領収書")));
}

// Follows a filing to its end: the click, the file in its month folder, the notice, the recorded
// vendor use, the delayed reset and the notice's action.
void MainPageTest::confirmFilesIntoMonthFolderAndResets() {
    Harness h;
    const QString source = h.receipt(QStringLiteral("r.pdf"));
    QVERIFY(loadDocument(h, source));
    typeInto(h.field("vendorField"), QStringLiteral("Amazon"));
    typeInto(h.field("amountField"), QStringLiteral("1100"));
    // A file of the same name is already there: the new one gets _2.
    QDir(h.saveFolder()).mkpath(QStringLiteral("2024/05"));
    // The date gives both folder levels: 20240501 goes to 2024/05. The vendor and amount were
    // typed above so that this name is known exactly and the clash is certain.
    const QString taken = h.saveFolder() + QStringLiteral("/2024/05/20240501_1100_Amazon.pdf");
    QFile(source).copy(taken);

    QTest::mouseClick(h.find<QPushButton>(QStringLiteral("confirmButton")), Qt::LeftButton);
    // The document is forgotten at once; the values stay until the reset.
    QVERIFY(h.page()->currentFilePath().isEmpty());
    QVERIFY(!h.page()->isPreviewShown());
    QVERIFY(!h.find<QWidget>(QStringLiteral("renameForm"))->isVisible());
    QVERIFY(h.find<QWidget>(QStringLiteral("suggestionBox"))->isVisible());

    const QString target = h.saveFolder() + QStringLiteral("/2024/05/20240501_1100_Amazon_2.pdf");
    // Filing ends after the click has returned, so the files and the history are checked once the
    // notice is there.
    QTRY_VERIFY_WITH_TIMEOUT(h.notices()->hasVisibleNotice(), 10000);
    QCOMPARE(h.notices()->visibleKind(), NoticeBar::Kind::Success);
    QCOMPARE(h.notices()->visibleText(),
             QStringLiteral("20240501_1100_Amazon_2.pdf として保存しました!"));
    QCOMPARE(h.find<QLabel>(QStringLiteral("noticeSubtitle"))->text(),
             QStringLiteral("保存先: 2024/05/"));
    QVERIFY(QFile::exists(target));
    // The receipt is moved, not copied: after a successful filing the inbox no longer holds it.
    QVERIFY(!QFile::exists(source));
    // Checked on the page and in the store, since each could be updated without the other.
    QCOMPARE(h.page()->vendorHistory().find(QStringLiteral("Amazon"))->count, 1);
    QCOMPARE(loadVendorHistory(*h.settings).find(QStringLiteral("Amazon"))->count, 1);

    // Reset two seconds later; the success notice stays.
    QVERIFY(!h.page()->selectedDate().isEmpty());
    // The date was still set just before this wait, which shows that the reset comes after the
    // notice and not together with it. The five seconds leave room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(h.page()->selectedDate().isEmpty(), 5000);
    QCOMPARE(h.page()->statusMessage(), QStringLiteral("PDFを読み込んでください"));
    QVERIFY(h.field("vendorField")->text().isEmpty());
    QVERIFY(!h.find<QWidget>(QStringLiteral("suggestionBox"))->isVisible());
    QVERIFY(h.notices()->hasVisibleNotice());

    // Its action opens the month folder in the file browser.
    QTest::mouseClick(h.find<QPushButton>(QStringLiteral("noticeAction")), Qt::LeftButton);
    // The fake runner records the call instead of starting a program. The test fixes just the last
    // argument, the folder, and leaves the command itself open.
    QCOMPARE(h.runner.calls.size(), 1);
    QCOMPARE(h.runner.calls.first().arguments.last(), h.saveFolder() + QStringLiteral("/2024/05"));
    QVERIFY(!h.notices()->hasVisibleNotice());
}

// The command line may file while the window is open: the window's filing
// adds its use to what is stored now, not to the history it read at start.
void MainPageTest::filingKeepsUsesRecordedElsewhere() {
    Harness h;
    QTRY_VERIFY(h.page()->vendorHistory().entries().isEmpty());
    // A second store on the same file plays the other process; it shares no memory with the
    // window's own store.
    SettingsStore otherProcess(h.dir.filePath(QStringLiteral("settings.ini")));
    recordVendorUse(otherProcess, QStringLiteral("ヨドバシカメラ"), h.clock.now());

    QVERIFY(loadDocument(h, h.receipt(QStringLiteral("r.pdf"))));
    typeInto(h.field("vendorField"), QStringLiteral("Amazon"));
    typeInto(h.field("amountField"), QStringLiteral("1100"));
    QTest::mouseClick(h.find<QPushButton>(QStringLiteral("confirmButton")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(h.notices()->hasVisibleNotice(), 10000);

    const VendorUsageHistory stored = loadVendorHistory(*h.settings);
    // The entries found point into the stored history, so it is kept in a variable that outlives
    // them, and both are tested for null before their counts are read.
    const auto* elsewhere = stored.find(QStringLiteral("ヨドバシカメラ"));
    const auto* here = stored.find(QStringLiteral("Amazon"));
    QVERIFY(elsewhere && here);
    QCOMPARE(elsewhere->count, 1);
    QCOMPARE(here->count, 1);
    // The page adopts the merged history too, so the use recorded elsewhere shows up without a
    // restart.
    QVERIFY(h.page()->vendorHistory().find(QStringLiteral("ヨドバシカメラ")));
}

// Both rows enable the button and fail afterwards: one has no folder to file into, the other a
// date of four digits that passes the button's test for some text but cannot be filed.
void MainPageTest::confirmGuardsShowErrors_data() {
    QTest::addColumn<bool>("withSaveFolder");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("noticeStart");
    QTest::newRow("no save folder")
        << false << "20240501" << QStringLiteral("保存先フォルダが設定されていません");
    QTest::newRow("date too short") << true << "2024" << QStringLiteral("リネーム失敗: ");
}

// After a refused filing the source is still in the inbox and nothing is in the save folder, not
// even an empty month folder. The page lets go of the document all the same, while the typed date
// stays, and dropping the same file again is the way back.
void MainPageTest::confirmGuardsShowErrors() {
    QFETCH(bool, withSaveFolder);
    QFETCH(QString, date);
    QFETCH(QString, noticeStart);
    Harness h(withSaveFolder);
    if (!withSaveFolder) {
        // The first-run dialog is cancelled once: the page asks again later.
        QTRY_VERIFY(h.prompts.firstRunShown >= 1);
    }
    const QString source = h.receipt(QStringLiteral("r.pdf"));
    QVERIFY(loadDocument(h, source));
    typeInto(h.field("dateField"), date);
    QTest::mouseClick(h.find<QPushButton>(QStringLiteral("confirmButton")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(h.notices()->visibleKind() == NoticeBar::Kind::Error, 10000);
    QVERIFY(h.notices()->visibleText().startsWith(noticeStart));
    QVERIFY(QFile::exists(source));
    QVERIFY(h.page()->currentFilePath().isEmpty());
    QVERIFY(!h.find<QWidget>(QStringLiteral("renameForm"))->isVisible());
    QCOMPARE(h.page()->selectedDate(), date);
    QVERIFY(QDir(h.saveFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // A new intake hides the visible notice.
    QVERIFY(loadDocument(h, source));
    QVERIFY(!h.notices()->hasVisibleNotice());
}

// The page repeats the first-run question until a folder is chosen. Two cancelled dialogs and one
// answer therefore make three prompts and three folder dialogs, and the third folder is stored.
void MainPageTest::firstRunAsksUntilAFolderIsChosen() {
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("receipts"));
    SettingsStore settings(dir.filePath(QStringLiteral("s.ini")));
    FakeFileDialogs dialogs;
    dialogs.folderAnswers << std::nullopt << std::nullopt << std::optional(chosen);
    FakeSaveFolderPrompts prompts;
    AppServices services;
    services.fileDialogs = &dialogs;
    services.settings = &settings;
    services.saveFolderPrompts = &prompts;
    AppWindow app(services);
    app.show();
    QVERIFY(QTest::qWaitForWindowExposed(&app));
    QTRY_COMPARE(app.homePage()->saveDirectory(), chosen);
    QCOMPARE(prompts.firstRunShown, 3);
    QCOMPARE(dialogs.folderTitles.size(), 3);
    QCOMPARE(dialogs.folderTitles.first(), QStringLiteral("PDFの保存先フォルダを選択"));
    QCOMPARE(settings.readString(QStringLiteral("save_directory")), std::optional(chosen));
    QVERIFY(!settings.readString(QStringLiteral("save_directory_bookmark")));
    QCOMPARE(app.findChild<QLabel*>(QStringLiteral("saveFolderPath"))->toolTip(),
             QStringLiteral("保存先フォルダを開く"));
    // A short wait with the event loop running gives an unwanted fourth prompt the chance to
    // appear before the count is checked again.
    QTest::qWait(50);
    QCOMPARE(prompts.firstRunShown, 3);
}

// In the cancelled row a folder is queued although the question is declined, so a page that opened
// the folder dialog anyway would pick it up and fail. The folder changes just when both steps are
// answered.
void MainPageTest::changeDialogAnswers_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("folderPicked");
    QTest::addColumn<bool>("changed");
    QTest::newRow("cancelled") << false << true << false;
    QTest::newRow("folder dialog cancelled") << true << false << false;
    QTest::newRow("chosen") << true << true << true;
}

// The page and the store are compared with the same expected folder, so a cancelled change must
// leave the stored value alone as well.
void MainPageTest::changeDialogAnswers() {
    QFETCH(bool, answer);
    QFETCH(bool, folderPicked);
    QFETCH(bool, changed);
    Harness h;
    const QString other = h.dir.filePath(QStringLiteral("other"));
    h.prompts.changeAnswer = answer;
    h.dialogs.folderAnswers.enqueue(folderPicked ? std::optional(other) : std::nullopt);
    QTest::mouseClick(h.find<QPushButton>(QStringLiteral("changeSaveFolderButton")),
                      Qt::LeftButton);
    QCOMPARE(h.prompts.changeAsked, 1);
    // Declining the question must keep the folder dialog from opening, which is why the number of
    // dialogs depends on that first answer.
    QCOMPARE(h.dialogs.folderTitles.size(), answer ? 1 : 0);
    const QString expected = changed ? other : h.saveFolder();
    QCOMPARE(h.page()->saveDirectory(), expected);
    QCOMPARE(h.settings->readString(QStringLiteral("save_directory")), std::optional(expected));
    QCOMPARE(h.find<QLabel>(QStringLiteral("saveFolderPath"))->toolTip(),
             QStringLiteral("保存先フォルダを開く"));
}

// Two errors shown in a row do not replace each other: the second waits, and the count of queued
// notices leaves out the visible one. The short duration of 100 lets both run out within the
// default waiting time.
void MainPageTest::noticesAreQueued() {
    Harness h;
    h.notices()->showError(QStringLiteral("一つ目"), 100);
    h.notices()->showError(QStringLiteral("二つ目"), 100);
    QCOMPARE(h.notices()->visibleText(), QStringLiteral("一つ目"));
    QCOMPARE(h.notices()->queuedCount(), 1);
    QTRY_COMPARE(h.notices()->visibleText(), QStringLiteral("二つ目"));
    QTRY_VERIFY(!h.notices()->hasVisibleNotice());

    // Opening an unset folder tells so.
    Harness unset(false);
    unset.notices()->hideCurrent();
    QTest::mouseClick(unset.find<QLabel>(QStringLiteral("saveFolderPath")), Qt::LeftButton);
    // Without a save folder a click on the path must not start anything.
    QVERIFY(unset.runner.calls.isEmpty());
    QCOMPARE(unset.find<QLabel>(QStringLiteral("saveFolderPath"))->toolTip(),
             QStringLiteral("保存先を設定してください"));
}

// The panel starts 300 wide with a gap of 24 to the right edge: 1000 - 300 - 24 = 676. At a width
// of 310 the same sum gives -14, so the left edge is held at 0.
void MainPageTest::previewFirstPlacement_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QPointF>("position");
    QTest::newRow("1000 wide") << 1000 << QPointF(676, 90);
    QTest::newRow("narrower than panel and gap") << 310 << QPointF(0, 90);
}

// The first document fixes the place of the preview and later ones leave it there, even in a
// window of another size.
void MainPageTest::previewFirstPlacement() {
    QFETCH(int, width);
    QFETCH(QPointF, position);
    Harness h(true, width, 720);
    // The expected positions are worked out from the page's width, so the page has to be exactly
    // as wide as the window asked for.
    QCOMPARE(h.page()->width(), width);
    QVERIFY(loadDocument(h, h.receipt(QStringLiteral("r.pdf"))));
    QCOMPARE(h.page()->previewPosition(), position);
    auto* panel = h.find<ReceiptPreviewPanel>(QStringLiteral("previewPanel"));
    QCOMPARE(panel->geometry(), QRect(position.toPoint(), QSize(300, 400)));
    // Later documents keep the placement.
    h.app->resize(width + 200, 720);
    QVERIFY(loadDocument(h, h.receipt(QStringLiteral("r2.pdf"))));
    // Placed afresh in the window now 200 wider, the panel would stand at 876 instead of 676, or
    // at 186 instead of 0.
    QCOMPARE(h.page()->previewPosition(), position);
}

// The drags build on each other: each starts from the position and size the one before left, so
// their order matters to the expected numbers.
void MainPageTest::previewHandlesRespectLimits() {
    Harness h(true, 1000, 720);
    QVERIFY(loadDocument(h, h.receipt(QStringLiteral("r.pdf"))));
    auto* panel = h.find<ReceiptPreviewPanel>(QStringLiteral("previewPanel"));
    // The move event is built by hand so that it reports the left button as held down, as in a
    // real drag. A single move carries the whole distance, and the release comes at the same
    // point.
    auto drag = [](QWidget* widget, QPoint delta) {
        const QPoint start(5, 5);
        QTest::mousePress(widget, Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(start + delta),
                         widget->mapToGlobal(QPointF(start + delta)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, start + delta);
    };
    auto* right = panel->findChild<QWidget*>(QStringLiteral("previewRightHandle"));
    auto* left = panel->findChild<QWidget*>(QStringLiteral("previewLeftHandle"));
    drag(right, QPoint(-500, -500));
    // From 300 by 400, a drag of -500 both ways would make the size negative; it stops at the
    // smallest size, 200 by 260.
    QCOMPARE(h.page()->previewSize(), QSizeF(200, 260));
    drag(right, QPoint(2000, 2000));
    // Right edge 8 short of the window, bottom 8 short of its height.
    QCOMPARE(h.page()->previewSize(), QSizeF(1000 - 676 - 8, 720 - 90 - 8));
    // The left handle moves the left edge and keeps the right one. That edge stands at 676 + 316 =
    // 992, so with the left edge stopped at 0 the width becomes 992.
    drag(left, QPoint(-2000, 0));
    QCOMPARE(h.page()->previewPosition(), QPointF(0, 90));
    QCOMPARE(h.page()->previewSize().width(), 1000 - 8.0);
    // QRect::right gives the last pixel inside the rectangle, one less than left plus width, hence
    // the added 1.
    QCOMPARE(panel->geometry().right() + 1, 1000 - 8);

    // The header moves it without limit; it is drawn 60 inside the window.
    drag(panel->findChild<QWidget*>(QStringLiteral("previewHeader")), QPoint(3000, 0));
    // The page keeps the position as dragged, 0 + 3000, while the panel itself is drawn at 940.
    // The stored and the drawn position may differ, so one must not be used in place of the other.
    QCOMPARE(h.page()->previewPosition(), QPointF(3000, 90));
    QCOMPARE(panel->x(), 1000 - 60);
}

// The zoom flag belongs to the page and outlives closing and reopening the panel; the fit button
// is what clears it here. The cursor over the images shows the state: a bitmap cursor while
// fitted, the four-way arrow while zoomed.
void MainPageTest::previewToggleAndZoomFlag() {
    Harness h;
    QVERIFY(loadDocument(h, h.receipt(QStringLiteral("r.pdf"))));
    auto* toggle = h.find<QToolButton>(QStringLiteral("previewToggle"));
    auto* panel = h.find<ReceiptPreviewPanel>(QStringLiteral("previewPanel"));
    QCOMPARE(toggle->toolTip(), QStringLiteral("領収書プレビューを隠す"));
    // The viewer's viewport receives the mouse and carries the cursor, so the double click goes
    // there and not to the viewer itself.
    auto* viewport = panel->viewer()->viewport();
    QCOMPARE(viewport->cursor().shape(), Qt::BitmapCursor);
    QTest::mouseDClick(viewport, Qt::LeftButton);
    QVERIFY(h.page()->isPreviewZoomed());
    QCOMPARE(viewport->cursor().shape(), Qt::SizeAllCursor);

    QTest::mouseClick(panel->findChild<QToolButton*>(QStringLiteral("previewCloseButton")),
                      Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QCOMPARE(toggle->toolTip(), QStringLiteral("領収書プレビューを表示"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(panel->isVisible());
    QVERIFY(h.page()->isPreviewZoomed()); // the flag survives closing

    QTest::mouseClick(panel->findChild<QToolButton*>(QStringLiteral("previewFitButton")),
                      Qt::LeftButton);
    QVERIFY(!h.page()->isPreviewZoomed());
    QCOMPARE(viewport->cursor().shape(), Qt::BitmapCursor);
}

// A filed qualified invoice teaches its registration number: the next
// document with that number proposes the vendor filed, and a document that
// names a vendor of the history proposes that name.
void MainPageTest::filingTeachesTheRegistrationNumber() {
    Harness h;
    // The ASCII writer is used because the registration number has to be read back character for
    // character; a single misread digit would be learned as another number.
    const auto asciiPdf = [&](const QString& name, const QStringList& lines) {
        const QString path = h.inbox(name);
        writeAsciiPdf(path, lines);
        return path;
    };
    QVERIFY(loadDocument(
        h, asciiPdf(QStringLiteral("first.pdf"), {QStringLiteral("Invoice 2024-05-01"),
                                                  QStringLiteral("Registration No. T1234567890123"),
                                                  QStringLiteral("Total JPY 1,100")})));
    // With an empty history and nothing learned yet, no vendor is proposed for this invoice. That
    // makes sure the later proposals come from this filing.
    QVERIFY(h.field("vendorField")->text().isEmpty());
    typeInto(h.field("vendorField"), QStringLiteral("Sakura Insatsu"));
    typeInto(h.field("amountField"), QStringLiteral("1100"));
    QTest::mouseClick(h.find<QPushButton>(QStringLiteral("confirmButton")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(h.notices()->hasVisibleNotice(), 10000);
    QCOMPARE(h.notices()->visibleKind(), NoticeBar::Kind::Success);
    // Read back from the settings, not from the page, so this shows that the number was stored. It
    // belongs to the vendor the user typed, not to a name found in the document.
    const LearnedVendorNumbers learned = loadLearnedVendorNumbers(*h.settings);
    QCOMPARE(learned.vendorByNumber(),
             (QHash<QString, QString>{
                 {QStringLiteral("T1234567890123"), QStringLiteral("Sakura Insatsu")}}));
    // The time comes from the harness clock, so it can be compared exactly.
    QCOMPARE(learned.entries().first().learnedAt, h.clock.now());
    // Lets the delayed reset after the filing finish before the next document is loaded, so that
    // it cannot fall into that one.
    QTRY_VERIFY_WITH_TIMEOUT(h.page()->selectedDate().isEmpty(), 5000);

    // The number, ahead of the built-in table.
    QVERIFY(loadDocument(h, asciiPdf(QStringLiteral("next.pdf"),
                                     {QStringLiteral("Amazon.co.jp marketplace 2024-06-01"),
                                      QStringLiteral("Seller T1234567890123")})));
    QCOMPARE(h.field("vendorField")->text(), QStringLiteral("Sakura Insatsu"));

    // A name of the history in a document without a number.
    QVERIFY(loadDocument(
        h, asciiPdf(QStringLiteral("named.pdf"),
                    {QStringLiteral("Receipt"), QStringLiteral("Sakura Insatsu Co., Ltd.")})));
    // The document prints Sakura Insatsu Co., Ltd., but the proposal is the shorter name as the
    // history has it, so further filings are counted under the same vendor.
    QCOMPARE(h.field("vendorField")->text(), QStringLiteral("Sakura Insatsu"));
}

// Widgets need a QApplication, which this macro creates before it runs the tests. The moc file is
// included below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(MainPageTest)
#include "main_page_test.moc"
