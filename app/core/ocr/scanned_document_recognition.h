#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace qm {

// How recognising the pages of an image-only document went.
struct ScanRecognition {
    QString text;      // page texts, each followed by one line feed; raw
    int pageCount = 0; // pages in the document
    int pagesRecognized = 0;
    bool cancelled = false;
};

struct ScanRecognitionCallbacks {
    // Before each page: (page number from 1, pages to recognise). Called on
    // the recognising thread.
    std::function<void(int page, int pages)> progress;
    // Polled between pages and while Tesseract works; true stops the work.
    std::function<bool()> isCancelled;
};

// Recognises the pages of a PDF held in memory: each page is rendered at 300
// dpi in grey, straightened, binarised and read by Tesseract (Japanese and
// English), in page order, at most maxRecognizedPages of them. Blocking: call
// it off the UI thread. Throws DocumentReadError when the document cannot be
// opened or the models cannot be loaded.
ScanRecognition recognizeScannedPages(const QByteArray& pdfBytes,
                                      const ScanRecognitionCallbacks& callbacks = {});

// The entry point the module qm_ocr exports (as qmScanRecognizer, see
// scan_recognition_module.h).
using RecognizeScannedPages = ScanRecognition (*)(const QByteArray& pdfBytes,
                                                  const ScanRecognitionCallbacks& callbacks);

inline constexpr int maxRecognizedPages = 20;
inline constexpr double recognitionDotsPerInch = 300.0;

} // namespace qm
