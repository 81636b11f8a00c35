/*
 * Decodes image bytes into pages in one of two formats, Grayscale8 or RGB888. HEIF data is
 * recognised by its header and decoded by libheif as a single page; everything else goes through
 * QImageReader, which may yield several. Both routes check the size before decoding and finish in
 * keptColourOrGrey, and decoding errors are thrown as DocumentReadError. The other functions work
 * out a grey copy, a page size in points and the orientation stored in a JPEG.
 */
#include "core/ocr/image_pages.h"

#include "core/base/errors.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <libheif/heif.h>

#include <algorithm>
#include <memory>

namespace qm {
namespace {

QImage keptColourOrGrey(QImage image) {
    if (image.isNull())
        return image;
    if (image.hasAlphaChannel()) {
        // Transparent parts of a screenshot or a cut-out are paper.
        QImage flat(image.size(), QImage::Format_RGB888);
        flat.fill(Qt::white);
        // A new QImage starts with a default resolution, so the original one has to be carried
        // over by hand.
        flat.setDotsPerMeterX(image.dotsPerMeterX());
        flat.setDotsPerMeterY(image.dotsPerMeterY());
        // The temporary painter ends with this statement, so flat is no longer being painted on
        // when it is assigned below.
        QPainter(&flat).drawImage(0, 0, image);
        image = flat;
    }
    // allGray looks at the pixels and not the format, so a colour scan that holds only greys
    // shrinks to one byte per pixel.
    return image.allGray() ? image.convertToFormat(QImage::Format_Grayscale8)
                           : image.convertToFormat(QImage::Format_RGB888);
}

void checkedSize(const QSize& size) {
    // Multiplied in 64 bits because an int product can overflow: 65536×65536 is 4294967296.
    if (size.isValid() && qint64(size.width()) * size.height() > largestImagePixels)
        throw DocumentReadError(
            QStringLiteral("画像が大きすぎます (%1×%2)").arg(size.width()).arg(size.height()));
}

// One deleter with an overload for each libheif type lets unique_ptr release them on every way
// out, including when refuse throws.
struct HeifFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
    void operator()(heif_image* i) const { heif_image_release(i); }
};

QImage decodedHeif(const QByteArray& bytes) {
    const auto refuse = [](const heif_error& error) {
        throw DocumentReadError(
            QStringLiteral("HEIC画像を読み込めません (%1)").arg(QString::fromUtf8(error.message)));
    };
    std::unique_ptr<heif_context, HeifFree> context(heif_context_alloc());
    // The context reads straight from bytes, which must stay alive and unchanged for as long as
    // the context is in use.
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), bytes.constData(),
                                                                  size_t(bytes.size()), nullptr);
    if (error.code != heif_error_Ok)
        refuse(error);
    heif_image_handle* rawHandle = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &rawHandle);
    if (error.code != heif_error_Ok)
        refuse(error);
    std::unique_ptr<heif_image_handle, HeifFree> handle(rawHandle);
    // The handle knows the dimensions already, so an oversized image is refused before memory for
    // its pixels is allocated.
    checkedSize(
        QSize(heif_image_handle_get_width(rawHandle), heif_image_handle_get_height(rawHandle)));
    heif_image* rawImage = nullptr;
    // The file's own rotation and mirroring are applied by the decoder.
    error = heif_decode_image(rawHandle, &rawImage, heif_colorspace_RGB,
                              heif_chroma_interleaved_RGB, nullptr);
    if (error.code != heif_error_Ok)
        refuse(error);
    std::unique_ptr<heif_image, HeifFree> image(rawImage);
    int stride = 0;
    const uint8_t* pixels =
        heif_image_get_plane_readonly(rawImage, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(rawImage, heif_channel_interleaved);
    const int height = heif_image_get_height(rawImage, heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0)
        throw DocumentReadError(QStringLiteral("HEIC画像を読み込めません"));
    // This QImage constructor only wraps libheif's buffer, which is released on return, so copy()
    // is needed to give the result its own pixels. The stride is passed because rows may be padded
    // beyond width × 3 bytes.
    return QImage(pixels, width, height, stride, QImage::Format_RGB888).copy();
}

} // namespace

bool isHeifImage(const QByteArray& bytes) {
    // An ISO media file starts with a four-byte box size, then "ftyp", then the four-byte major
    // brand, hence the minimum of 12 bytes.
    if (bytes.size() < 12 || bytes.mid(4, 4) != "ftyp")
        return false;
    static const QByteArrayList brands{"heic", "heix", "hevc", "hevx", "heim",
                                       "heis", "mif1", "msf1", "heif"};
    return brands.contains(bytes.mid(8, 4));
}

QList<QImage> decodeImagePages(const QByteArray& bytes, int maxPages, int* pageCount) {
    if (isHeifImage(bytes)) {
        if (pageCount)
            *pageCount = 1;
        return {keptColourOrGrey(decodedHeif(bytes))};
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Pages come out turned as the file's orientation asks. reader.size() still reports the
    // unturned size, which has the same pixel count.
    reader.setAutoTransform(true);
    if (!reader.canRead())
        throw DocumentReadError(QStringLiteral("画像として読み込めません"));
    // imageCount returns 0 when the format cannot tell, and such a file still holds one image to
    // read.
    const int count = std::max(1, reader.imageCount());
    // This is the file's total, not the number returned: ten images with maxPages 3 give three
    // pages and a count of 10.
    if (pageCount)
        *pageCount = count;
    QList<QImage> pages;
    for (int i = 0; i < count && i < maxPages; ++i) {
        // The reader already stands on the first image, so jumping before it is read would skip
        // it.
        if (i > 0 && !reader.jumpToNextImage())
            break;
        checkedSize(reader.size());
        QImage page = reader.read();
        if (page.isNull())
            throw DocumentReadError(
                QStringLiteral("画像を読み込めません (%1)").arg(reader.errorString()));
        pages.append(keptColourOrGrey(std::move(page)));
    }
    return pages;
}

QImage greyOf(const QImage& page) {
    return page.format() == QImage::Format_Grayscale8
               ? page
               : page.convertToFormat(QImage::Format_Grayscale8);
}

QSizeF imagePageSize(QSize pixels, double dotsPerInch) {
    constexpr double pointsPerInch = 72.0;
    constexpr double a4WidthPoints = 595.28;
    if (pixels.isEmpty())
        return {a4WidthPoints, a4WidthPoints};
    // The limits are 2 cm and 50 cm, about 56.7 and 1417.3 points. At 300 dpi, 2480×3508 pixels
    // give 595.2×841.9 points and are accepted; 3000×4000 at 72 dpi would be 4000 points high, so
    // it falls back to A4 width and becomes about 595.3×793.7.
    const double smallest = 2.0 / 2.54 * pointsPerInch;
    const double largest = 50.0 / 2.54 * pointsPerInch;
    if (dotsPerInch > 0) {
        const QSizeF trueSize(pixels.width() * pointsPerInch / dotsPerInch,
                              pixels.height() * pointsPerInch / dotsPerInch);
        if (std::min(trueSize.width(), trueSize.height()) >= smallest &&
            std::max(trueSize.width(), trueSize.height()) <= largest)
            return trueSize;
    }
    return {a4WidthPoints, a4WidthPoints * pixels.height() / pixels.width()};
}

// Asks for the orientation without decoding pixels. decodeImagePages has already applied it to its
// pages, so it must not be applied to them again.
QImageIOHandler::Transformations storedOrientation(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.format() == "jpeg" ? reader.transformation()
                                     : QImageIOHandler::TransformationNone;
}

} // namespace qm
