// Where the proposed values are printed: the boxes the reader gives for the
// candidates must lie on the characters the document prints them with, on a
// text layer and on a scan of the same receipt, and the rules that tell an
// amount from a phone number or a time must hold on their own.
#include "core/document/reader_process.h"
#include "core/preview/evidence_location.h"

#include "support/pdf_writer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qm {
namespace {

using testing::ReceiptLayout;

// The box lies on the row: inside its band (with `slack` points for a scan's
// blur) and one of its ends at the margin the row's part stands at.
void expectOnRow(const EvidenceBoxes& place, const QRectF& row, bool flushRight, double slack) {
    ASSERT_EQ(place.size(), 1);
    const QRectF box = place.first().rect;
    EXPECT_EQ(place.first().page, 1);
    EXPECT_GE(box.top(), row.top() - slack) << box.top();
    EXPECT_LE(box.bottom(), row.bottom() + slack) << box.bottom();
    EXPECT_GT(box.height(), 3.0);
    if (flushRight)
        EXPECT_NEAR(box.right(), row.right(), 2 + slack);
    else
        EXPECT_NEAR(box.left(), row.left(), 2 + slack);
}

DocumentReadResult readInReader(const QString& path) {
    return readDocumentInReader(QStringLiteral(QM_READER_PATH), path);
}

void expectTillReceiptOutlined(const DocumentReadResult& result, double slack) {
    const ReceiptLayout layout = testing::tillReceiptWithChange();
    ASSERT_EQ(result.status, DocumentReadStatus::Ok) << result.message.toStdString();
    ASSERT_EQ(result.amounts.value(0), QStringLiteral("1320"));
    ASSERT_EQ(result.dates.value(0), QStringLiteral("20240501"));
    ASSERT_EQ(result.evidence.amounts.size(), result.amounts.size());
    ASSERT_EQ(result.evidence.dates.size(), result.dates.size());
    expectOnRow(result.evidence.amounts[0], testing::receiptRowBand(layout, 5), true, slack);
    expectOnRow(result.evidence.dates[0], testing::receiptRowBand(layout, 2), false, slack);
    expectOnRow(result.evidence.vendor, testing::receiptRowBand(layout, 0), false, slack);
    // The change is a candidate of its own, on its own row; the phone
    // number's 1320 is no place of the total.
    const qsizetype change = result.amounts.indexOf(QStringLiteral("680"));
    ASSERT_GE(change, 0);
    expectOnRow(result.evidence.amounts[change], testing::receiptRowBand(layout, 7), true, slack);
}

TEST(EvidenceLocation, OutlinesTheTotalDateAndVendorWhereATextLayerPrintsThem) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
    ASSERT_TRUE(testing::writeReceiptPdf(pdf, testing::tillReceiptWithChange()));
    expectTillReceiptOutlined(readInReader(pdf), 0.5);
}

// A scan that states its resolution: its points are the text layer's, so
// the same rows hold.
TEST(EvidenceLocation, OutlinesTheSameRowsOnAScanOfTheReceipt) {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("scan.png"));
    ASSERT_TRUE(testing::receiptScan(testing::tillReceiptWithChange(), 300).save(png));
    const DocumentReadResult result = readInReader(png);
    ASSERT_TRUE(result.recognizedFromImage);
    expectTillReceiptOutlined(result, 2.5);
}

// A page made by hand: line l, column c is a 10 × 12 box at (10c, 20l).
LocatedPage pageOf(const QStringList& lines) {
    LocatedPage page;
    page.page = 1;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        if (l > 0) {
            page.text += QLatin1Char('\n');
            page.boxes.append(QRectF());
        }
        for (qsizetype c = 0; c < lines[l].size(); ++c) {
            page.text += lines[l][c];
            page.boxes.append(lines[l][c].isSpace() ? QRectF()
                                                    : QRectF(10.0 * c, 20.0 * l, 10, 12));
        }
    }
    return page;
}

DocumentReadResult amountsRead(const QStringList& amounts) {
    DocumentReadResult reading;
    reading.status = DocumentReadStatus::Ok;
    reading.amounts = amounts;
    return reading;
}

// (line, first column, columns) of each box of one place.
using Spans = QList<std::tuple<int, int, int>>;

Spans spansOf(const EvidenceBoxes& boxes) {
    Spans spans;
    for (const EvidenceBox& box : boxes)
        spans.append({qRound(box.rect.top() / 20), qRound(box.rect.left() / 10),
                      qRound(box.rect.width() / 10)});
    return spans;
}

