// Documents that attack the reader: files that are no regular file, a file of
// 8 GB, page trees that loop or go deep, a flate bomb. Reading must end with
// a reason, in bounded time and memory, in the core, in the reader process the
// app starts, and in the command line.
#include "core/document/document_file.h"
#include "core/document/document_text.h"
#include "core/document/reader_process.h"
#include "core/document/reader_protocol.h"
#include "core/ocr/scanned_document_recognition.h"
#include "core/storage/settings_store.h"
#include "core/vendors/learned_vendor_numbers.h"
#include "core/vendors/vendor_learning.h"
#include "support/files.h"
#include "support/hostile_pdfs.h"
#include "support/pdf_writer.h"
#include "support/scanned_receipt.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

class ReadingBounds : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString write(const QString& name, const QByteArray& bytes) const {
        const QString file = path(name);
        EXPECT_TRUE(testing::writeFile(file, bytes));
        return file;
    }
    QTemporaryDir m_dir;
};

struct NotAFileCase {
    const char* label;
    std::function<QString(const QString& folder)> make; // returns the .pdf path
    const char* description;
};

class NotARegularFile : public ReadingBounds, public ::testing::WithParamInterface<NotAFileCase> {};

// Refused before a byte is read: a pipe would block in open(), /dev/zero
// would grow until memory runs out, an 8 GB file would be read whole.
TEST_P(NotARegularFile, IsRefusedAtOnceWithWhatItIs) {
    const QString file = GetParam().make(m_dir.path());
    QElapsedTimer timer;
    timer.start();
    const DocumentReadResult result = readDocument(file);
    EXPECT_EQ(result.status, DocumentReadStatus::Error);
    EXPECT_EQ(result.message,
              QStringLiteral("エラー: ") + QString::fromUtf8(GetParam().description));
    EXPECT_LT(timer.elapsed(), 5000);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotARegularFile,
    ::testing::Values(NotAFileCase{"namedPipe",
                                   [](const QString& folder) {
                                       const QString file = folder + QStringLiteral("/x.pdf");
                                       ::mkfifo(QFile::encodeName(file).constData(), 0600);
                                       return file;
                                   },
                                   "PDFとして読み込めません (名前付きパイプです)"},
                      NotAFileCase{"linkToDevZero",
                                   [](const QString& folder) {
                                       const QString file = folder + QStringLiteral("/zero.pdf");
                                       QFile::link(QStringLiteral("/dev/zero"), file);
                                       return file;
                                   },
                                   "PDFとして読み込めません (デバイスファイルです)"},
                      NotAFileCase{"folder",
                                   [](const QString& folder) {
                                       QDir(folder).mkdir(QStringLiteral("scans.pdf"));
                                       return folder + QStringLiteral("/scans.pdf");
                                   },
                                   "PDFとして読み込めません (フォルダです)"},
                      NotAFileCase{"sparse8GB",
                                   [](const QString& folder) {
                                       const QString file = folder + QStringLiteral("/big.pdf");
                                       QFile f(file);
                                       f.open(QIODevice::WriteOnly);
                                       f.resize(qint64(8) * 1024 * 1024 * 1024);
                                       return file;
                                   },
                                   "ファイルが大きすぎます (8192 MB、読み込めるのは 512 MB まで)"},
                      NotAFileCase{"justOverTheLimit",
                                   [](const QString& folder) {
                                       const QString file = folder + QStringLiteral("/big.pdf");
                                       QFile f(file);
                                       f.open(QIODevice::WriteOnly);
                                       f.resize(largestDocumentBytes + 1);
                                       return file;
                                   },
                                   "ファイルが大きすぎます (513 MB、読み込めるのは 512 MB まで)"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- the reader process -------------------------------------------------------------

qint64 childrenMaxRssMb() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss / 1024;
}

TEST_F(ReadingBounds, ReaderProcessReadsLikeTheAppItself) {
    const QString file = path(QStringLiteral("r.pdf"));
    ASSERT_TRUE(testing::writePdf(file, {{{"領収書", "2024年5月1日", "合計 ¥1,100"}}}));
    const DocumentReadResult inProcess = readDocument(file);
    const DocumentReadResult viaReader = readDocumentInReader(QStringLiteral(QM_READER_PATH), file);
    EXPECT_EQ(viaReader.status, DocumentReadStatus::Ok);
    EXPECT_EQ(viaReader.message, inProcess.message);
    EXPECT_EQ(viaReader.dates, inProcess.dates);
    EXPECT_EQ(viaReader.amounts, inProcess.amounts);
    EXPECT_EQ(viaReader.vendor, inProcess.vendor);
    EXPECT_EQ(viaReader.dateSources, inProcess.dateSources);
    EXPECT_EQ(viaReader.amountSources, inProcess.amountSources);
}

TEST_F(ReadingBounds, ReaderProcessReportsRecognitionProgress) {
    const QString file = path(QStringLiteral("scan.pdf"));
    ASSERT_TRUE(testing::writePdf(file, {{{"領収書 2024年5月1日"}, true}}));
    QList<std::pair<int, int>> reports;
    readDocumentInReader(QStringLiteral(QM_READER_PATH), file, {}, {}, [&](int page, int pages) {
        reports.append({page, pages});
    });
    EXPECT_EQ(reports, (QList<std::pair<int, int>>{{1, 1}}));
}

// A page tree thousands of levels deep keeps the PDF engine busy for minutes;
// the reader is stopped when its stage runs out of time.
TEST_F(ReadingBounds, ReaderThatTakesTooLongIsStoppedWithTheReason) {
    const QString file = write(QStringLiteral("deep.pdf"), testing::deepPageTreePdf(5000));
    ReaderLimits limits;
    limits.secondsPerStage = 3;
    QElapsedTimer timer;
    timer.start();
    const DocumentReadResult result =
        readDocumentInReader(QStringLiteral(QM_READER_PATH), file, limits);
    const qint64 elapsed = timer.elapsed();
    std::cout << "[bounds] deep page tree (5000 levels): ended after " << elapsed
              << " ms: " << result.message.toStdString() << std::endl;
    if (result.status == DocumentReadStatus::Error &&
        result.message.contains(QStringLiteral("秒以上かかったため中止しました"))) {
        EXPECT_LT(elapsed, 10000);
    } else {
        // An engine that handles such trees may simply finish.
        EXPECT_LT(elapsed, 3000) << result.message.toStdString();
    }
}

// A content stream that inflates to a gigabyte of spaces: the reader ends
// with a reason (no text, or stopped when an allocation fails) and stays far
// below the memory the inflated stream would take.
TEST_F(ReadingBounds, FlateBombStaysWithinTheReadersMemory) {
    const QString file = write(QStringLiteral("bomb.pdf"), testing::flateBombPdf(qint64(1) << 30));
    QElapsedTimer timer;
    timer.start();
    const DocumentReadResult result = readDocumentInReader(QStringLiteral(QM_READER_PATH), file);
    const qint64 peakMb = childrenMaxRssMb();
    std::cout << "[bounds] flate bomb (1 GiB inflated, " << QFileInfo(file).size() / 1024
              << " KiB file): " << timer.elapsed() << " ms, reader peak " << peakMb
              << " MB: " << result.message.left(60).toStdString() << std::endl;
    // Ended with a reason, whatever the engine: no text found, or stopped.
    EXPECT_NE(result.status, DocumentReadStatus::Ok);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("エラー: ")) ||
                result.status == DocumentReadStatus::NoText)
        << result.message.toStdString();
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(peakMb, 1024);
#endif
}

