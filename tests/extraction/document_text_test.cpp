#include "core/document/document_kind.h"
#include "core/document/document_text.h"
#include "support/files.h"
#include "support/pdf_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <gtest/gtest.h>

namespace qm {
namespace {

using testing::PdfPage;

struct NormalizeCase {
    QString raw;
    QString expected;
};

TEST(NormalizeDocumentText, FoldsCompatibilityFormsAndDittoMarks) {
    const QList<NormalizeCase> cases = {
        {"1〃000円", "1,000円"},
        {"1〃2〃3", "1,2〃3"},
        {"１〃０００", "1,000"}, // full-width digits are folded first
        {"１，２３４", "1,234"},
        {"合計\u3000￥１，２３４（税込）", "合計 ¥1,234(税込)"},
        {"\u2f49\u2f47", "月日"}, // Kangxi radicals that PDF text layers often carry
        {"ｶﾞ", "ガ"},
        {"a〃1 1〃a 〃", "a〃1 1〃a 〃"},
        {"", ""},
    };
    for (const NormalizeCase& c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        EXPECT_EQ(normalizeDocumentText(c.raw), c.expected);
    }
}

// The reading normalises each page as it comes: that gives the text that
// normalising the joined pages gives, also where a page ends or begins with
// what normalisation or the ditto rule works on.
TEST(NormalizeDocumentText, PageByPageIsTheNormalisedJoinOfThePages) {
    const QList<QStringList> documents = {
        {},
        {""},
        {"", "", ""},
        {"1〃", "2〃3"},
        {"１〃０００", "〃1", "1〃"},
        {"ｶ", "ﾞ合計", "゙゚"}, // a voicing mark at the start of a page
        {"é", "̧́x", "㍻"},   // combining accents, a ligature
        {"ガ　", "　", "ﾊﾟ"},
        {"1〃2〃3", "4〃5 ⽉", "⽇〃"},
    };
    for (const QStringList& pages : documents) {
        SCOPED_TRACE(pages.join(QLatin1Char('|')).toStdString());
        QString pageByPage;
        for (const QString& page : pages)
            pageByPage += normalizeDocumentText(page) + QLatin1Char('\n');
        EXPECT_EQ(pageByPage, normalizeDocumentText(joinPageTexts(pages)));
    }
}

TEST(DocumentMessages, AreTheAppsOwnTexts) {
    EXPECT_EQ(notPdfMessage("/tmp/scan.pdf.png"),
              QStringLiteral("エラー: PDFファイルではありません (/tmp/scan.pdf.png)"));
    const QStringList lines = noTextMessage().split('\n');
    EXPECT_EQ(lines, QStringList({"このPDFからはテキストを抽出できませんでした。", "",
                                  "文字が図形化(アウトライン化)されているか、",
                                  "スキャン画像のみのPDFの可能性があります。",
                                  "この場合、PDF内に文字データが存在しないため",
                                  "自動読み取りはできません。", "",
                                  "日付・金額・取引先を手入力してください。",
                                  "入力後は通常どおりリネーム・保存できます。"}));
}

// A text longer than a result may carry keeps its whole lines within the
// bound; what filing needs of the rest is taken before it goes, and the text
// area says that only the beginning is shown.
TEST(CutResultText, KeepsWholeLinesWithinTheBoundAndNotesTheRest) {
    const QString beginning = QStringLiteral("ご利用明細\n2024年5月1日\n");
    const QString whole = beginning + QStringLiteral("登録番号 T7120001168421\n");
    DocumentReadResult result;
    result.status = DocumentReadStatus::Ok;
    result.message = whole;
    ASSERT_TRUE(cutResultText(result, beginning.size() + 5));
    EXPECT_EQ(result.message, beginning);
    EXPECT_EQ(result.textLength, whole.size());
    EXPECT_EQ(result.registrationNumbers, QStringList{QStringLiteral("T7120001168421")});
    EXPECT_EQ(shownText(result).split(QLatin1Char('\n')).last(),
              QStringLiteral("※長い書類のため、最初の部分だけを表示しています(全体で 36 文字)。"));
    EXPECT_EQ(shownText(result), beginning + longTextNotice(whole.size()));

    // A text that fits, or a message that is no text, is left as it is.
    for (const DocumentReadStatus status : {DocumentReadStatus::Ok, DocumentReadStatus::Error}) {
        DocumentReadResult kept;
        kept.status = status;
        kept.message = whole;
        EXPECT_FALSE(cutResultText(kept, status == DocumentReadStatus::Ok ? whole.size() : 5));
        EXPECT_EQ(shownText(kept), whole);
        EXPECT_FALSE(kept.isTextCut());
    }

    // A first line longer than the bound is cut inside it, never between the
    // halves of a surrogate pair.
    DocumentReadResult oneLine;
    oneLine.status = DocumentReadStatus::Ok;
    oneLine.message = QStringLiteral("a\U00020BB7bc");
    ASSERT_TRUE(cutResultText(oneLine, 2));
    EXPECT_EQ(oneLine.message, QStringLiteral("a"));
    EXPECT_EQ(shownText(oneLine), QStringLiteral("a\n") + longTextNotice(5));
}

TEST(DocumentKind, IsTakenFromTheSuffixInAnyLetterCase) {
    for (const QString& path : QStringList{"a.pdf", "A.PDF", "x/y.Pdf", ".pdf", "scan.png.pdf"})
        EXPECT_EQ(documentKindOf(path), DocumentKind::Pdf) << path.toStdString();
    for (const QString& path : QStringList{"scan.pdf.png", "IMG_0001.JPG", "x/y.jpeg", "a.Heic",
                                           "p.tif", "p.TIFF", "w.webp", "h.heif"})
        EXPECT_EQ(documentKindOf(path), DocumentKind::Image) << path.toStdString();
    for (const QString& path : QStringList{"a.pdfx", "pdf", "a.pd f", "", "a.gif", "a.pdf.zip",
                                           "dir.pdf/name", "dir.jpg\\name"})
        EXPECT_EQ(documentKindOf(path), DocumentKind::Unsupported) << path.toStdString();
}

class ReadDocument : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QString receipt(const QString& name) const {
        const QList<PdfPage> pages = {
            {{"領収書", "株式会社テスト 御中", "発行日 2024年5月1日"}},
            {{"株式会社テスト 東京都千代田区丸の内 お問い合わせはウェブサイトへ",
              "ご請求金額：￥１２，３４５（税込）", "１〃０００円"}},
            {{"写真だけのページ 2099年1月1日"}, true},
            {{"Amazon.co.jp 注文番号 250-1234567"}},
        };
        const QString file = path(name);
        EXPECT_TRUE(testing::writePdf(file, pages));
        return file;
    }

