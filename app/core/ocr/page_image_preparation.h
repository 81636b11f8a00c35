#pragma once

#include <QImage>

namespace qm {

// Image steps that make a scanned page easier to recognise. All take and
// return Format_Grayscale8 images; pure, any thread.

// The global threshold that best splits the image's grey levels into ink and
// paper (Otsu's method). Pixels darker than the threshold are ink.
int otsuThreshold(const QImage& grey);

// The angle, in degrees within ±maxDegrees, by which the page's text lines
// lean: positive when they rise to the right. Found by shearing the ink of a
// reduced copy and keeping the angle whose row profile is sharpest; 0 when the
// page has too little ink to tell.
double estimateSkewDegrees(const QImage& grey, double maxDegrees = 2.0);

// The image turned by the angle (degrees, counter-clockwise positive) about its
// centre, same size, uncovered corners white, bilinear.
QImage rotatedGrey(const QImage& grey, double degrees);

// Pure black and white at the threshold (ink 0, paper 255).
QImage binarized(const QImage& grey, int threshold);

// The steps the recogniser uses: straighten a lean of more than 0.1°, then
// binarise with Otsu's threshold. On noisy, JPEG-compressed receipt scans this
// read more totals right than leaving the threshold to Tesseract (its Otsu or
// Sauvola) or blurring before the threshold.
QImage preparedForRecognition(const QImage& grey);

} // namespace qm