// A read the user replaces by a new drop ends at once. The bomb keeps every
// engine busy for a while (inflating it, or failing to allocate).
TEST_F(ReadingBounds, CancelledReadStopsTheReaderAtOnce) {
    const QString file = write(QStringLiteral("bomb.pdf"), testing::flateBombPdf(qint64(1) << 30));
    QElapsedTimer timer;
    timer.start();
    const DocumentReadResult result = readDocumentInReader(QStringLiteral(QM_READER_PATH), file, {},
                                                           [&] { return timer.elapsed() > 300; });
    if (result.status != DocumentReadStatus::Cancelled) {
        // The engine gave up on its own before the cancel came.
        EXPECT_LT(timer.elapsed(), 400) << result.message.toStdString();
    }
    EXPECT_LT(timer.elapsed(), 2500);
}

TEST_F(ReadingBounds, ReaderRefusesAPipeWithoutBlocking) {
    const QString file = path(QStringLiteral("x.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    const DocumentReadResult result = readDocumentInReader(QStringLiteral(QM_READER_PATH), file);
    EXPECT_EQ(result.message,
              QStringLiteral("エラー: PDFとして読み込めません (名前付きパイプです)"));
}

TEST_F(ReadingBounds, AMissingReaderIsAnErrorNotAHang) {
    const QString file = path(QStringLiteral("r.pdf"));
    ASSERT_TRUE(testing::writeAsciiPdf(file, {"x"}));
    const DocumentReadResult result =
        readDocumentInReader(path(QStringLiteral("no-such-reader")), file);
    EXPECT_EQ(result.status, DocumentReadStatus::Error);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("エラー: 読み取り処理を開始できません")))
        << result.message.toStdString();
}

