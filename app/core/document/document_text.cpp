#include "core/document/document_text.h"

#include "core/base/text_trim.h"
#include "core/document/document_file.h"
#include "core/document/document_kind.h"
#include "core/document/pdf_text.h"
#include "core/document/unicode_normalization.h"
#include "core/extraction/extraction_patterns.h"
#include "core/extraction/field_extraction.h"
#include "core/extraction/field_scanner.h"
#include "core/ocr/recognized_text_cleanup.h"
#include "core/ocr/scan_recognition_module.h"
#include "core/regex/ecma_regex.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <optional>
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

void fillFields(const ExtractedFields& fields, DocumentReadResult& result) {
    result.dates = candidateValues(fields.dates);
    result.dateSources = candidateSourceNames(fields.dates);
    result.amounts = candidateValues(fields.amounts);
    result.amountSources = candidateSourceNames(fields.amounts);
    result.vendor = fields.vendor.value;
    result.vendorSource = fields.vendor.value.isEmpty()
                              ? QString()
                              : QString::fromLatin1(candidateSourceName(fields.vendor.source));
}

// Takes the page texts in order as they are read: each is normalised and
// goes to the extractors and the sink at once, so a long document is never
// held whole. From the first page without text on (when scans are to be
// recognised), the pages wait instead until the recognised text can take the
// textless pages' places.
class PageFlow final {
public:
    PageFlow(const DocumentReadOptions& options, DocumentTextSink& sink)
        : m_options(options), m_sink(sink), m_scanner(options.learned) {}

    void take(int pageIndex, QString raw) {
        if (m_waiting.isEmpty() && !(m_options.recognizeScans && isBlank(raw))) {
            pass(normalizeDocumentText(std::move(raw)));
            return;
        }
        if (isBlank(raw))
            m_textless.append(pageIndex);
        m_waiting.append(std::move(raw));
        m_firstWaiting = m_waiting.size() == 1 ? pageIndex : m_firstWaiting;
    }

    // After the last page: recognises the textless pages and passes on the
    // waiting ones; the result without its message (the notice lines that go
    // above the text, if any, on Ok).
    DocumentReadResult finish(const QByteArray& pdfBytes) {
        QString notice;
        if (!m_textless.isEmpty()) {
            const std::optional<QString> recognized = recognizeTextless(pdfBytes);
            if (!recognized)
                return cancelledRead();
            notice = *recognized;
        }
        return resultAfterWaiting(notice, withoutText());
    }

    // An image document: its recognised pages are the document's pages.
    DocumentReadResult finishImage(const QByteArray& imageBytes) {
        const std::optional<QString> notice = recognizeImage(imageBytes);
        if (!notice)
            return cancelledRead();
        DocumentReadResult noText;
        noText.status = DocumentReadStatus::NoText;
        noText.message = imageNoTextMessage();
        noText.recognition = m_recognition;
        return resultAfterWaiting(*notice, noText);
    }

private:
    // Passes the waiting pages on; then `noText` when no page had text, else
    // Ok with the fields, `notice` (the lines above the text) and what
    // recognition read.
    DocumentReadResult resultAfterWaiting(const QString& notice, DocumentReadResult noText) {
        for (QString& page : m_waiting)
            pass(normalizeDocumentText(std::move(page)));
        m_waiting.clear();
        if (!m_anyText)
            return noText;
        DocumentReadResult result;
        result.status = DocumentReadStatus::Ok;
        fillFields(m_scanner.finish(), result);
        result.message = notice;
        result.recognizedFromImage = m_recognizedFromImage;
        result.recognition = m_recognition;
        result.recognizedWords = std::move(m_words);
        return result;
    }

    void pass(QString page) {
        page += QLatin1Char('\n');
        m_anyText = m_anyText || !isBlank(page);
        m_scanner.append(page);
        m_sink.append(page);
    }