    QTemporaryDir m_dir;
};

// The text layer alone (recognition of the picture page is off; the scanned
// receipt tests cover what it adds).
TEST_F(ReadDocument, ReadsEveryPageInOrderAndExtracts) {
    DocumentReadOptions textLayerOnly;
    textLayerOnly.recognizeScans = false;
    for (const QString& name : QStringList{"receipt.pdf", "RECEIPT.PDF"}) {
        SCOPED_TRACE(name.toStdString());
        const DocumentReadResult result = readDocumentWith(receipt(name), textLayerOnly);
        ASSERT_EQ(result.status, DocumentReadStatus::Ok) << result.message.toStdString();
        const QString& text = result.message;
        // Page texts, each followed by a line feed; the picture page adds only its own.
        const qsizetype first = text.indexOf("発行日 2024年5月1日");
        const qsizetype second = text.indexOf("ご請求金額:¥12,345(税込)");
        const qsizetype last = text.indexOf("Amazon.co.jp 注文番号 250-1234567");
        ASSERT_GE(first, 0) << text.toStdString();
        ASSERT_GT(second, first) << text.toStdString();
        ASSERT_GT(last, second);
        EXPECT_TRUE(text.contains("1,000円"));
        EXPECT_TRUE(text.mid(second).contains("1,000円\n\nAmazon.co.jp")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("250-1234567\n"));
        EXPECT_FALSE(text.contains("2099"));
        EXPECT_EQ(result.dates, QStringList{"20240501"});
        EXPECT_EQ(result.amounts, QStringList({"12345", "1000"}));
        EXPECT_EQ(result.vendor, "Amazon");
    }
}

TEST_F(ReadDocument, RefusesANameWithoutPdfSuffixWithoutReadingIt) {
    const QString file = path("scan.pdf.zip");
    receipt("scan.pdf");
    ASSERT_TRUE(QFile::copy(path("scan.pdf"), file));
    for (const QString& name : QStringList{file, path("missing.txt")}) {
        const DocumentReadResult result = readDocument(name);
        EXPECT_EQ(result.status, DocumentReadStatus::NotPdf);
        EXPECT_EQ(result.message, "エラー: PDFファイルではありません (" + name + ")");
        EXPECT_TRUE(result.dates.isEmpty() && result.amounts.isEmpty() && result.vendor.isEmpty());
    }
}

// With recognition off; what recognition does with image-only pages is
// tested with the scanned receipts.
TEST_F(ReadDocument, GivesTheNoTextMessageForPdfsWithoutText) {
    ASSERT_TRUE(testing::writePdf(
        path("scan.pdf"), {{{"スキャンした領収書 合計 ¥1,000"}, true}, {{"2ページ目"}, true}}));
    ASSERT_TRUE(testing::writePdf(path("blank.pdf"), {{{"\u3000 "}}, {{}}}));
    ASSERT_TRUE(testing::writePdfWithoutPages(path("empty.pdf")));
    for (const QString& name : QStringList{"scan.pdf", "blank.pdf", "empty.pdf"}) {
        SCOPED_TRACE(name.toStdString());
        DocumentReadOptions options;
        options.recognizeScans = false;
        const DocumentReadResult result = readDocumentWith(path(name), options);
        EXPECT_EQ(result.status, DocumentReadStatus::NoText);
        EXPECT_EQ(result.message, noTextMessage());
        EXPECT_TRUE(result.dates.isEmpty() && result.amounts.isEmpty() && result.vendor.isEmpty());
    }
}

TEST_F(ReadDocument, ReportsFilesItCannotOpenAsErrors) {
    ASSERT_TRUE(testing::writeFile(path("damaged.pdf"), "%PDF-1.4\nthis is not really a PDF"));
    ASSERT_TRUE(testing::writeFile(path("zero.pdf"), ""));
    const QString plain = receipt("plain.pdf");
    ASSERT_TRUE(testing::encryptPdf(plain, path("locked.pdf"), "secret"))
        << "qpdf is needed to make the password-protected fixture";
    ASSERT_TRUE(QDir().mkdir(path("folder.pdf")));

    struct ErrorCase {
        QString name;
        QString message;
    };
    const QList<ErrorCase> cases = {
        {"damaged.pdf", "エラー: PDFを開けません (ファイルが壊れているか、PDFではありません)"},
        {"zero.pdf", "エラー: PDFを開けません (ファイルが壊れているか、PDFではありません)"},
        {"locked.pdf", "エラー: PDFを開けません (パスワードで保護されています)"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const DocumentReadResult result = readDocument(path(c.name));
        EXPECT_EQ(result.status, DocumentReadStatus::Error);
        EXPECT_EQ(result.message, c.message);
        EXPECT_TRUE(result.dates.isEmpty() && result.amounts.isEmpty() && result.vendor.isEmpty());
    }
    // The system's own description (in the system's language) follows.
    const DocumentReadResult unreadable = readDocument(path("missing.pdf"));
    EXPECT_EQ(unreadable.status, DocumentReadStatus::Error);
    EXPECT_TRUE(unreadable.message.startsWith("エラー: ファイルを読み込めません ("))
        << unreadable.message.toStdString();
    // A folder is named for what it is.
    const DocumentReadResult folder = readDocument(path("folder.pdf"));
    EXPECT_EQ(folder.status, DocumentReadStatus::Error);
    EXPECT_EQ(folder.message, QStringLiteral("エラー: PDFとして読み込めません (フォルダです)"));
    EXPECT_TRUE(
        readDocument(path("missing.pdf")).message.startsWith("エラー: ファイルを読み込めません ("));
}

// Only a password for opening stops reading; restrictions with an owner
// password alone do not.
TEST_F(ReadDocument, ReadsAPdfThatHasOnlyAnOwnerPassword) {
    const QString plain = receipt("plain.pdf");
    ASSERT_TRUE(testing::encryptPdf(plain, path("restricted.pdf"), ""));
    const DocumentReadResult result = readDocument(path("restricted.pdf"));
    EXPECT_EQ(result.status, DocumentReadStatus::Ok) << result.message.toStdString();
    EXPECT_EQ(result.message, readDocument(plain).message);
}

// Receipt shapes whose text came back as one character per line (taken for
// vertical writing), or with all lines run together so that the total took in
// the digits of the next line, before the text was read in physical layout:
// narrow thermal rolls, amounts set flush right, few short lines.
TEST_F(ReadDocument, ReadsSmallReceiptShapes) {
    constexpr double mm = 72 / 25.4;
    struct ShapeCase {
        const char* shape;
        testing::ReceiptLayout layout;
        QString date;
        QString amount;
        QString vendor;
    };
    const QList<ShapeCase> cases = {
        {"58 mm roll, three rows, total flush right",
         {QSizeF(58 * mm, 70),
          10,
          9,
          13.5,
          {{"Amazon.co.jp"}, {"2024/05/01"}, {"合計", "¥1,280"}},
          true},
         "20240501",
         "1280",
         "Amazon"},
        {"58 mm roll, a tax line under the total",
         {QSizeF(58 * mm, 110),
          10,
          9,
          13.5,
          {{"Amazon.co.jp"},
           {"2024/05/01 12:30"},
           {"コーヒー", "¥300"},
           {"合計", "¥1,280"},
           {"10%対象", "¥1,280"}}},
         "20240501",
         "1280",
         "Amazon"},
        {"58 mm roll, a tax line under the total, whole points",
         {QSizeF(58 * mm, 110),
          10,
          9,
          13.5,
          {{"楽天市場 Rakuten"},
           {"2023年11月3日 14:05"},
           {"おにぎり", "¥150"},
           {"合計", "¥560"},
           {"10%対象", "¥560"}},
          true},
         "20231103",
         "560",
         "楽天"},
        {"80 mm roll, total in yen flush right, whole points",
         {QSizeF(80 * mm, 90),
          14,
          9,
          16,
          {{"Apple Japan合同会社"}, {"令和5年2月14日"}, {"ご請求金額", "12,800円"}},
          true},
         "20230214",
         "12800",
         "Apple"},
        {"80 mm roll, a register number under the total",
         {QSizeF(80 * mm, 120),
          14,
          9,
          16,
          {{"領収証"},
           {"Canva"},
           {"2019年4月15日"},
           {"月額プラン", "¥1,500"},
           {"合計金額", "¥1,500"},
           {"01-8821 レジ6"}}},
         "20190415",
         "1500",
         "Canva"},
        {"A4, few lines, amounts flush right, whole points",
         {QSizeF(210 * mm, 297 * mm),
          60,
          11,
          22,
          {{"領収書"},
           {"エックスサーバー株式会社"},
           {"2024年12月24日"},
           {"サーバー利用料", "¥13,200"},
           {"合計金額", "¥13,200"}},
          true},
         "20241224",
         "13200",
         "Xserver"},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const ShapeCase& c = cases[i];
        SCOPED_TRACE(c.shape);
        const QString file = path(QStringLiteral("shape%1.pdf").arg(i));
        ASSERT_TRUE(testing::writeReceiptPdf(file, c.layout));
        const DocumentReadResult result = readDocument(file);
        ASSERT_EQ(result.status, DocumentReadStatus::Ok) << result.message.toStdString();
        EXPECT_EQ(result.dates.value(0), c.date) << result.message.toStdString();
        EXPECT_EQ(result.amounts.value(0), c.amount) << result.message.toStdString();
        EXPECT_EQ(result.vendor, c.vendor) << result.message.toStdString();
        EXPECT_FALSE(result.message.contains(QLatin1Char('\r')));
    }
}

// The standard Japanese fonts that a PDF may name without embedding them are
// read through the character maps of poppler-data.
TEST_F(ReadDocument, ReadsStandardJapaneseFontsThatAreNotEmbedded) {
    const QString file =
        QStringLiteral(QM_EXTRACTION_FIXTURES_DIR "/non_embedded_japanese_fonts.pdf");
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    ASSERT_FALSE(pdf.readAll().contains("/FontFile")) << "the fixture must not embed its fonts";
    const DocumentReadResult result = readDocument(file);
    ASSERT_EQ(result.status, DocumentReadStatus::Ok) << result.message.toStdString();
    EXPECT_TRUE(result.message.startsWith("エックスサーバー株式会社\n令和6年5月1日\n"))
        << result.message.toStdString();
    EXPECT_EQ(result.dates, QStringList{"20240501"});
    EXPECT_EQ(result.amounts.value(0), "1078");
    EXPECT_EQ(result.vendor, "Xserver");
}

TEST_F(ReadDocument, ReportsAPageThatCannotBeLoadedAsAFailure) {
    ASSERT_TRUE(testing::writePdfWithMissingPage(path("missing-page.pdf")));
    const DocumentReadResult result = readDocument(path("missing-page.pdf"));
    EXPECT_EQ(result.status, DocumentReadStatus::Error);
    EXPECT_EQ(result.message, "エラー: PDFの2ページ目を読み込めません");
    EXPECT_TRUE(result.dates.isEmpty() && result.amounts.isEmpty() && result.vendor.isEmpty());
}

// Longer documents are read on several threads; the text keeps page order
// and exactly one line feed after each page, also after pages without text.
TEST_F(ReadDocument, KeepsPageOrderWhenReadingPagesInParallel) {
    QList<PdfPage> pages;
    QString expected;
    for (int page = 1; page <= 60; ++page) {
        const bool picture = page % 7 == 0;
        const QString line = QStringLiteral("ページ%1 合計 ¥%2").arg(page).arg(page * 100);
        pages.append({{line}, picture});
        expected += (picture ? QString() : line) + QLatin1Char('\n');
    }
    ASSERT_TRUE(testing::writePdf(path("long.pdf"), pages));
    QFile file(path("long.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(normalizeDocumentText(pdfPageTexts(bytes)), expected);
    DocumentReadOptions textLayerOnly;
    textLayerOnly.recognizeScans = false;
    EXPECT_EQ(readDocumentWith(path("long.pdf"), textLayerOnly).message, expected);
}

TEST_F(ReadDocument, GivesTheSameResultOnWorkerThreads) {
    const QString file = receipt("receipt.pdf");
    const DocumentReadResult direct = readDocument(file);
    QList<QFuture<DocumentReadResult>> runs;
    for (int i = 0; i < 4; ++i)
        runs.append(QtConcurrent::run(readDocument, file));
    for (auto& run : runs) {
        const DocumentReadResult result = run.result();
        EXPECT_EQ(result.status, DocumentReadStatus::Ok);
        EXPECT_EQ(result.message, direct.message);
        EXPECT_EQ(result.amounts, direct.amounts);
    }
}

// A read that nobody waits for any more (a newer document, the app closing)
// stops before its next page and says so; an answer of "go on" changes nothing.
TEST_F(ReadDocument, StopsOnceCancelled) {
    const QString file = receipt("receipt.pdf");
    DocumentReadOptions cancelled;
    std::atomic_int asked{0};
    cancelled.isCancelled = [&asked] { return ++asked > 0; };
    const DocumentReadResult stopped = readDocumentWith(file, cancelled);
    EXPECT_EQ(stopped.status, DocumentReadStatus::Cancelled);
    EXPECT_GE(asked.load(), 1);
    DocumentReadOptions kept;
    kept.isCancelled = [] { return false; };
    EXPECT_EQ(readDocumentWith(file, kept).message, readDocument(file).message);
}

} // namespace
} // namespace qm