// A statement far longer than the result may carry: its text stays with the
// reader. The result holds the beginning, cut at a line break within the
// bound; the file in the folder the reader was given holds the text whole;
// and a filing of it learns the registration number printed on its last page,
// far beyond the beginning.
TEST_F(ReadingBounds, ALongTextStaysWithTheReader) {
    QList<testing::PdfPage> pages;
    for (int page = 1; page <= 40; ++page) {
        testing::PdfPage content;
        for (int line = 1; line <= 30; ++line)
            content.lines.append(QStringLiteral("%1-%2 ご利用明細 振込手数料 お客様番号 %3")
                                     .arg(page)
                                     .arg(line)
                                     .arg(page * 1000 + line));
        pages.append(content);
    }
    // The number on a last page of its own, in a font that reads back exactly.
    const QString body = path(QStringLiteral("body.pdf"));
    const QString last = path(QStringLiteral("last.pdf"));
    const QString file = path(QStringLiteral("statement.pdf"));
    ASSERT_TRUE(testing::writePdf(body, pages));
    ASSERT_TRUE(testing::writeAsciiPdf(last, {QStringLiteral("Registration No. T7120001168421")}));
    ASSERT_TRUE(testing::joinPdfs({body, last}, file));
    DocumentReadOptions textLayerOnly;
    textLayerOnly.recognizeScans = false;
    const QString whole = readDocumentWith(file, textLayerOnly).message;
    ReaderLimits limits;
    limits.resultTextUnits = 8 * 1024;
    ASSERT_GT(whole.size(), 4 * limits.resultTextUnits);
    ASSERT_TRUE(whole.contains(QStringLiteral("T7120001168421")));

    QTemporaryDir textFolder;
    const DocumentReadResult result = readDocumentInReader(
        QStringLiteral(QM_READER_PATH), file, limits, {}, {}, false, {}, textFolder.path());
    ASSERT_EQ(result.status, DocumentReadStatus::Ok) << result.message.toStdString();
    EXPECT_LE(result.message.size(), limits.resultTextUnits);
    // Every line is shorter than a hundred units: the cut is at the last line
    // break within the bound.
    EXPECT_GT(result.message.size(), limits.resultTextUnits - 100);
    EXPECT_TRUE(result.message.endsWith(u'\n'));
    EXPECT_TRUE(whole.startsWith(result.message));
    EXPECT_EQ(result.textLength, whole.size());
    EXPECT_EQ(result.registrationNumbers, QStringList{QStringLiteral("T7120001168421")});

    QFile text(result.textFile);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << result.textFile.toStdString();
    EXPECT_EQ(QFileInfo(text).absolutePath(), QDir(textFolder.path()).absolutePath());
    const QString written = QString::fromUtf8(text.readAll());
    EXPECT_EQ(written.size(), whole.size());
    EXPECT_TRUE(written == whole);

    // What the page hands the filing, and what the filing learns from it.
    SettingsStore store(path(QStringLiteral("settings.ini")));
    const QDateTime filedAt(QDate(2024, 5, 1), QTime(9, 0));
    EXPECT_TRUE(learnFromFiling(store, learningTextOf(result), QStringLiteral("20240501"),
                                QStringLiteral("1100"), QStringLiteral("さくら印刷"), filedAt)
                    .isEmpty());
    EXPECT_EQ(loadLearnedVendorNumbers(store).vendorByNumber(),
              (QHash<QString, QString>{
                  {QStringLiteral("T7120001168421"), QStringLiteral("さくら印刷")}}));
}

// ---- the whole document's time ---------------------------------------------------------

