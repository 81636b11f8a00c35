/*
 * Turns a document into numbered PNG files, one per page, and reports each through a callback.
 * renderPagePreviews chooses a path by document kind: PDF pages are rasterised one at a time,
 * image files are decoded together first and then scaled. Both paths write the file before they
 * call onPage, so the receiver can open it at once. A failure leaves as an exception from the page
 * where it happened, and the pages reported earlier stand.
 */
#include "core/preview/page_preview_rendering.h"

#include "core/base/errors.h"
#include "core/document/document_file.h"
#include "core/document/document_kind.h"
#include "core/ocr/image_pages.h"
#include "core/pdf/poppler_document.h"

#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace qm {
namespace {

constexpr double pointsPerInch = 72.0;
// A page smaller than a business card is not drawn finer than this.
constexpr double finestResolution = 300.0;

QString pageFile(const QString& folder, int page) {
    // The number is 1-based, so page 3 becomes page-3.png. Nothing in the name tells documents
    // apart: two documents drawn into one folder would overwrite each other's pages.
    return QDir(folder).filePath(QStringLiteral("page-%1.png").arg(page));
}

void writePng(const QImage& image, const QString& file) {
    QImageWriter writer(file, "png");
    // Light compression: the file lives for one preview, and drawing the next
    // page matters more than a smaller file.
    writer.setQuality(80);
    if (!writer.write(image))
        throw DocumentReadError(
            QStringLiteral("プレビューを書き込めません (%1)").arg(writer.errorString()));
}

QImage imageOf(const poppler::image& rendered) {
    // A null image tells the caller that the page failed. Other formats are refused because the
    // copy below relies on four bytes per pixel in the same channel layout on both sides.
    if (!rendered.is_valid() || rendered.format() != poppler::image::format_argb32)
        return {};
    QImage image(rendered.width(), rendered.height(), QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    // Row lengths may differ through padding, so each side is stepped by its own stride and only
    // the shorter length is copied.
    const qsizetype rowBytes = std::min<qsizetype>(image.bytesPerLine(), rendered.bytes_per_row());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y),
                    rendered.const_data() + qsizetype(y) * rendered.bytes_per_row(),
                    size_t(rowBytes));
    // The paper is opaque white; RGB32 is what the view draws fastest.
    return image.convertToFormat(QImage::Format_RGB32);
}

void renderPdfPages(const QByteArray& bytes, const QString& folder,
                    const std::function<void(const PagePreview&)>& onPage) {
    const std::unique_ptr<poppler::document> document = openPdfDocument(bytes);
    const int pages = document->pages();
    poppler::page_renderer renderer;
    renderer.set_image_format(poppler::image::format_argb32);
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    // The paper has to be opaque because imageOf drops the alpha channel at the end.
    renderer.set_paper_color(0xffffffff);
    // The limit only shortens the loop; onPage still receives the document's full page count.
    for (int index = 0; index < pages && index < maxPreviewPages; ++index) {
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        if (!page)
            throw DocumentReadError(QStringLiteral("%1ページ目を表示できません").arg(index + 1));
        const poppler::rectf box = page->page_rect(poppler::media_box);
        const double longest = std::max(box.width(), box.height());
        // Dots per inch that make the longer side fill the pixel bound: 720 points are 10 inches,
        // so the resolution is previewLongestSide / 10. A page without a size takes the finest
        // resolution instead of dividing by zero.
        const double resolution =
            longest > 0 ? std::min(finestResolution, previewLongestSide * pointsPerInch / longest)
                        : finestResolution;
        // The renderer turns the page by its own rotation.
        const QImage image = imageOf(renderer.render_page(page.get(), resolution, resolution));
        if (image.isNull())
            throw DocumentReadError(QStringLiteral("%1ページ目を表示できません").arg(index + 1));
        const QString file = pageFile(folder, index + 1);
        writePng(image, file);
        // Points are computed back from the drawn pixels, so they follow the page's rotation: at
        // 150 dpi, 1240 x 1754 pixels give 595.2 x 841.92 points.
        onPage({index + 1, pages, file, QSizeF(image.size()) * (pointsPerInch / resolution)});
    }
}

void renderImagePages(const QByteArray& bytes, const QString& folder,
                      const std::function<void(const PagePreview&)>& onPage) {
    int pages = 0;
    const QList<QImage> decoded = decodeImagePages(bytes, maxPreviewPages, &pages);
    for (qsizetype index = 0; index < decoded.size(); ++index) {
        const QImage& page = decoded[index];
        // The filed PDF gives the photo this size: the preview's points are
        // the filed document's.
        const QSizeF points = imagePageSize(page.size(), page.dotsPerMeterX() * 0.0254);
        // Only larger pages are scaled, never enlarged. The point size above comes from the
        // unscaled page and is unaffected.
        const QImage shown = std::max(page.width(), page.height()) > previewLongestSide
                                 ? page.scaled(previewLongestSide, previewLongestSide,
                                               Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                 : page;
        const QString file = pageFile(folder, int(index) + 1);
        writePng(shown, file);
        onPage({int(index) + 1, pages, file, points});
    }
}

} // namespace

void renderPagePreviews(const QString& path, const QString& folder,
                        const std::function<void(const PagePreview&)>& onPage) {
    const DocumentKind kind = documentKindOf(path);
    if (kind == DocumentKind::Unsupported)
        throw DocumentReadError(QStringLiteral("表示できる書類ではありません"));
    const QByteArray bytes = readDocumentFile(path);
    // Whatever is neither Unsupported nor Image is read as a PDF, so a new document kind needs its
    // own branch here.
    if (kind == DocumentKind::Image)
        renderImagePages(bytes, folder, onPage);
    else
        renderPdfPages(bytes, folder, onPage);
}

} // namespace qm
