#include "core/ocr/scanned_document_recognition.h"

#include "core/ocr/page_image_preparation.h"
#include "core/ocr/pdf_page_images.h"
#include "core/ocr/text_recognizer.h"

namespace qm {

ScanRecognition recognizeScannedPages(const QByteArray& pdfBytes, const QList<int>& pageIndices,
                                      const ScanRecognitionCallbacks& callbacks) {
    const auto cancelled = [&] { return callbacks.isCancelled && callbacks.isCancelled(); };
    ScanRecognition result;
    if (pageIndices.isEmpty())
        return result;
    const int pages = int(pageIndices.size());
    if (callbacks.progress)
        callbacks.progress(1, pages);
    const PdfPageImages images(pdfBytes);
    TextRecognizer recognizer;
    for (int i = 0; i < pages; ++i) {
        if (cancelled()) {
            result.cancelled = true;
            return result;
        }
        if (i > 0 && callbacks.progress)
            callbacks.progress(i + 1, pages);
        const QImage grey = images.renderGrey(pageIndices[i], recognitionDotsPerInch);
        result.pageTexts.append(
            recognizer.recognize(preparedForRecognition(grey), callbacks.isCancelled));
    }
    result.cancelled = cancelled();
    return result;
}

} // namespace qm