// A typed cover page, then `scans` image-only pages of the scanned receipt.
bool writeCoverThenScans(const QString& file, int scans) {
    const QImage receipt = testing::scannedReceipt(testing::appleStoreReceiptLines());
    const double dpi = receipt.dotsPerMeterX() * 0.0254;
    QList<testing::PdfPage> pages{testing::PdfPage{{QStringLiteral("経費精算書 添付資料")}}};
    for (int i = 0; i < scans; ++i)
        pages.append(testing::PdfPage{});
    testing::PdfLayout layout;
    layout.pageSize = QPageSize::A5;
    layout.drawExtra = [&](QPainter& painter, int page) {
        if (page > 0)
            painter.drawImage(
                QRectF(20, 20, receipt.width() / dpi * 72.0, receipt.height() / dpi * 72.0),
                receipt);
    };
    return testing::writePdf(file, pages, layout);
}

// More scanned pages than the document's time allows: the reader ends
// recognition by itself, and the pages it read are the result, under the
// notice, not an error. The cover page has text, so the result is Ok however
// few pages a busy machine gets through.
TEST_F(ReadingBounds, ReaderOutOfTimeKeepsThePagesItRecognised) {
    const int scans = maxRecognizedPages;
    const QString file = path(QStringLiteral("scans.pdf"));
    ASSERT_TRUE(writeCoverThenScans(file, scans));
    ReaderLimits limits;
    limits.secondsPerDocument = 2;
    const DocumentReadResult result =
        readDocumentInReader(QStringLiteral(QM_READER_PATH), file, limits);
    ASSERT_EQ(result.status, DocumentReadStatus::Ok) << result.message.toStdString();
    ASSERT_TRUE(result.recognition);
    const int read = result.recognition->pages;
    std::cout << "[bounds] " << scans << " scanned pages in 2 s: " << read << " recognised"
              << std::endl;
    EXPECT_LT(read, scans);
    const QString notice = (read > 0 ? recognizedTextNotice() + '\n' : QString()) +
                           recognitionOutOfTimeNotice(scans, read) + '\n';
    EXPECT_TRUE(result.message.startsWith(notice)) << result.message.toStdString();
    // The words are those of the pages read (the cover is page 0), all of them.
    QSet<int> pagesWithWords;
    for (const RecognizedWord& word : result.recognizedWords)
        pagesWithWords.insert(word.page);
    QSet<int> pagesRead;
    for (int page = 1; page <= read; ++page)
        pagesRead.insert(page);
    EXPECT_EQ(pagesWithWords, pagesRead);
}

// A reader that keeps reporting pages and never ends, like one stuck where it
// cannot stop: each report renews the stage's time, but the document's time
// runs out all the same.
TEST_F(ReadingBounds, ReaderThatKeepsReportingIsStoppedAtTheDocumentsTime) {
    const QString reader = path(QStringLiteral("endless-reader"));
    ASSERT_TRUE(testing::writeFile(
        reader, "#!/bin/sh\nwhile :; do\n  printf '%s\\n' '" +
                    reader_protocol::progressLine(1, maxRecognizedPages).trimmed() +
                    "'\n  sleep 0.2\ndone\n"));
    ASSERT_TRUE(QFile::setPermissions(reader, QFile::ReadOwner | QFile::ExeOwner));
    const QString file = path(QStringLiteral("r.pdf"));
    ASSERT_TRUE(testing::writeAsciiPdf(file, {"x"}));
    ReaderLimits limits;
    limits.secondsPerStage = 5;
    limits.secondsPerDocument = 1;
    int reports = 0;
    QElapsedTimer timer;
    timer.start();
    // Without the document's time the read would never end: the test gives
    // up on it by cancelling.
    const DocumentReadResult result = readDocumentInReader(
        reader, file, limits, [&] { return timer.elapsed() > 120000; },
        [&](int, int) { ++reports; });
    EXPECT_EQ(result.message, documentTimedOutMessage(1));
    EXPECT_EQ(result.status, DocumentReadStatus::Error);
    EXPECT_GT(reports, 0) << "the stand-in reader reported no page";
}

#ifdef Q_OS_LINUX
// The reader processes that `parent` started, from /proc.
QList<qint64> readersOf(qint64 parent) {
    QList<qint64> readers;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!entry.toLongLong() || !stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid ...: the name may hold spaces, the ")" ends it
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (line.contains("(quillmarsh-read") && fields.value(1).toLongLong() == parent)
            readers.append(entry.toLongLong());
    }
    return readers;
}

