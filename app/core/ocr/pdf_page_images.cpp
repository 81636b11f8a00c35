/*
 * Opens a PDF through poppler and draws single pages as 8-bit grey images. The constructor opens
 * the document once, and each render creates its own page and renderer from it. The resolution is
 * first lowered if the page would pass the pixel limit, then poppler's pixels are copied into an
 * image that owns its memory.
 */
#include "core/ocr/pdf_page_images.h"

#include "core/pdf/poppler_document.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qm {
namespace {

constexpr double pointsPerInch = 72.0;

// The resolution at or below the wanted one at which the page fits maxPixels.
double fittingResolution(const poppler::page& page, double dotsPerInch) {
    const poppler::rectf box = page.page_rect(poppler::media_box);
    const double inches = (box.width() / pointsPerInch) * (box.height() / pointsPerInch);
    if (inches <= 0)
        return dotsPerInch;
    // Pixels are square inches times resolution squared, so the limit is a square root: an A4 page
    // of about 96.6 square inches fits 60 million pixels up to about 788 dpi, and a request for
    // 300 stays 300.
    const double largest = std::sqrt(double(PdfPageImages::maxPixels) / inches);
    return std::min(dotsPerInch, largest);
}

} // namespace

PdfPageImages::PdfPageImages(const QByteArray& pdfBytes) : m_document(openPdfDocument(pdfBytes)) {}

PdfPageImages::~PdfPageImages() = default;

int PdfPageImages::pageCount() const {
    return m_document->pages();
}

QImage PdfPageImages::renderGrey(int pageIndex, double dotsPerInch) const {
    const std::unique_ptr<poppler::page> page(m_document->create_page(pageIndex));
    if (!page)
        return {};
    const double resolution = fittingResolution(*page, dotsPerInch);
    poppler::page_renderer renderer;
    renderer.set_image_format(poppler::image::format_gray8);
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    renderer.set_paper_color(0xffffffff);
    const poppler::image rendered = renderer.render_page(page.get(), resolution, resolution);
    if (!rendered.is_valid() || rendered.format() != poppler::image::format_gray8)
        return {};
    QImage image(rendered.width(), rendered.height(), QImage::Format_Grayscale8);
    if (image.isNull())
        return {};
    // The resolution really used is recorded, not the one asked for; 300 dpi gives 11811 dots per
    // metre.
    image.setDotsPerMeterX(int(std::lround(resolution / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(resolution / 0.0254)));
    // Row lengths in bytes can differ because of padding, so rows are copied one at a time.
    const int rowBytes = std::min<int>(image.bytesPerLine(), rendered.bytes_per_row());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y),
                    rendered.const_data() + qsizetype(y) * rendered.bytes_per_row(),
                    size_t(std::min(rowBytes, image.width())));
    return image;
}

} // namespace qm
