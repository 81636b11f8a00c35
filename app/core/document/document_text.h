#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// How reading a dropped or picked document ended.
enum class DocumentReadStatus {
    Ok,     // text found; candidates extracted
    NotPdf, // the name does not end in ".pdf" (any case); nothing was read
    NoText, // a PDF without text (images only, outlines, or no pages)
    Error,  // unreadable file, damaged PDF, password needed, ...
};

struct DocumentReadResult {
    DocumentReadStatus status = DocumentReadStatus::Error;
    // What the page's text area shows for this outcome: the normalised text on
    // Ok, otherwise the exact user-facing message.
    QString message;
    QStringList dates;   // Ok only
    QStringList amounts; // Ok only
    QString vendor;      // Ok only, may be empty
};

// True when the lower-cased path ends in ".pdf".
bool hasPdfSuffix(const QString& path);

// "エラー: PDFファイルではありません (<path as received>)"
QString notPdfMessage(const QString& path);

// The nine-line message for a PDF without text.
QString noTextMessage();

// NFKC, then every digit-〃-digit becomes digit-comma-digit (left to right,
// non-overlapping).
QString normalizeDocumentText(const QString& raw);

// Page texts, each followed by one line feed, not yet normalised. Throws
// std::exception with a description on failure (damaged, password, ...).
QString pdfPageTexts(const QByteArray& pdfBytes);

// The whole reading pipeline: name check, read the file into memory, PDF page
// texts, normalisation, the three extractors. Blocking: call it off the UI
// thread. Never throws.
DocumentReadResult readDocument(const QString& path);

} // namespace qm
