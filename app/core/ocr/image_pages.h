#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QList>
#include <QSizeF>

namespace qm {

// The pages of an image document (a phone photo or a scan saved as JPEG, PNG,
// TIFF, WebP or HEIC), told apart by their content, not their names. Pure,
// any thread.

// Whether the bytes are a HEIF/HEIC image (an ISO box file with an image brand).
bool isHeifImage(const QByteArray& bytes);

// The pages, upright (the camera's orientation tag applied), in the first
// maxPages, each as Format_Grayscale8 when the image has no colour and
// Format_RGB888 otherwise, with the image's resolution when it states one.
// pageCount, when given, receives the number of pages in the file. Throws
// DocumentReadError when the bytes are no image that can be decoded or an
// image is larger than largestImagePixels.
QList<QImage> decodeImagePages(const QByteArray& bytes, int maxPages, int* pageCount = nullptr);

// The same page in grey, for recognition.
QImage greyOf(const QImage& page);

// Photos of up to 100 megapixels; beyond that a file is more likely a trap
// than a receipt.
inline constexpr qint64 largestImagePixels = 100'000'000;

// The size in points of a page showing an upright image of `pixels` at
// `dotsPerInch` (0 when unknown): the true size when it is between 2 cm and
// 50 cm on every side, otherwise A4's width and the image's proportions. The
// filed PDF of a photo has pages of this size, and the preview maps its
// pixels to them.
QSizeF imagePageSize(QSize pixels, double dotsPerInch);

// How a JPEG's stored pixels are turned to be shown upright (from its
// orientation tag); TransformationNone for other images.
QImageIOHandler::Transformations storedOrientation(const QByteArray& bytes);

} // namespace qm
