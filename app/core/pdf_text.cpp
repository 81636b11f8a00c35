/*
 * Reads the text layer of a PDF held in memory through QtPdf, page after page, and turns a failed
 * load into a DocumentReadError that carries a message for the user.
 */
#include "core/pdf_text.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>

namespace qm::PdfTextReader {
namespace {

QString openFailure(QPdfDocument::Error error) {
    switch (error) {
    case QPdfDocument::Error::IncorrectPassword:
        return QStringLiteral("PDFを開けません (パスワードで保護されています)");
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("PDFを開けません (対応していない暗号化方式です)");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("PDFを開けません (ファイルが壊れているか、PDFではありません)");
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("PDFを開けません (ファイルが見つかりません)");
    case QPdfDocument::Error::DataNotYetAvailable:
        return QStringLiteral("PDFを開けません (データを最後まで読めませんでした)");
    default:
        return QStringLiteral("PDFを開けません (原因不明のエラー)");
    }
}

} // namespace

QString pageTexts(const QByteArray& pdfBytes) {
    // QtPdf reads from this device for as long as the document is open, so the buffer is declared
    // first and destroyed last.
    QBuffer buffer;
    buffer.setData(pdfBytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // QtPdf refuses a document without pages with status Error but no error
    // code; such a document simply has no text.
    if (document.status() == QPdfDocument::Status::Error &&
        document.error() == QPdfDocument::Error::None)
        return {};
    // A QBuffer is not sequential, so load() has finished by now and a status other than Ready is
    // final.
    if (document.status() != QPdfDocument::Status::Ready)
        throw DocumentReadError(openFailure(document.error()));
    QString text;
    const int pages = document.pageCount();
    for (int page = 0; page < pages; ++page) {
        text += document.getAllText(page).text();
        // A page without text still adds its line feed, so the last word of one page never joins
        // the first of the next.
        text += QLatin1Char('\n');
    }
    document.close();
    return text;
}

} // namespace qm::PdfTextReader
