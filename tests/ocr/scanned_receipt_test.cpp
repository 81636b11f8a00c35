/*
 * Runs scanned receipts through the document reader from end to end, mostly by readDocumentWith
 * and once by the command line tool. Each test writes a PDF with at least one page image into a
 * temporary folder, reads it under its own options, and checks what comes back, such as the
 * status, the candidates or the notice lines on top of the message. The progress callback does
 * double duty: it records which pages were started, and in some tests it triggers the cancel or
 * waits out the deadline.
 */
#include "core/document/document_text.h"
#include "core/ocr/scanned_document_recognition.h"
#include "support/pdf_writer.h"
#include "support/scanned_receipt.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qm {
namespace {

const QStringList& receiptLines = testing::appleStoreReceiptLines();

// gtest builds a fresh fixture for each test and the folder goes with it, so equal names such as
// scan.pdf do not collide.
class ScannedReceipt : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QString scan(const QString& name, const QList<QImage>& pages) const {
        const QString file = path(name);
        // EXPECT, since gtest's ASSERT macros return no value and do not compile in a function
        // that returns one.
        EXPECT_TRUE(testing::writeImagePdf(file, pages));
        return file;
    }

    QTemporaryDir m_dir;
};

TEST_F(ScannedReceipt, IsRecognisedToItsDateTotalAndVendor) {
    const QString file = scan("scan.pdf", {testing::scannedReceipt(receiptLines)});
    QList<std::pair<int, int>> progress;
    DocumentReadOptions options;
    options.recognitionProgress = [&](int page, int pages) { progress.append({page, pages}); };
    const DocumentReadResult result = readDocumentWith(file, options);
    ASSERT_EQ(result.status, DocumentReadStatus::Ok) << result.message.toStdString();
    EXPECT_TRUE(result.recognizedFromImage);
    // value(0) gives an empty string for an empty list, so a missing candidate fails the
    // comparison instead of crashing.
    EXPECT_EQ(result.dates.value(0), "20240501");
    EXPECT_EQ(result.amounts.value(0), "1650");
    EXPECT_EQ(result.vendor, "Apple Store");
    const QStringList lines = result.message.split('\n');
    EXPECT_EQ(lines.value(0), recognizedTextNotice());
    EXPECT_TRUE(result.message.contains("領収書")) << result.message.toStdString();
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{1, 1}}));
}

TEST_F(ScannedReceipt, TakesThePlaceOfItsPageBehindATextPage) {
    const QString file = path("mixed.pdf");
    ASSERT_TRUE(testing::writeTextPageThenScan(file, {"経費精算書 添付資料", "担当 経理部"},
                                               testing::scannedReceipt(receiptLines)));
    QList<std::pair<int, int>> progress;
    DocumentReadOptions options;
    options.recognitionProgress = [&](int page, int pages) { progress.append({page, pages}); };
    const DocumentReadResult result = readDocumentWith(file, options);
    ASSERT_EQ(result.status, DocumentReadStatus::Ok);
    EXPECT_TRUE(result.recognizedFromImage);
    // The scan is the file's second page, yet it is announced as 1 of 1: progress counts the pages
    // to recognise, not those of the file.
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{1, 1}}));
    const QString text = result.message;
    EXPECT_TRUE(text.startsWith(recognizedTextNotice() + '\n' + "経費精算書"))
        << text.toStdString();
    // Also fails when 領収書 is missing, as indexOf then gives -1, which is greater than no position.
    EXPECT_GT(text.indexOf("領収書"), text.indexOf("担当 経理部"));
    EXPECT_EQ(result.amounts.value(0), "1650");
    EXPECT_EQ(result.vendor, "Apple Store");
}

