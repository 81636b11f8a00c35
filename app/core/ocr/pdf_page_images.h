#pragma once

#include <QByteArray>
#include <QImage>
#include <memory>

namespace poppler {
class document;
}

namespace qm {

// Renders the pages of a PDF held in memory as greyscale images (poppler).
// One object per thread: poppler documents must not be shared between
// threads. The bytes must outlive the object.
class PdfPageImages {
public:
    // Throws DocumentReadError when the bytes are no PDF poppler can open.
    explicit PdfPageImages(const QByteArray& pdfBytes);
    ~PdfPageImages();
    PdfPageImages(const PdfPageImages&) = delete;
    PdfPageImages& operator=(const PdfPageImages&) = delete;

    int pageCount() const;

    // The page at the given resolution, Format_Grayscale8, with the page's
    // rotation applied. A page so large that the image would pass
    // maxPixels is rendered at the resolution that fits. Returns a null
    // image when the page cannot be rendered. Blocking.
    QImage renderGrey(int pageIndex, double dotsPerInch) const;

    static constexpr qint64 maxPixels = 60'000'000;

private:
    std::unique_ptr<poppler::document> m_document;
};

} // namespace qm
