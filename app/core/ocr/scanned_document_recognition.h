#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <functional>

namespace qm {

// How recognising the pages without text of a document went.
struct ScanRecognition {
    // Raw recognised text of each page recognised, in the order asked for; a
    // page where nothing was recognised has an empty entry.
    QStringList pageTexts;
    bool cancelled = false;
};

struct ScanRecognitionCallbacks {
    // Before each page: (page number from 1, pages to recognise). Called on
    // the recognising thread.
    std::function<void(int page, int pages)> progress;
    // Polled between pages and while Tesseract works; true stops the work.
    std::function<bool()> isCancelled;
};

// Recognises the given pages (indices from 0, ascending) of a PDF held in
// memory: each page is rendered at 300 dpi in grey, straightened, binarised
// and read by Tesseract (Japanese and English), in order. The caller limits
// the number of pages (maxRecognizedPages). Blocking: call it off the UI
// thread. Throws DocumentReadError when the document cannot be opened or the
// models cannot be loaded.
ScanRecognition recognizeScannedPages(const QByteArray& pdfBytes, const QList<int>& pageIndices,
                                      const ScanRecognitionCallbacks& callbacks = {});

// The entry point the module qm_ocr exports (as qmScanRecognizer, see
// scan_recognition_module.h).
using RecognizeScannedPages = ScanRecognition (*)(const QByteArray& pdfBytes,
                                                  const QList<int>& pageIndices,
                                                  const ScanRecognitionCallbacks& callbacks);

inline constexpr int maxRecognizedPages = 20;
inline constexpr double recognitionDotsPerInch = 300.0;

} // namespace qm
