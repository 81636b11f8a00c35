#include "core/ocr/scanned_document_recognition.h"

#include "core/ocr/image_pages.h"
#include "core/ocr/page_image_preparation.h"
#include "core/ocr/pdf_page_images.h"
#include "core/ocr/text_recognizer.h"

namespace qm {
namespace {

// Below this mean confidence a page may be upside down: it is read turned
// half round as well, and the better reading kept.
constexpr double doubtfulConfidence = 45.0;

struct PageReading {
    TextRecognizer::Reading reading;
    QTransform toSource;
};

PageReading readPrepared(TextRecognizer& recognizer, const PreparedPage& page,
                         const TextRecognizer::CancelCheck& isCancelled) {
    return {recognizer.read(page.image, isCancelled), page.toSource};
}

// Prepares and reads one page image. A page turned from its side, and a
// doubtful reading, are read upside down as well, and the better reading kept.
PageReading readPage(TextRecognizer& recognizer, const QImage& grey,
                     const TextRecognizer::CancelCheck& isCancelled) {
    const PreparedPage prepared = prepareForRecognition(grey);
    PageReading best = readPrepared(recognizer, prepared, isCancelled);
    const bool doubtful =
        best.reading.meanConfidence < doubtfulConfidence && best.reading.words.size() >= 3;
    if ((prepared.turnedFromItsSide || doubtful) && !(isCancelled && isCancelled())) {
        PageReading turned = readPrepared(recognizer, turnedQuarter(prepared, 2), isCancelled);
        if (turned.reading.meanConfidence > best.reading.meanConfidence + 5.0)
            best = std::move(turned);
    }
    return best;
}

// Moves a page's words into the result, their boxes as fractions of the page.
void addWords(const PageReading& page, int pageNumber, QSizeF sourceSize, ScanRecognition& result) {
    for (RecognizedWord word : page.reading.words) {
        const QRectF onSource = page.toSource.mapRect(word.box);
        word.page = pageNumber;
        word.box =
            QRectF(onSource.x() / sourceSize.width(), onSource.y() / sourceSize.height(),
                   onSource.width() / sourceSize.width(), onSource.height() / sourceSize.height())
                .intersected(QRectF(0, 0, 1, 1));
        result.words.append(std::move(word));
    }
}

class PageLoop {
public:
    PageLoop(const ScanRecognitionCallbacks& callbacks, int pages)
        : m_callbacks(callbacks), m_pages(pages) {}

    bool cancelled() const { return m_callbacks.isCancelled && m_callbacks.isCancelled(); }

    // Reads page i (from 0) of those asked for; false when cancelled before.
    bool read(TextRecognizer& recognizer, int i, const QImage& grey, ScanRecognition& result) {
        if (cancelled())
            return false;
        if (i > 0 && m_callbacks.progress)
            m_callbacks.progress(i + 1, m_pages);
        const PageReading page = readPage(recognizer, grey, m_callbacks.isCancelled);
        result.pageTexts.append(page.reading.text);
        if (!grey.isNull())
            addWords(page, i, grey.size(), result);
        m_confidenceSum += page.reading.meanConfidence;
        ++m_read;
        result.meanConfidence = m_confidenceSum / m_read;
        return true;
    }

private:
    const ScanRecognitionCallbacks& m_callbacks;
    int m_pages;
    double m_confidenceSum = 0;
    int m_read = 0;
};

} // namespace

ScanRecognition recognizeScannedPages(const QByteArray& pdfBytes, const QList<int>& pageIndices,
                                      const ScanRecognitionCallbacks& callbacks) {
    ScanRecognition result;
    if (pageIndices.isEmpty())
        return result;
    const int pages = int(pageIndices.size());
    if (callbacks.progress)
        callbacks.progress(1, pages);
    const PdfPageImages images(pdfBytes);
    result.pageCount = images.pageCount();
    TextRecognizer recognizer;
    PageLoop loop(callbacks, pages);
    for (int i = 0; i < pages; ++i) {
        const QImage grey = images.renderGrey(pageIndices[i], recognitionDotsPerInch);
        if (!loop.read(recognizer, i, grey, result)) {
            result.cancelled = true;
            return result;
        }
    }
    result.cancelled = loop.cancelled();
    return result;
}

ScanRecognition recognizeImagePages(const QByteArray& imageBytes,
                                    const ScanRecognitionCallbacks& callbacks) {
    ScanRecognition result;
    QList<QImage> images = decodeImagePages(imageBytes, maxRecognizedPages, &result.pageCount);
    const int pages = int(images.size());
    if (callbacks.progress)
        callbacks.progress(1, pages);
    TextRecognizer recognizer;
    PageLoop loop(callbacks, pages);
    for (int i = 0; i < pages; ++i) {
        const QImage grey = greyOf(images[i]);
        images[i] = QImage(); // a photo's colour copy is no longer needed
        if (!loop.read(recognizer, i, grey, result)) {
            result.cancelled = true;
            return result;
        }
    }
    result.cancelled = loop.cancelled();
    return result;
}

} // namespace qm