// A killed program takes its reader along, however long the reader would
// still have worked on a hostile document (the bomb keeps it busy for about
// ten seconds).
TEST_F(ReadingBounds, TheReaderDiesWithTheProgramThatStartedIt) {
    const QString bomb = write(QStringLiteral("bomb.pdf"), testing::flateBombPdf(qint64(1) << 30));
    QProcess cli;
    cli.start(QStringLiteral(QM_READER_PARENT_PROBE), {QStringLiteral(QM_READER_PATH), bomb});
    ASSERT_TRUE(cli.waitForStarted());
    QList<qint64> readers;
    QElapsedTimer waited;
    waited.start();
    while (readers.isEmpty() && !waited.hasExpired(20000)) {
        QThread::msleep(20);
        readers = readersOf(cli.processId());
    }
    ASSERT_FALSE(readers.isEmpty()) << "no reader seen";
    cli.kill();
    ASSERT_TRUE(cli.waitForFinished(10000));
    QElapsedTimer gone;
    gone.start();
    while (QFileInfo::exists(QStringLiteral("/proc/%1").arg(readers.first())) &&
           !gone.hasExpired(10000))
        QThread::msleep(20);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(readers.first())))
        << "the reader outlived the program";
}
#endif

// ---- the command line ------------------------------------------------------------------

// extract reads in its own process with the same memory limit: the bomb ends
// with a line for it, and the other files are still reported.
TEST_F(ReadingBounds, CommandLineReportsTheBombAndAPipe) {
    const QString bomb = write(QStringLiteral("bomb.pdf"), testing::flateBombPdf(qint64(1) << 30));
    const QString pipe = path(QStringLiteral("pipe.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QProcess cli;
    cli.start(QStringLiteral(QM_CLI_PATH),
              {QStringLiteral("extract"), QStringLiteral("--no-ocr"), pipe, bomb});
    ASSERT_TRUE(cli.waitForFinished(120000));
    const QStringList lines =
        QString::fromUtf8(cli.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 1);
    ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("名前付きパイプです"))) << lines[0].toStdString();
    // An engine that inflates the stream piece by piece finds no text; one that
    // inflates it whole runs into the memory limit and says so.
    EXPECT_TRUE(lines[1].contains(QStringLiteral("\"status\":\"error\"")) ||
                lines[1].contains(QStringLiteral("\"status\":\"no_text\"")))
        << lines[1].toStdString();
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(childrenMaxRssMb(), 1536);
#endif
}

// file reads in the reader process too: a text array the engine would hold
// in some 4 GB ends at the reader's memory limit, and the document is filed
// all the same, with a warning that it was not read.
TEST_F(ReadingBounds, FilingReadsWithinTheReadersBounds) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "sanitizer builds read without an address-space limit";
#endif
    const QString bomb =
        write(QStringLiteral("array-bomb.pdf"), testing::arrayBombPdf(qint64(200) << 20));
    const QString save = path(QStringLiteral("save"));
    ASSERT_TRUE(QDir().mkpath(save));
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    environment.insert(QStringLiteral("QM_READER_PATH"), QStringLiteral(QM_READER_PATH));
    cli.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    cli.start(QStringLiteral(QM_CLI_PATH),
              {QStringLiteral("file"), bomb, QStringLiteral("--date"), QStringLiteral("20240501"),
               QStringLiteral("--amount"), QStringLiteral("1100"), QStringLiteral("--vendor"),
               QStringLiteral("Bomb"), QStringLiteral("--save-dir"), save});
    ASSERT_TRUE(cli.waitForFinished(180000));
    const QString errors = QString::fromUtf8(cli.readAllStandardError());
    std::cout << "[bounds] file of an array bomb: " << timer.elapsed() << " ms, peak "
              << childrenMaxRssMb() << " MB" << std::endl;
    EXPECT_EQ(cli.exitCode(), 0) << errors.toStdString();
    EXPECT_TRUE(QFile::exists(save + QStringLiteral("/2024/05/20240501_1100_Bomb.pdf")));
    EXPECT_TRUE(errors.contains(QStringLiteral("警告: 書類を読み取れませんでした")))
        << errors.toStdString();
    EXPECT_LT(childrenMaxRssMb(), 1536);
}

} // namespace
} // namespace qm