    // Pages without text are recognised from their images (the first
    // maxRecognizedPages of them, as many as there is time for) and their
    // cleaned text takes their place among the waiting pages. The notice lines
    // when anything was recognised or time ran out, "" otherwise, nothing when
    // the read was cancelled.
    std::optional<QString> recognizeTextless(const QByteArray& pdfBytes) {
        const QList<int> toRecognize = m_textless.mid(0, maxRecognizedPages);
        QElapsedTimer clock;
        clock.start();
        ScanRecognition scan = recognizeScannedPagesInModule(
            pdfBytes, toRecognize,
            {m_options.recognitionProgress, m_options.isCancelled, m_options.recognitionDeadline});
        if (scan.cancelled)
            return std::nullopt;
        keepRecognition(scan, clock.nsecsElapsed() / 1e9);
        for (RecognizedWord& word : m_words)
            word.page = toRecognize[word.page];
        bool anyRecognized = false;
        for (qsizetype i = 0; i < scan.pageTexts.size(); ++i) {
            // Normalised already: normalising the waiting page again leaves it as it is.
            QString cleaned = cleanRecognizedText(normalizeDocumentText(scan.pageTexts[i]));
            anyRecognized = anyRecognized || !isBlank(cleaned);
            m_waiting[toRecognize[i] - m_firstWaiting] = std::move(cleaned);
        }
        m_recognizedFromImage = anyRecognized;
        QString notice;
        if (anyRecognized)
            notice = recognizedTextNotice() + QLatin1Char('\n');
        // The pages left unread for lack of time are blank in the text: the
        // user is told even when the pages read gave nothing.
        if (scan.outOfTime)
            notice +=
                recognitionOutOfTimeNotice(int(m_textless.size()), int(scan.pageTexts.size())) +
                QLatin1Char('\n');
        else if (anyRecognized && toRecognize.size() < m_textless.size())
            notice += recognitionLimitNotice(int(m_textless.size()), int(toRecognize.size())) +
                      QLatin1Char('\n');
        return notice;
    }

    // Recognises an image file's pages into the waiting pages: the notice
    // lines, nothing when the read was cancelled.
    std::optional<QString> recognizeImage(const QByteArray& imageBytes) {
        if (!m_options.recognizeScans)
            return QString();
        QElapsedTimer clock;
        clock.start();
        ScanRecognition scan = recognizeImagePagesInModule(
            imageBytes,
            {m_options.recognitionProgress, m_options.isCancelled, m_options.recognitionDeadline});
        if (scan.cancelled)
            return std::nullopt;
        keepRecognition(scan, clock.nsecsElapsed() / 1e9);
        for (const QString& page : std::as_const(scan.pageTexts))
            m_waiting.append(cleanRecognizedText(normalizeDocumentText(page)));
        // An image's only text is what was recognised: with none, the result
        // is NoText and the notice goes unused.
        m_recognizedFromImage = true;
        QString notice = recognizedTextNotice() + QLatin1Char('\n');
        if (scan.outOfTime)
            notice += recognitionOutOfTimeNotice(scan.pageCount, int(scan.pageTexts.size())) +
                      QLatin1Char('\n');
        else if (scan.pageCount > scan.pageTexts.size())
            notice += recognitionLimitNotice(scan.pageCount, int(scan.pageTexts.size())) +
                      QLatin1Char('\n');
        return notice;
    }

    void keepRecognition(ScanRecognition& scan, double seconds) {
        m_recognition = DocumentReadResult::Recognition{seconds, int(scan.pageTexts.size()),
                                                        scan.meanConfidence};
        m_words = std::move(scan.words);
        // Each word as the text reads: "\1.650" is "¥1,650" on the page too.
        for (RecognizedWord& word : m_words)
            word.text = cleanRecognizedText(normalizeDocumentText(word.text));
    }

    const DocumentReadOptions& m_options;
    DocumentTextSink& m_sink;
    std::optional<DocumentReadResult::Recognition> m_recognition;
    RecognizedWords m_words;
    FieldScanner m_scanner;
    bool m_anyText = false;
    bool m_recognizedFromImage = false;
    QStringList m_waiting; // raw page texts from m_firstWaiting on
    int m_firstWaiting = 0;
    QList<int> m_textless;
};

// Collects the whole text, for callers that show it.
class WholeTextSink final : public DocumentTextSink {
public:
    void append(QStringView text) override { m_text += text; }
    QString take() { return std::move(m_text); }

private:
    QString m_text;
};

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

