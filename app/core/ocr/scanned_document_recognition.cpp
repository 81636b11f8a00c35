#include "core/ocr/scanned_document_recognition.h"

#include "core/ocr/page_image_preparation.h"
#include "core/ocr/pdf_page_images.h"
#include "core/ocr/text_recognizer.h"

#include <algorithm>

namespace qm {

ScanRecognition recognizeScannedPages(const QByteArray& pdfBytes,
                                      const ScanRecognitionCallbacks& callbacks) {
    const auto cancelled = [&] { return callbacks.isCancelled && callbacks.isCancelled(); };
    ScanRecognition result;
    const PdfPageImages pages(pdfBytes);
    result.pageCount = pages.pageCount();
    const int toRecognize = std::min(result.pageCount, maxRecognizedPages);
    if (toRecognize == 0)
        return result;
    if (callbacks.progress)
        callbacks.progress(1, toRecognize);
    TextRecognizer recognizer;
    for (int page = 0; page < toRecognize; ++page) {
        if (cancelled()) {
            result.cancelled = true;
            return result;
        }
        if (page > 0 && callbacks.progress)
            callbacks.progress(page + 1, toRecognize);
        const QImage grey = pages.renderGrey(page, recognitionDotsPerInch);
        result.text += recognizer.recognize(preparedForRecognition(grey), callbacks.isCancelled);
        result.text += QLatin1Char('\n');
        ++result.pagesRecognized;
    }
    result.cancelled = cancelled();
    return result;
}

} // namespace qm
