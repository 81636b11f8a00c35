#pragma once

#include <QImage>
#include <QPolygonF>
#include <QTransform>
#include <optional>

namespace qm {

// Image steps that turn a scanned page or a phone photo of a receipt into what
// the recogniser reads best: the paper found and its perspective undone, the
// text lines made level, the lighting evened out, the text brought to the
// height Tesseract reads best, then black and white. The steps are OpenCV's
// (imgproc); this file only chooses and orders them. All take
// Format_Grayscale8 images; pure, any thread.

// A page ready for recognition, and where its pixels came from.
struct PreparedPage {
    QImage image; // Format_Grayscale8, ink 0 and paper 255
    // Maps a point of `image` to the same point of the image that was
    // prepared (a projective map: perspective, turn and scale in one).
    QTransform toSource;
    // The text lines ran from top to bottom: the page lay on its side and
    // was turned a quarter clockwise, so it may now be upside down, which
    // only reading it tells.
    bool turnedFromItsSide = false;
};

// The four corners of the sheet of paper in a photo (top left, top right,
// bottom right, bottom left, in the image's pixels), found as the largest
// bright quadrilateral against a darker background. Nothing when no sheet
// stands out, or when it fills the image (a scan): then there is nothing to
// crop.
std::optional<QPolygonF> findPaperCorners(const QImage& grey);

// The angle, in degrees within ±maxDegrees, by which the page's text lines
// lean: positive when they rise to the right. The angle whose row profile of
// the ink is sharpest; 0 when the page has too little ink to tell.
double estimateSkewDegrees(const QImage& grey, double maxDegrees = 15.0);

// The image turned by the angle (degrees, counter-clockwise positive) about its
// centre, same size, uncovered corners white.
QImage rotatedGrey(const QImage& grey, double degrees);

// The page with its lighting evened out: the paper's own brightness (its
// shadows and light gradient), estimated by closing the text away at a low
// resolution, is divided out, so that the paper is white everywhere and the
// ink keeps its contrast to it.
QImage evenedLighting(const QImage& grey);

// Black and white (ink 0, paper 255) at Otsu's threshold; all white when
// the page holds no ink (the two sides of the split differ by too little to
// be ink and paper: the noise of a blank page).
QImage binarized(const QImage& grey);

// The median height in pixels of the character-sized ink blobs of a black and
// white page; 0 when there are too few to tell.
double medianGlyphHeight(const QImage& blackAndWhite);

// The text height the recogniser reads best, in pixels of glyph height.
inline constexpr double bestGlyphHeight = 30.0;

// All the steps above, in order: paper, perspective, a page on its side
// turned, lean, scale, lighting, black and white.
PreparedPage prepareForRecognition(const QImage& grey);

// The same page turned clockwise by quarterTurns × 90°, its map kept right.
PreparedPage turnedQuarter(const PreparedPage& page, int quarterTurns);

} // namespace qm
