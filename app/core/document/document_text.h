#pragma once

#include "core/document/candidate_evidence.h"
#include "core/extraction/learned_vendors.h"
#include "core/ocr/recognized_word.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>

class QTemporaryDir;

namespace qm {

// How reading a dropped or picked document ended.
enum class DocumentReadStatus {
    Ok,        // text found; candidates extracted
    NotPdf,    // neither a PDF nor an image by its name (document_kind.h); nothing was read
    NoText,    // a PDF without text (images only, outlines, or no pages), or an image
               // in which nothing was recognised
    Error,     // unreadable file, damaged PDF, password needed, ...
    Cancelled, // the caller stopped the read; nothing to show
};

struct DocumentReadResult {
    DocumentReadStatus status = DocumentReadStatus::Error;
    // What the page's text area shows for this outcome: the normalised text on
    // Ok (of a long one only its beginning, see textLength), otherwise the
    // exact user-facing message.
    QString message;
    QStringList dates;   // Ok only
    QStringList amounts; // Ok only
    QString vendor;      // Ok only, may be empty
    // Ok only: text was recognised from the images of pages without text;
    // message then starts with the notice lines.
    bool recognizedFromImage = false;
    // The rule behind each candidate, parallel to dates and amounts: "spec",
    // "extra", "learned-number" or "learned-name"; "" for an empty vendor.
    QStringList dateSources;
    QStringList amountSources;
    QString vendorSource;
    // Recognised documents (an image, or a PDF with pages without text): how
    // the recognition went, and the words it read with their places (for an
    // image's searchable PDF and for pointing at a value on the page). Words
    // of a PDF carry the page index in the document.
    struct Recognition {
        double seconds = 0;
        int pages = 0;
        double meanConfidence = 0;
    };
    std::optional<Recognition> recognition;
    RecognizedWords recognizedWords;
    // Ok only, when asked for (locateEvidence): where the candidates are
    // printed, for outlining them on the page.
    CandidateEvidence evidence;
    // Ok only, with the evidence: the words of the pages it was looked for
    // on, for picking a value from the page.
    PrintedWords printedWords;
    // Ok only, when the text was longer than the result may carry
    // (cutResultText): the whole text's length in UTF-16 units, message then
    // holding only its beginning; 0 when message is the whole text.
    qsizetype textLength = 0;
    // With textLength: the registration numbers of the whole text, as
    // registrationNumbers gives them (the first maxResultRegistrationNumbers),
    // which is what a filing learns from the text.
    QStringList registrationNumbers;
    // With textLength, when the reader was given a folder for it: the file
    // that holds the whole text (UTF-8).
    QString textFile;
    // The folder textFile is in, when the app made one for this read: it is
    // removed with the last copy of the result that keeps it.
    std::shared_ptr<QTemporaryDir> textFolder;