TEST(EvidenceLocation, AmountsArePlacesWhereANumberHasTheirValue) {
    struct Case {
        const char* name;
        QStringList lines;
        QString amount;
        QList<Spans> places; // each place of the amount
    };
    const QList<Case> cases = {
        {"thousands comma", {QStringLiteral("合計 ¥1,320")}, QStringLiteral("1320"), {{{0, 4, 5}}}},
        {"cents inside the place",
         {QStringLiteral("Total $12.50")},
         QStringLiteral("12"),
         {{{0, 7, 5}}}},
        {"not in a phone number", {QStringLiteral("TEL 03-1320-5678")}, QStringLiteral("1320"), {}},
        {"not in a time", {QStringLiteral("12:30")}, QStringLiteral("30"), {}},
        {"not in a date", {QStringLiteral("2024.05.01")}, QStringLiteral("2024"), {}},
        {"not in a date in words", {QStringLiteral("2024年5月1日")}, QStringLiteral("2024"), {}},
        {"not part of a longer number", {QStringLiteral("No.113200")}, QStringLiteral("1320"), {}},
        {"every place, in order",
         {QStringLiteral("合計 1,320"), QStringLiteral("カード 1320")},
         QStringLiteral("1320"),
         {{{0, 3, 5}}, {{1, 4, 4}}}},
        {"at most four places",
         {QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("5"),
          QStringLiteral("5")},
         QStringLiteral("5"),
         {{{0, 0, 1}}, {{1, 0, 1}}, {{2, 0, 1}}, {{3, 0, 1}}}},
    };
    for (const Case& c : cases) {
        const CandidateEvidence evidence =
            locateEvidenceIn({pageOf(c.lines)}, amountsRead({c.amount}));
        ASSERT_EQ(evidence.amounts.size(), 1) << c.name;
        QList<Spans> got;
        // Each place is a run of boxes; here every place is on one line.
        for (const EvidenceBox& box : evidence.amounts[0])
            got.append(spansOf({box}));
        EXPECT_EQ(got, c.places) << c.name;
    }
}

TEST(EvidenceLocation, TheListsStayParallelToTheCandidates) {
    DocumentReadResult reading = amountsRead({QStringLiteral("999"), QStringLiteral("1320")});
    reading.dates = {QStringLiteral("20240501"), QStringLiteral("20231231")};
    const CandidateEvidence evidence = locateEvidenceIn(
        {pageOf({QStringLiteral("2024/05/01 合計 1,320"), QStringLiteral("発行 2024年5月1日")})},
        reading);
    ASSERT_EQ(evidence.amounts.size(), 2);
    EXPECT_TRUE(evidence.amounts[0].isEmpty()); // 999 is printed nowhere
    EXPECT_EQ(spansOf(evidence.amounts[1]), (Spans{{0, 14, 5}}));
    ASSERT_EQ(evidence.dates.size(), 2);
    // Printed twice in two forms: both places, each once.
    EXPECT_EQ(spansOf(evidence.dates[0]), (Spans{{0, 0, 10}, {1, 3, 9}}));
    EXPECT_TRUE(evidence.dates[1].isEmpty());
}

TEST(EvidenceLocation, TheVendorIsFoundAcrossSpacesLinesAndItsCompanyForm) {
    struct Case {
        const char* name;
        QStringList lines;
        QString vendor;
        Spans boxes;
    };
    const QList<Case> cases = {
        {"as printed",
         {QStringLiteral("領収書"), QStringLiteral("ミドリ商店 様")},
         QStringLiteral("ミドリ商店"),
         {{1, 0, 5}}},
        {"letters set apart",
         {QStringLiteral("ミ ド リ 商 店")},
         QStringLiteral("ミドリ商店"),
         {{0, 0, 9}}},
        {"case aside",
         {QStringLiteral("AMAZON.CO.JP")},
         QStringLiteral("Amazon.co.jp"),
         {{0, 0, 12}}},
        {"broken over two lines: a box per part",
         {QStringLiteral("株式会社"), QStringLiteral("ミドリ商店")},
         QStringLiteral("株式会社ミドリ商店"),
         {{0, 0, 4}, {1, 0, 5}}},
        {"company form printed short",
         {QStringLiteral("(株)ミドリ商店")},
         QStringLiteral("株式会社ミドリ商店"),
         {{0, 3, 5}}},
        {"not printed", {QStringLiteral("セブン-イレブン")}, QStringLiteral("ローソン"), {}},
    };
    for (const Case& c : cases) {
        DocumentReadResult reading;
        reading.status = DocumentReadStatus::Ok;
        reading.vendor = c.vendor;
        EXPECT_EQ(spansOf(locateEvidenceIn({pageOf(c.lines)}, reading).vendor), c.boxes) << c.name;
    }
}

} // namespace
} // namespace qm
