#pragma once

#include "core/ocr/recognized_word.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

namespace tesseract {
class TessBaseAPI;
}

namespace qm {

// Tesseract with the Japanese and English models, loaded once per object:
// loading takes far longer than a receipt page, so one object reads all the
// pages of a document. Tesseract objects are not thread-safe: use one per
// thread, never share one.
class TextRecognizer {
public:
    using CancelCheck = std::function<bool()>;

    // Loads the models (blocking, about half a second). Throws
    // DocumentReadError when they cannot be loaded. The models are looked up in
    // a "tessdata" folder beside the program, then where TESSDATA_PREFIX
    // points, then in the library's own default place.
    TextRecognizer();
    ~TextRecognizer();
    TextRecognizer(const TextRecognizer&) = delete;
    TextRecognizer& operator=(const TextRecognizer&) = delete;

    // What one page image gave.
    struct Reading {
        QString text; // lines separated by line feeds; empty when nothing was read
        // Each word with its box in the image's pixels (page 0).
        RecognizedWords words;
        double meanConfidence = 0; // 0 to 100
        // The check stopped Tesseract before it had read the page; the
        // reading is then empty and stands for no page at all.
        bool stopped = false;
    };

    // Reads a greyscale page image. Blocking; `mustStop` is polled while
    // Tesseract works (at each word), and a page it stops gives an empty
    // reading marked stopped. A page finished before the check answers true
    // is read whole.
    Reading read(const QImage& grey, const CancelCheck& mustStop = {});

    static constexpr char languages[] = "jpn+eng";

private:
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
};

} // namespace qm