    bool isTextCut() const { return textLength > 0; }
};

// The most of a document's text a reading result hands on (in message), in
// UTF-16 units. A receipt's text is a few thousand units and a dense page's
// about four thousand, so 256 Ki units are sixty-odd pages: more than anyone
// reads through in the text area, which lays them out in a few frames, and at
// most 768 KiB of the result line (three bytes of UTF-8 a kanji) for the app
// to parse. The whole text of a 1,500-page statement, tens of megabytes, would
// cost seconds of a frozen window and most of a gigabyte to parse and show.
inline constexpr qsizetype maxResultTextUnits = 256 * 1024;

// How many of a long text's registration numbers a result keeps: a filing
// learns a number only from a document that prints a single one, so the
// first few say all there is to learn, however many the document prints.
inline constexpr qsizetype maxResultRegistrationNumbers = 16;

struct DocumentReadOptions {
    // Recognise the pages without text (image-only scans) from their images.
    bool recognizeScans = true;
    // Before each recognised page: (page number from 1, pages to recognise).
    // Called on the reading thread.
    std::function<void(int page, int pages)> recognitionProgress;
    // Polled before each page of text (possibly from several reading threads
    // at once) and during recognition; true ends the read with status
    // Cancelled.
    std::function<bool()> isCancelled;
    // When recognition has to be over, for the whole document. Once it has
    // passed, the page being recognised is given up and the pages recognised
    // before it are kept, with a line above the text saying how many: unlike
    // a cancel, the read ends with what it found. Never passes unless set.
    QDeadlineTimer recognitionDeadline{QDeadlineTimer::Forever};
    // What the user taught by filing, for the vendor; nothing by default.
    LearnedVendors learned;
};

// "エラー: PDFファイルではありません (<path as received>)"
QString notPdfMessage(const QString& path);

// The nine-line message for a PDF without text.
QString noTextMessage();

// The message for an image in which nothing could be recognised.
QString imageNoTextMessage();

// "※画像から文字認識したテキストです。内容を確認してください。", the first line
// above recognised text.
QString recognizedTextNotice();

// The line that follows it when a document has more image-only pages than
// are recognised.
QString recognitionLimitNotice(int pageCount, int recognizedPages);

// The line in its place when recognition ran out of time (the options'
// recognitionDeadline) after `recognizedPages` of the `pageCount` image-only
// pages; with none recognised it is the only notice line.
QString recognitionOutOfTimeNotice(int pageCount, int recognizedPages);

// "文字認識中... 1/3ページ"
QString recognitionProgressMessage(int page, int pages);

// "※長い書類のため、最初の部分だけを表示しています(全体で 1,234,567 文字)。": the
// line below the beginning of a text too long to show whole. The length is
// counted in UTF-16 units, which are characters for all but rare kanji and
// emoji.
QString longTextNotice(qsizetype textLength);

// The beginning of `text` within `units` UTF-16 units: up to and with the
// last line feed among them, or the first `units` when the first line alone is
// longer (one fewer rather than half of a surrogate pair). The whole text when
// it fits. Pure.
QStringView textBeginning(QStringView text, qsizetype units);

// Leaves at most `units` of an Ok result's text in its message
// (textBeginning), and notes what filing needs of the whole text first
// (textLength, registrationNumbers). A result cut before keeps what it noted;
// any other result whose text fits is left as it is. Returns whether the
// message was shortened. Pure.
bool cutResultText(DocumentReadResult& result, qsizetype units);

// What the text area shows for `result`: its message, and when that is the
// beginning of a longer text, longTextNotice on a line of its own below it.
QString shownText(const DocumentReadResult& result);

// NFKC, then every digit-〃-digit becomes digit-comma-digit (left to right,
// non-overlapping). Pass a temporary (or move) for long texts: the raw text is
// released as soon as it has been folded.
QString normalizeDocumentText(QString raw);

// The document text before normalisation: the page texts in order, each
// followed by one line feed (a page without text gives just the line feed).
// Pass a temporary (or move): each page is released once it is copied.
QString joinPageTexts(QStringList pageTexts);

// joinPageTexts of the PDF's page texts. Throws DocumentReadError with a
// description on failure (damaged, password, a page that cannot be loaded),
// and DocumentReadCancelled once `isCancelled` answers true before a page.
QString pdfPageTexts(const QByteArray& pdfBytes, const std::function<bool()>& isCancelled = {});

// The whole reading pipeline: name check, read the file into memory, PDF page
// texts, normalisation, the three extractors. Pages without text are
// recognised from their images (unless the options turn that off; at most
// maxRecognizedPages of them, and only until the recognitionDeadline), and
// the recognised text is cleaned of typical misreadings before extraction.
// An image document (a photo or a scan) is recognised whole (its first
// maxRecognizedPages images, within the same time); with recognition turned
// off it has no text.
// Blocking: call it off the UI thread. Never throws.
DocumentReadResult readDocumentWith(const QString& path, const DocumentReadOptions& options);

// Receives a document's normalised text in order, a page at a time (each
// page followed by its line feed), while the document is read.
class DocumentTextSink {
public:
    virtual ~DocumentTextSink() = default;
    virtual void append(QStringView text) = 0;
};

// readDocumentWith for documents too long to hold: the text goes to `sink`
// as it is read and is never held whole. On Ok, `message` holds only what
// goes above the sink's text (the notice lines of recognised text, or "");
// on any other status it is the whole message and what the sink received is
// to be dropped. Called on the reading threads, one call at a time.
// Blocking; never throws.
DocumentReadResult readDocumentInto(const QString& path, const DocumentReadOptions& options,
                                    DocumentTextSink& sink);

// readDocumentWith the default options (scans recognised, no progress, no
// cancelling).
DocumentReadResult readDocument(const QString& path);

// The three extractors on a normalised text: fills the candidate fields of an
// Ok result (values and the rules behind them). Pure.
void extractFields(const QString& text, const LearnedVendors& learned, DocumentReadResult& result);

} // namespace qm
