#pragma once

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

    // The text of a greyscale page image, lines separated by line feeds; empty
    // when nothing was recognised. Blocking; the cancel check is polled while
    // Tesseract works, and a cancelled page returns an empty text.
    QString recognize(const QImage& grey, const CancelCheck& isCancelled = {});

    static constexpr char languages[] = "jpn+eng";

private:
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
};

} // namespace qm
