#pragma once

#include "core/ocr/recognized_word.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QStringList>
#include <functional>

namespace qm {

// How recognising the pages without text of a document went.
struct ScanRecognition {
    // Raw recognised text of each page recognised, in the order asked for; a
    // page where nothing was recognised has an empty entry.
    QStringList pageTexts;
    // The words of the pages recognised, `page` counting the pages asked for
    // (the first one asked for is 0); boxes in fractions of the upright page.
    RecognizedWords words;
    // The recogniser's mean confidence over the pages read (0 to 100).
    double meanConfidence = 0;
    // Pages in the document: for an image file, the images it holds (of which
    // at most maxRecognizedPages are read).
    int pageCount = 0;
    bool cancelled = false;
    // The deadline stopped the work before every page asked for was read:
    // pageTexts and words hold the pages read before it. Never set together
    // with cancelled.
    bool outOfTime = false;
};

struct ScanRecognitionCallbacks {
    // Before each page: (page number from 1, pages to recognise). Called on
    // the recognising thread.
    std::function<void(int page, int pages)> progress;
    // Polled between pages and while Tesseract works; true stops the work.
    std::function<bool()> isCancelled;
    // Once it has passed, the work stops the same way, but what was read is
    // the result: the page being read is dropped, the pages before it kept
    // (outOfTime). Never passes unless set.
    QDeadlineTimer deadline{QDeadlineTimer::Forever};
};

// Recognises the given pages (indices from 0, ascending) of a PDF held in
// memory: each page is rendered at 300 dpi in grey, prepared
// (page_image_preparation.h) and read by Tesseract (Japanese and English), in
// order. The caller limits the number of pages (maxRecognizedPages); the
// callbacks may end the work early (cancelled, outOfTime).
// Blocking: call it off the UI thread. Throws DocumentReadError when the
// document cannot be opened or the models cannot be loaded.
ScanRecognition recognizeScannedPages(const QByteArray& pdfBytes, const QList<int>& pageIndices,
                                      const ScanRecognitionCallbacks& callbacks = {});

// Recognises an image file held in memory (JPEG, PNG, TIFF, WebP, HEIC; the
// first maxRecognizedPages images of a multi-page TIFF), each prepared and
// read as above. Blocking. Throws DocumentReadError when the bytes are no
// image that can be decoded or the models cannot be loaded.
ScanRecognition recognizeImagePages(const QByteArray& imageBytes,
                                    const ScanRecognitionCallbacks& callbacks = {});

inline constexpr int maxRecognizedPages = 20;
inline constexpr double recognitionDotsPerInch = 300.0;

// What the module qm_ocr offers (see scan_recognition_module.h); the
// searchable PDF writer is in searchable_image_pdf.h.
struct OcrModuleEntries {
    ScanRecognition (*recognizeScannedPages)(const QByteArray& pdfBytes,
                                             const QList<int>& pageIndices,
                                             const ScanRecognitionCallbacks& callbacks);
    ScanRecognition (*recognizeImagePages)(const QByteArray& imageBytes,
                                           const ScanRecognitionCallbacks& callbacks);
    QByteArray (*searchablePdfFromImage)(const QByteArray& imageBytes,
                                         const RecognizedWords& words);
};

} // namespace qm