TEST_F(ScannedReceipt, GivesTheNoTextMessageWithRecognitionOffOrNothingRecognised) {
    const QString receipt = scan("scan.pdf", {testing::scannedReceipt(receiptLines)});
    const QString blank = scan("blank.pdf", {testing::blankScan(), testing::blankScan()});
    DocumentReadOptions off;
    off.recognizeScans = false;
    // Recognition off must look the same as recognition that finds nothing, so all three pairs
    // share one set of checks. The receipt is left out with recognition on, where it would give
    // text.
    for (const auto& [file, options] : {std::pair{receipt, off}, std::pair{blank, off},
                                        std::pair{blank, DocumentReadOptions{}}}) {
        SCOPED_TRACE(file.toStdString());
        const DocumentReadResult result = readDocumentWith(file, options);
        EXPECT_EQ(result.status, DocumentReadStatus::NoText);
        EXPECT_EQ(result.message, noTextMessage());
        EXPECT_FALSE(result.recognizedFromImage);
        EXPECT_TRUE(result.dates.isEmpty() && result.amounts.isEmpty() && result.vendor.isEmpty());
    }
}

TEST_F(ScannedReceipt, ExtractCommandRecognisesUnlessTurnedOff) {
    const QString file = scan("scan.pdf", {testing::scannedReceipt(receiptLines)});
    // Runs the built tool as its own process and returns the JSON it prints. parse throws on
    // anything else, so stray text on standard output fails the test. The exit code must be 0 for
    // no_text as well as for ok.
    const auto extract = [&](const QStringList& args) {
        QProcess cli;
        cli.start(QStringLiteral(QM_CLI_PATH), QStringList{"extract"} + args + QStringList{file});
        EXPECT_TRUE(cli.waitForFinished(120000));
        EXPECT_EQ(cli.exitCode(), 0);
        return nlohmann::json::parse(cli.readAllStandardOutput().toStdString());
    };
    const nlohmann::json on = extract({});
    EXPECT_EQ(on["status"], "ok");
    EXPECT_EQ(on["amounts"][0], "1650");
    const nlohmann::json off = extract({"--no-ocr"});
    EXPECT_EQ(off["status"], "no_text");
    EXPECT_EQ(off["message"], noTextMessage().toStdString());
}

TEST_F(ScannedReceipt, StopsWhenCancelled) {
    const QString file =
        scan("two.pdf", {testing::scannedReceipt(receiptLines), testing::blankScan()});
    QList<int> pagesStarted;
    DocumentReadOptions options;
    // The record of started pages is also the cancel signal: empty before page 1, so the read gets
    // going, and non-empty from then on.
    options.recognitionProgress = [&](int page, int) { pagesStarted.append(page); };
    // A new drop arrives while the first page is being recognised.
    options.isCancelled = [&] { return !pagesStarted.isEmpty(); };
    const DocumentReadResult result = readDocumentWith(file, options);
    EXPECT_EQ(result.status, DocumentReadStatus::Cancelled);
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_EQ(pagesStarted, QList<int>{1});
}

TEST_F(ScannedReceipt, RecognisesOnlyTheFirstPagesOfALongScanAndSaysSo) {
    QList<QImage> pages{testing::scannedReceipt(receiptLines)};
    // Two pages over the limit, so the limit and the file's length cannot be mistaken for each
    // other below.
    const int pageCount = maxRecognizedPages + 2;
    while (pages.size() < pageCount)
        pages.append(testing::blankScan(72));
    const QString file = scan("long.pdf", pages);
    int lastPage = 0;
    int pagesAnnounced = 0;
    DocumentReadOptions options;
    options.recognitionProgress = [&](int page, int total) {
        lastPage = page;
        pagesAnnounced = total;
    };
    const DocumentReadResult result = readDocumentWith(file, options);
    ASSERT_EQ(result.status, DocumentReadStatus::Ok);
    EXPECT_EQ(lastPage, maxRecognizedPages);
    // The announced total is already cut to the limit, so progress can reach its end.
    EXPECT_EQ(pagesAnnounced, maxRecognizedPages);
    const QStringList lines = result.message.split('\n');
    EXPECT_EQ(lines.value(0), recognizedTextNotice());
    EXPECT_EQ(lines.value(1), recognitionLimitNotice(pageCount, maxRecognizedPages));
    EXPECT_EQ(result.amounts.value(0), "1650");
}

