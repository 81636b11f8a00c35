#include "core/document/pdf_text.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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

// pdfium builds each page's text structures and frees them when the page is
// done. With glibc's default trimming, that freed memory at the top of the
// heap goes back to the system after every page and the next page faults it
// in again: about a quarter of the reading time of a 100-page document.
// Keeping up to 64 MiB of freed heap, and serving blocks below 32 MiB from the
// heap rather than fresh mappings, removes that churn. Process-wide, set once.
void keepFreedHeapForTheNextPage() {
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });
#endif
}

} // namespace

QString pageTexts(const QByteArray& pdfBytes) {
    keepFreedHeapForTheNextPage();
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
    if (document.status() != QPdfDocument::Status::Ready)
        throw DocumentReadError(openFailure(document.error()));
    QString text;
    const int pages = document.pageCount();
    for (int page = 0; page < pages; ++page) {
        text += document.getAllText(page).text();
        text += QLatin1Char('\n');
    }
    document.close();
    return text;
}

} // namespace qm::PdfTextReader
