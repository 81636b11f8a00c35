// A document whose text is too long to show whole, dropped on the real page
// and read by the real reader process: the text area shows its beginning and
// one line saying so, and filing it still learns the registration number
// printed at its end, which the page never holds.

#include "app_window_harness.h"
#include "core/document/document_text.h"
#include "core/document/reader_process.h"
#include "core/vendors/learned_vendor_numbers.h"
#include "support/pdf_writer.h"
#include "ui/main_page/main_page.h"
#include "ui/shell/notice_bar.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace qm;
using namespace qm::testing;

namespace {

// Small enough for a document of a few pages to exceed.
constexpr qsizetype shownUnits = 4 * 1024;

ReaderSetup readerShowingLittle() {
    ReaderSetup setup; // the reader QM_READER_PATH names
    setup.limits.resultTextUnits = shownUnits;
    return setup;
}

void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    field->insert(text);
}

} // namespace

class LongDocumentPageTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void showsTheBeginningAndLearnsFromTheWhole() {
        AppWindowHarness h({.reader = readerShowingLittle()});
        QList<PdfPage> pages;
        for (int page = 1; page <= 25; ++page) {
            PdfPage content;
            for (int line = 1; line <= 30; ++line)
                content.lines.append(
                    QStringLiteral("%1-%2 ご利用明細 振込手数料").arg(page).arg(line));
            pages.append(content);
        }
        // The number on a last page of its own, in a font that reads back exactly.
        const QString body = h.inbox(QStringLiteral("body.pdf"));
        const QString last = h.inbox(QStringLiteral("last.pdf"));
        const QString file = h.inbox(QStringLiteral("statement.pdf"));
        QVERIFY(writePdf(body, pages));
        QVERIFY(writeAsciiPdf(last, {QStringLiteral("Registration No. T7120001168421")}));
        QVERIFY(joinPdfs({body, last}, file));
        DocumentReadOptions textLayerOnly;
        textLayerOnly.recognizeScans = false;
        const QString whole = readDocumentWith(file, textLayerOnly).message;
        QVERIFY(whole.size() > 2 * shownUnits);
        QVERIFY(whole.contains(QStringLiteral("T7120001168421")));

        h.drop(file);
        QTRY_VERIFY_WITH_TIMEOUT(!h.page()->isLoading(), 30000);
        const QString shown = h.find<QPlainTextEdit>(QStringLiteral("textArea"))->toPlainText();
        const qsizetype noticeAt = shown.lastIndexOf(u'\n') + 1;
        const QString beginning = shown.left(noticeAt);
        QVERIFY2(beginning.size() <= shownUnits, qPrintable(QString::number(beginning.size())));
        // Lines are far shorter than a hundred units: cut at the last line
        // break within the bound.
        QVERIFY(beginning.size() > shownUnits - 100);
        QVERIFY(whole.startsWith(beginning));
        QCOMPARE(shown.mid(noticeAt), longTextNotice(whole.size()));
        QVERIFY(shown.mid(noticeAt).startsWith(
            QStringLiteral("※長い書類のため、最初の部分だけを表示しています")));
        QCOMPARE(h.page()->statusMessage(), shown);

        typeInto(h.find<QLineEdit>(QStringLiteral("dateField")), QStringLiteral("20240501"));
        typeInto(h.find<QLineEdit>(QStringLiteral("amountField")), QStringLiteral("1100"));
        typeInto(h.find<QLineEdit>(QStringLiteral("vendorField")), QStringLiteral("さくら印刷"));
        auto* confirm = h.find<QPushButton>(QStringLiteral("confirmButton"));
        QTRY_VERIFY(confirm->isEnabled());
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(h.notices()->hasVisibleNotice(), 10000);
        QCOMPARE(h.notices()->visibleKind(), NoticeBar::Kind::Success);
        QCOMPARE(loadLearnedVendorNumbers(*h.settings).vendorByNumber(),
                 (QHash<QString, QString>{
                     {QStringLiteral("T7120001168421"), QStringLiteral("さくら印刷")}}));
    }
};

QTEST_MAIN(LongDocumentPageTest)
#include "long_document_page_test.moc"