QString recognitionOutOfTimeNotice(int pageCount, int recognizedPages) {
    if (recognizedPages == 0)
        return QStringLiteral("※文字認識に時間がかかりすぎたため、画像のみの%1ページは"
                              "文字認識できませんでした。")
            .arg(pageCount);
    return QStringLiteral("※文字認識に時間がかかりすぎたため、画像のみの%1ページのうち"
                          "最初の%2ページだけ文字認識しました。")
        .arg(pageCount)
        .arg(recognizedPages);
}

QString recognitionProgressMessage(int page, int pages) {
    return QStringLiteral("文字認識中... %1/%2ページ").arg(page).arg(pages);
}

QString longTextNotice(qsizetype textLength) {
    return QStringLiteral("※長い書類のため、最初の部分だけを表示しています(全体で %1 文字)。")
        .arg(QLocale(QLocale::Japanese, QLocale::Japan).toString(qlonglong(textLength)));
}

QStringView textBeginning(QStringView text, qsizetype units) {
    if (text.size() <= units)
        return text;
    const qsizetype lastLineFeed = text.first(units).lastIndexOf(u'\n');
    if (lastLineFeed >= 0)
        return text.first(lastLineFeed + 1);
    const bool splitsAPair = units > 0 && text[units - 1].isHighSurrogate();
    return text.first(splitsAPair ? units - 1 : units);
}

bool cutResultText(DocumentReadResult& result, qsizetype units) {
    if (result.status != DocumentReadStatus::Ok || result.message.size() <= units)
        return false;
    if (!result.isTextCut()) {
        result.textLength = result.message.size();
        result.registrationNumbers =
            registrationNumbers(result.message).mid(0, maxResultRegistrationNumbers);
    }
    result.message.truncate(textBeginning(result.message, units).size());
    // The text given up goes now, not with the result.
    result.message.squeeze();
    return true;
}

QString shownText(const DocumentReadResult& result) {
    if (!result.isTextCut())
        return result.message;
    const bool endsWithLine = result.message.isEmpty() || result.message.endsWith(u'\n');
    return result.message + (endsWithLine ? QString() : QStringLiteral("\n")) +
           longTextNotice(result.textLength);
}

QString notPdfMessage(const QString& path) {
    return QStringLiteral("エラー: PDFファイルではありません (") + path + QLatin1Char(')');
}

QString imageNoTextMessage() {
    return QStringLiteral("この画像からは文字を読み取れませんでした。\n"
                          "\n"
                          "ピントが合っていない、暗い、文字が小さすぎる\n"
                          "などの可能性があります。\n"
                          "\n"
                          "日付・金額・取引先を手入力してください。\n"
                          "入力後は通常どおりリネーム・保存できます。");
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

QString pdfPageTexts(const QByteArray& pdfBytes, const std::function<bool()>& isCancelled) {
    return joinPageTexts(PdfTextReader::readPageTexts(pdfBytes, isCancelled));
}

void extractFields(const QString& text, const LearnedVendors& learned, DocumentReadResult& result) {
    FieldScanner scanner(learned);
    scanner.append(text);
    fillFields(scanner.finish(), result);
}

DocumentReadResult readDocument(const QString& path) {
    return readDocumentWith(path, {});
}

DocumentReadResult readDocumentInto(const QString& path, const DocumentReadOptions& options,
                                    DocumentTextSink& sink) {
    const DocumentKind kind = documentKindOf(path);
    if (kind == DocumentKind::Unsupported) {
        DocumentReadResult result;
        result.status = DocumentReadStatus::NotPdf;
        result.message = notPdfMessage(path);
        return result;
    }
    try {
        const QByteArray bytes = readWholeFile(path);
        PageFlow flow(options, sink);
        if (kind == DocumentKind::Image)
            return flow.finishImage(bytes);
        PdfTextReader::readPagesInOrder(
            bytes, options.isCancelled,
            [&flow](int pageIndex, QString text) { flow.take(pageIndex, std::move(text)); });
        return flow.finish(bytes);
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

DocumentReadResult readDocumentWith(const QString& path, const DocumentReadOptions& options) {
    WholeTextSink text;
    DocumentReadResult result = readDocumentInto(path, options, text);
    if (result.status == DocumentReadStatus::Ok)
        result.message = result.message.isEmpty() ? text.take() : result.message + text.take();
    return result;
}

} // namespace qm
