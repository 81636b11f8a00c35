#pragma once

#include "core/ocr/recognized_word.h"

#include <QByteArray>
#include <QImageIOHandler>
#include <QSizeF>

namespace qm {

// Makes a PDF of an image document (JPEG, PNG, TIFF, WebP, HEIC), one page per
// image, each with the recognised words as an invisible text layer over it,
// so that the filed receipt looks like the photo and can be searched and
// copied from. Pure, any thread.
//  - A JPEG goes in as it is (its bytes are the page's image, not encoded
//    again); a camera's orientation tag is honoured by drawing the image
//    turned, not by turning its pixels.
//  - PNG, TIFF and WebP go in losslessly (their pixels, deflated).
//  - HEIC, which PDF cannot carry, goes in as a JPEG of high quality.
//  - The page has the image's true size where its resolution states one
//    that fits a sheet of paper, otherwise the width of A4.
// `words` boxes are fractions of the upright page (recognized_word.h); words
// of pages the file does not have are left out. Throws DocumentReadError when
// the image cannot be decoded.
QByteArray searchablePdfFromImage(const QByteArray& imageBytes, const RecognizedWords& words);

} // namespace qm
