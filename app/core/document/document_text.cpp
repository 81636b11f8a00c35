#include "core/document/document_text.h"

#include "core/base/text_trim.h"
#include "core/document/document_file.h"
#include "core/document/pdf_text.h"
#include "core/document/unicode_normalization.h"
#include "core/extraction/extraction_patterns.h"
#include "core/extraction/field_extraction.h"
#include "core/ocr/recognized_text_cleanup.h"
#include "core/ocr/scan_recognition_module.h"
#include "core/regex/ecma_regex.h"

#include <QFile>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

namespace qm {
namespace {

QByteArray readWholeFile(const QString& path) {
    return readDocumentFile(path);
}

bool isBlank(const QString& text) {
    return trimWhiteSpace(text).isEmpty();
}

DocumentReadResult failed(const QString& description) {
    DocumentReadResult result;
    result.status = DocumentReadStatus::Error;
    result.message = QStringLiteral("エラー: ") + description;
    return result;
}

// The page texts were allocated on the reading threads, and glibc keeps what
// is freed in those threads' own heaps: without handing it back, the pages
// already folded into the whole would stay resident while the whole grows.
constexpr qsizetype releasedUnitsBetweenTrims = 4 * 1024 * 1024;

void handBackFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Below this length starting a thread costs more than the extraction it
// would share (a receipt is a few hundred characters).
constexpr qsizetype textLengthWorthASecondThread = 20000;

DocumentReadResult extracted(const QString& text, const LearnedVendors& learned) {
    DocumentReadResult result;
    extractFields(text, learned, result);
    result.status = DocumentReadStatus::Ok;
    result.message = text;
    return result;
}

DocumentReadResult withoutText() {
    DocumentReadResult result;
    result.status = DocumentReadStatus::NoText;
    result.message = noTextMessage();
    return result;
}

DocumentReadResult cancelledRead() {
    DocumentReadResult result;
    result.status = DocumentReadStatus::Cancelled;
    return result;
}

// Pages without text are recognised from their images (the first
// maxRecognizedPages of them) and their cleaned text takes their place among
// the pages; the notice lines go above the text when anything was recognised.
DocumentReadResult withRecognizedPages(const QByteArray& pdfBytes, QStringList pageTexts,
                                       const QList<int>& textless,
                                       const DocumentReadOptions& options) {
    const QList<int> toRecognize = textless.mid(0, maxRecognizedPages);
    const ScanRecognition scan = recognizeScannedPagesInModule(
        pdfBytes, toRecognize, {options.recognitionProgress, options.isCancelled});
    if (scan.cancelled)
        return cancelledRead();
    bool anyRecognized = false;
    for (qsizetype i = 0; i < scan.pageTexts.size(); ++i) {
        const QString cleaned = cleanRecognizedText(normalizeDocumentText(scan.pageTexts[i]));
        anyRecognized = anyRecognized || !isBlank(cleaned);
        pageTexts[toRecognize[i]] = cleaned;
    }
    // Recognised pages are normalised already; NFKC and the ditto rule leave
    // normalised text as it is.
    const QString text = normalizedDocumentText(std::move(pageTexts));
    if (isBlank(text))
        return withoutText();
    DocumentReadResult result = extracted(text, options.learned);
    if (!anyRecognized)
        return result;
    QString notice = recognizedTextNotice() + QLatin1Char('\n');
    if (toRecognize.size() < textless.size())
        notice += recognitionLimitNotice(int(textless.size()), int(toRecognize.size())) +
                  QLatin1Char('\n');
    result.message = notice + text;
    result.recognizedFromImage = true;
    return result;
}

} // namespace

QString recognizedTextNotice() {
    return QStringLiteral("※画像から文字認識したテキストです。内容を確認してください。");
}

QString recognitionLimitNotice(int pageCount, int recognizedPages) {
    return QStringLiteral(
               "※画像のみのページが%1ページあるため、最初の%2ページだけ文字認識しました。")
        .arg(pageCount)
        .arg(recognizedPages);
}

QString recognitionProgressMessage(int page, int pages) {
    return QStringLiteral("文字認識中... %1/%2ページ").arg(page).arg(pages);
}

bool hasPdfSuffix(const QString& path) {
    return path.toLower().endsWith(QLatin1String(".pdf"));
}

QString notPdfMessage(const QString& path) {
    return QStringLiteral("エラー: PDFファイルではありません (") + path + QLatin1Char(')');
}

QString noTextMessage() {
    return QStringLiteral("このPDFからはテキストを抽出できませんでした。\n"
                          "\n"
                          "文字が図形化(アウトライン化)されているか、\n"
                          "スキャン画像のみのPDFの可能性があります。\n"
                          "この場合、PDF内に文字データが存在しないため\n"
                          "自動読み取りはできません。\n"
                          "\n"
                          "日付・金額・取引先を手入力してください。\n"
                          "入力後は通常どおりリネーム・保存できます。");
}

QString normalizeDocumentText(QString raw) {
    static const EcmaRegex ditto(patterns::dittoBetweenDigits);
    const QString folded = toNfkc(raw);
    raw = QString(); // a long document's text is held at most twice at once
    if (!folded.contains(QChar(u'〃')))
        return folded;
    return ditto.replaceAll(folded, [](const EcmaRegex::Match& m) {
        return m.captured(1).toString() + QLatin1Char(',') + m.captured(2).toString();
    });
}

QString joinPageTexts(QStringList pageTexts) {
    qsizetype length = 0;
    for (const QString& page : std::as_const(pageTexts))
        length += page.size() + 1;
    QString text;
    text.reserve(length);
    for (QString& page : pageTexts) {
        text += page;
        text += QLatin1Char('\n');
        page = QString(); // each page's text goes once it is in the whole
    }
    return text;
}

QString normalizedDocumentText(QStringList pageTexts) {
    qsizetype length = 0;
    for (const QString& page : std::as_const(pageTexts))
        length += page.size() + 1;
    QString text;
    text.reserve(length); // normalising rarely makes a text longer
    qsizetype releasedSinceTrim = 0;
    for (QString& page : pageTexts) {
        releasedSinceTrim += page.size();
        text += normalizeDocumentText(std::move(page));
        text += QLatin1Char('\n');
        if (releasedSinceTrim >= releasedUnitsBetweenTrims) {
            handBackFreedMemory();
            releasedSinceTrim = 0;
        }
    }
    return text;
}

QString pdfPageTexts(const QByteArray& pdfBytes, const std::function<bool()>& isCancelled) {
    return joinPageTexts(PdfTextReader::readPageTexts(pdfBytes, isCancelled));
}

void extractFields(const QString& text, const LearnedVendors& learned, DocumentReadResult& result) {
    // The extractors are pure and independent: on a long text the dates are
    // found on a second core while this thread finds the amounts and vendor.
    QList<Candidate> dates;
    std::exception_ptr datesFailure;
    std::thread datesThread;
    if (text.size() >= textLengthWorthASecondThread) {
        try {
            datesThread = std::thread([&] {
                try {
                    dates = dateCandidates(text);
                } catch (...) {
                    datesFailure = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: all on this one.
        }
    }
    const QList<Candidate> amounts = amountCandidates(text);
    const Candidate vendor = detectVendor(text, learned);
    if (datesThread.joinable())
        datesThread.join();
    else
        dates = dateCandidates(text);
    if (datesFailure)
        std::rethrow_exception(datesFailure);
    result.dates = candidateValues(dates);
    result.dateSources = candidateSourceNames(dates);
    result.amounts = candidateValues(amounts);
    result.amountSources = candidateSourceNames(amounts);
    result.vendor = vendor.value;
    result.vendorSource = vendor.value.isEmpty()
                              ? QString()
                              : QString::fromLatin1(candidateSourceName(vendor.source));
}

DocumentReadResult readDocument(const QString& path) {
    return readDocumentWith(path, {});
}

DocumentReadResult readDocumentWith(const QString& path, const DocumentReadOptions& options) {
    if (!hasPdfSuffix(path)) {
        DocumentReadResult result;
        result.status = DocumentReadStatus::NotPdf;
        result.message = notPdfMessage(path);
        return result;
    }
    try {
        const QByteArray bytes = readWholeFile(path);
        QStringList pageTexts = PdfTextReader::readPageTexts(bytes, options.isCancelled);
        QList<int> textless;
        if (options.recognizeScans)
            for (int page = 0; page < int(pageTexts.size()); ++page)
                if (isBlank(pageTexts[page]))
                    textless.append(page);
        if (!textless.isEmpty())
            return withRecognizedPages(bytes, std::move(pageTexts), textless, options);
        // Handed on, so each stage's text goes as soon as the next one exists.
        const QString text = normalizedDocumentText(std::move(pageTexts));
        if (isBlank(text))
            return withoutText();
        return extracted(text, options.learned);
    } catch (const DocumentReadCancelled&) {
        return cancelledRead();
    } catch (const DocumentReadError& error) {
        return failed(error.description());
    } catch (const std::bad_alloc&) {
        return failed(QStringLiteral("メモリが不足しています"));
    } catch (const std::exception& error) {
        return failed(QString::fromUtf8(error.what()));
    } catch (...) {
        return failed(QStringLiteral("不明なエラー"));
    }
}

} // namespace qm
