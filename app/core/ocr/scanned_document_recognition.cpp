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
                         const TextRecognizer::CancelCheck& mustStop) {
    return {recognizer.read(page.image, mustStop), page.toSource};
}

// Prepares and reads one page image. A page turned from its side, and a
// doubtful reading, are read upside down as well, and the better reading kept.
// A first reading that `mustStop` cut short is returned as it is (stopped); a
// second one cut short leaves the first, which is whole.
PageReading readPage(TextRecognizer& recognizer, const QImage& grey,
                     const TextRecognizer::CancelCheck& mustStop) {
    const PreparedPage prepared = prepareForRecognition(grey);
    PageReading best = readPrepared(recognizer, prepared, mustStop);
    if (best.reading.stopped)
        return best;
    const bool doubtful =
        best.reading.meanConfidence < doubtfulConfidence && best.reading.words.size() >= 3;
    if ((prepared.turnedFromItsSide || doubtful) && !mustStop()) {
        PageReading turned = readPrepared(recognizer, turnedQuarter(prepared, 2), mustStop);
        if (!turned.reading.stopped &&
            turned.reading.meanConfidence > best.reading.meanConfidence + 5.0)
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

    // The caller no longer waits, or the document's time is up.
    bool mustStop() const { return cancelled() || m_callbacks.deadline.hasExpired(); }

    // Reads page i (from 0) of those asked for into the result; false when
    // the work was stopped during the page, which is then left out.
    bool read(TextRecognizer& recognizer, int i, const QImage& grey, ScanRecognition& result) {
        if (i > 0 && m_callbacks.progress)
            m_callbacks.progress(i + 1, m_pages);
        const PageReading page = readPage(recognizer, grey, [this] { return mustStop(); });
        if (page.reading.stopped)
            return false;
        result.pageTexts.append(page.reading.text);
        if (!grey.isNull())
            addWords(page, i, grey.size(), result);
        m_confidenceSum += page.reading.meanConfidence;
        ++m_read;
        result.meanConfidence = m_confidenceSum / m_read;
        return true;
    }

    // How the work ended. A cancel wins over the deadline: the caller drops
    // a cancelled result, whatever was read.
    void finish(ScanRecognition& result) const {
        result.cancelled = cancelled();
        result.outOfTime = !result.cancelled && m_read < m_pages;
    }

private:
    const ScanRecognitionCallbacks& m_callbacks;
    int m_pages;
    double m_confidenceSum = 0;
    int m_read = 0;
};

// Reads the pages in order, each image made by `greyPage` only when its turn
// comes (one page image is held at a time), until all are read or the work
// is to stop.
void readPages(const ScanRecognitionCallbacks& callbacks, int pages,
               const std::function<QImage(int)>& greyPage, ScanRecognition& result) {
    PageLoop loop(callbacks, pages);
    // Loading the models takes a while, which a read that is over already
    // (its time used up by the text pages, or cancelled) is spared.
    if (!loop.mustStop()) {
        TextRecognizer recognizer;
        for (int i = 0; i < pages && !loop.mustStop(); ++i) {
            if (!loop.read(recognizer, i, greyPage(i), result))
                break;
        }
    }
    loop.finish(result);
}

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
    readPages(
        callbacks, pages,
        [&](int i) { return images.renderGrey(pageIndices[i], recognitionDotsPerInch); }, result);
    return result;
}

ScanRecognition recognizeImagePages(const QByteArray& imageBytes,
                                    const ScanRecognitionCallbacks& callbacks) {
    ScanRecognition result;
    QList<QImage> images = decodeImagePages(imageBytes, maxRecognizedPages, &result.pageCount);
    const int pages = int(images.size());
    if (callbacks.progress)
        callbacks.progress(1, pages);
    readPages(
        callbacks, pages,
        [&images](int i) {
            const QImage grey = greyOf(images[i]);
            images[i] = QImage(); // a photo's colour copy is no longer needed
            return grey;
        },
        result);
    return result;
}

} // namespace qm