// Out of time, recognition keeps the pages it read and says how far it got:
// no cancel, no error. The second page starts only once the time is up, as
// if the first had taken it all, so the first is read whole and the second
// is cut off.
TEST_F(ScannedReceipt, StopsAtTheDeadlineKeepingThePagesReadBefore) {
    const QImage receipt = testing::scannedReceipt(receiptLines);
    const QString file = scan("three.pdf", {receipt, receipt, receipt});
    // Far enough off for the first page on a busy machine under the
    // sanitizers (it took over 6 s there); the test waits it out.
    const QDeadlineTimer deadline(30000);
    QList<int> pagesStarted;
    DocumentReadOptions options;
    // QDeadlineTimer holds a point in time, so this copy runs out together with the one the
    // callback polls.
    options.recognitionDeadline = deadline;
    options.recognitionProgress = [&](int page, int) {
        pagesStarted.append(page);
        while (page == 2 && !deadline.hasExpired())
            QThread::msleep(20);
    };
    const DocumentReadResult result = readDocumentWith(file, options);
    ASSERT_EQ(result.status, DocumentReadStatus::Ok) << result.message.toStdString();
    // Page 2 was started but cut off, so it is announced without counting as read; page 3 is never
    // reached.
    EXPECT_EQ(pagesStarted, (QList<int>{1, 2}));
    const QStringList lines = result.message.split('\n');
    EXPECT_EQ(lines.value(0), recognizedTextNotice());
    EXPECT_EQ(lines.value(1), recognitionOutOfTimeNotice(3, 1));
    EXPECT_EQ(result.amounts.value(0), "1650");
    ASSERT_TRUE(result.recognition);
    EXPECT_EQ(result.recognition->pages, 1);
    // all_of holds for an empty list, so the list is checked first.
    ASSERT_FALSE(result.recognizedWords.isEmpty());
    // Words number their pages from 0, progress from 1: the only page read is 0 here and 1 there.
    EXPECT_TRUE(std::all_of(result.recognizedWords.cbegin(), result.recognizedWords.cend(),
                            [](const RecognizedWord& word) { return word.page == 0; }));
}

// No time left once the text pages are read: the scan is left out, and the
// text page is still an Ok result, under the line that says why.
TEST_F(ScannedReceipt, KeepsTheTextPagesWhenNoTimeIsLeftToRecognise) {
    const QString file = path("mixed.pdf");
    ASSERT_TRUE(testing::writeTextPageThenScan(file, {"経費精算書 添付資料", "担当 経理部"},
                                               testing::scannedReceipt(receiptLines)));
    DocumentReadOptions options;
    options.recognitionDeadline = QDeadlineTimer(0);
    const DocumentReadResult result = readDocumentWith(file, options);
    ASSERT_EQ(result.status, DocumentReadStatus::Ok) << result.message.toStdString();
    // The counts cover scanned pages only: one to recognise, none read. With nothing recognised,
    // no recognised-text notice comes before the text.
    EXPECT_TRUE(result.message.startsWith(recognitionOutOfTimeNotice(1, 0) + '\n' + "経費精算書"))
        << result.message.toStdString();
    EXPECT_FALSE(result.recognizedFromImage);
    EXPECT_TRUE(result.recognizedWords.isEmpty());
}

// A new drop while the time is up as well: the caller no longer wants the
// result, so the read is cancelled rather than cut short.
TEST_F(ScannedReceipt, ACancelWinsOverTheDeadline) {
    const QImage receipt = testing::scannedReceipt(receiptLines);
    const QString file = scan("two.pdf", {receipt, receipt});
    std::atomic_bool recognitionStarted = false;
    DocumentReadOptions options;
    options.recognitionDeadline = QDeadlineTimer(0);
    // isCancelled says no until a page has been announced, so this relies on progress being
    // reported although the time is already up. The flag is atomic, so the two callbacks may run
    // on different threads.
    options.recognitionProgress = [&](int, int) { recognitionStarted = true; };
    options.isCancelled = [&] { return recognitionStarted.load(); };
    const DocumentReadResult result = readDocumentWith(file, options);
    EXPECT_EQ(result.status, DocumentReadStatus::Cancelled);
    EXPECT_TRUE(result.message.isEmpty());
}

} // namespace
} // namespace qm
