#include "core/ocr/page_image_preparation.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QLineF>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace qm {
namespace {

// A view of the image's pixels; the image must outlive it and stay unchanged.
cv::Mat viewOf(const QImage& grey) {
    return cv::Mat(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()),
                   size_t(grey.bytesPerLine()));
}

QImage imageOf(const cv::Mat& mat) {
    const QImage view(mat.data, mat.cols, mat.rows, int(mat.step), QImage::Format_Grayscale8);
    return view.copy();
}

cv::Mat reducedTo(const cv::Mat& image, double longSide, double* scale) {
    *scale = std::min(1.0, longSide / std::max(image.cols, image.rows));
    if (*scale >= 1.0)
        return image;
    cv::Mat reduced;
    cv::resize(image, reduced, {}, *scale, *scale, cv::INTER_AREA);
    return reduced;
}

QTransform transformOf(const cv::Matx33d& m) {
    return QTransform(m(0, 0), m(1, 0), m(2, 0), m(0, 1), m(1, 1), m(2, 1), m(0, 2), m(1, 2),
                      m(2, 2));
}

cv::Matx33d scaling(double factor) {
    return {factor, 0, 0, 0, factor, 0, 0, 0, 1};
}

// Turns `degrees` counter-clockwise about the centre of a width × height image
// and moves the result so that all of it lands inside the returned size.
cv::Matx33d turnFittingAll(double degrees, cv::Size size, cv::Size* fitted) {
    const cv::Point2f centre(float(size.width) / 2.0f, float(size.height) / 2.0f);
    const cv::Mat rotation = cv::getRotationMatrix2D(centre, degrees, 1.0);
    const cv::Rect2f box =
        cv::RotatedRect(centre, cv::Size2f(size), float(-degrees)).boundingRect2f();
    cv::Matx33d turn = cv::Matx33d::eye();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            turn(r, c) = rotation.at<double>(r, c);
    turn(0, 2) += box.width / 2.0 - centre.x;
    turn(1, 2) += box.height / 2.0 - centre.y;
    *fitted = cv::Size(int(std::ceil(box.width)), int(std::ceil(box.height)));
    return turn;
}

cv::Mat warpedWhite(const cv::Mat& source, const cv::Matx33d& map, cv::Size size) {
    cv::Mat out;
    cv::warpPerspective(source, out, map, size, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                        cv::Scalar(255));
    return out;
}

// Ink and paper of even light differ by more than this; Otsu's split of a
// blank page (or the blank back of a slip) only divides its noise, and
// would make every speck ink.
constexpr double leastInkContrast = 30.0;

// Paper 255 and ink 0 at Otsu's threshold; all paper when the two sides of
// the split are too alike to be ink and paper.
cv::Mat paperAndInk(const cv::Mat& grey) {
    cv::Mat split;
    cv::threshold(grey, split, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    const double ink = cv::mean(grey, split == 0)[0];
    const double paper = cv::mean(grey, split != 0)[0];
    if (paper - ink < leastInkContrast)
        split.setTo(255);
    return split;
}

// Ink as 255 on 0, the form the profile and blob measures count.
cv::Mat inkOf(const cv::Mat& grey) {
    cv::Mat ink;
    cv::bitwise_not(paperAndInk(grey), ink);
    return ink;
}

// The ink of glyph-sized blobs only (a short word of touching glyphs counts
// too): the edge of the desk, a shadow, a ruled line or a logo would
// otherwise decide which way the lines run.
cv::Mat glyphInkOf(const cv::Mat& grey) {
    const cv::Mat ink = inkOf(grey);
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8);
    cv::Mat glyphs = cv::Mat::zeros(ink.size(), CV_8UC1);
    for (int i = 1; i < count; ++i) {
        const cv::Rect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                           stats.at<int>(i, cv::CC_STAT_WIDTH),
                           stats.at<int>(i, cv::CC_STAT_HEIGHT));
        const int longer = std::max(box.width, box.height);
        if (longer >= 3 && longer <= std::min(ink.rows, ink.cols) / 6 &&
            box.width <= 6 * box.height && box.height <= 6 * box.width)
            glyphs(box).setTo(255, labels(box) == i);
    }
    return glyphs;
}

// How sharply the ink's rows separate into lines and gaps: the variance of
// the rows' share of ink. Shares, not sums, so that a tall page's columns
// (long sums) do not outweigh its rows when the two are compared.
double rowSharpness(const cv::Mat& ink) {
    cv::Mat rows;
    cv::reduce(ink, rows, 1, cv::REDUCE_AVG, CV_64F);
    cv::Scalar mean, deviation;
    cv::meanStdDev(rows, mean, deviation);
    return deviation[0] * deviation[0];
}

double sharpnessAt(const cv::Mat& ink, double degrees) {
    const cv::Point2f centre(float(ink.cols) / 2.0f, float(ink.rows) / 2.0f);
    cv::Mat turned;
    cv::warpAffine(ink, turned, cv::getRotationMatrix2D(centre, -degrees, 1.0), ink.size(),
                   cv::INTER_NEAREST, cv::BORDER_CONSTANT, cv::Scalar(0));
    return rowSharpness(turned);
}

// The lean of the text lines and how sharp their rows are at it.
struct Lean {
    double degrees = 0;
    double sharpness = 0;
};

Lean bestAngle(const cv::Mat& ink, double from, double to, double step) {
    Lean best{0.0, -1.0};
    for (double degrees = from; degrees <= to + step / 2; degrees += step) {
        const double sharpness = sharpnessAt(ink, degrees);
        if (sharpness > best.sharpness)
            best = {degrees, sharpness};
    }
    return best;
}

bool hasInk(const cv::Mat& ink) {
    return cv::countNonZero(ink) >= int(ink.total() / 500);
}

// Coarse, then fine around the best coarse angle.
Lean bestLean(const cv::Mat& ink, double maxDegrees) {
    const Lean coarse = bestAngle(ink, -maxDegrees, maxDegrees, 0.5);
    Lean fine = bestAngle(ink, coarse.degrees - 0.5, coarse.degrees + 0.5, 0.1);
    if (std::abs(fine.degrees) < 0.05)
        fine.degrees = 0.0;
    return fine;
}

// A quarter turn clockwise of a width × height image.
cv::Matx33d quarterTurn(cv::Size size) {
    return {0, -1, double(size.height), 1, 0, 0, 0, 0, 1};
}

// The lean within this many degrees is found; receipts photographed by hand
// lean less.
constexpr double largestLean = 15.0;

double sideLength(const QPolygonF& corners, int from, int to) {
    return QLineF(corners[from], corners[to]).length();
}

// Corners ordered top left, top right, bottom right, bottom left.
QPolygonF orderedCorners(const std::vector<cv::Point2f>& points) {
    const auto byKey = [&](auto key) {
        return *std::max_element(points.begin(), points.end(),
                                 [&](cv::Point2f a, cv::Point2f b) { return key(a) < key(b); });
    };
    const cv::Point2f topLeft = byKey([](cv::Point2f p) { return -(p.x + p.y); });
    const cv::Point2f bottomRight = byKey([](cv::Point2f p) { return p.x + p.y; });
    const cv::Point2f topRight = byKey([](cv::Point2f p) { return p.x - p.y; });
    const cv::Point2f bottomLeft = byKey([](cv::Point2f p) { return p.y - p.x; });
    return QPolygonF({QPointF(topLeft.x, topLeft.y), QPointF(topRight.x, topRight.y),
                      QPointF(bottomRight.x, bottomRight.y), QPointF(bottomLeft.x, bottomLeft.y)});
}

// The paper's size when seen flat: its longer opposite sides.
cv::Size flatSizeOf(const QPolygonF& corners) {
    const double width = std::max(sideLength(corners, 0, 1), sideLength(corners, 3, 2));
    const double height = std::max(sideLength(corners, 0, 3), sideLength(corners, 1, 2));
    return cv::Size(std::max(1, int(std::lround(width))), std::max(1, int(std::lround(height))));
}

cv::Matx33d flatteningOf(const QPolygonF& corners, cv::Size flat) {
    std::array<cv::Point2f, 4> from;
    for (int i = 0; i < 4; ++i)
        from[size_t(i)] = cv::Point2f(float(corners[i].x()), float(corners[i].y()));
    const float w = float(flat.width);
    const float h = float(flat.height);
    const std::array<cv::Point2f, 4> to{cv::Point2f(0, 0), cv::Point2f(w, 0), cv::Point2f(w, h),
                                        cv::Point2f(0, h)};
    return cv::Matx33d(cv::getPerspectiveTransform(from.data(), to.data()));
}

// The box around the ink of a probe (reduced by probeScale) in the page's
// own pixels, widened by `margin` on every side and kept inside `page`.
cv::Rect2d textRegionOf(const cv::Mat& probeInk, double probeScale, double margin, cv::Size page) {
    std::vector<cv::Point> points;
    cv::findNonZero(probeInk, points);
    const cv::Rect2d whole(0, 0, page.width, page.height);
    if (points.empty())
        return whole;
    const cv::Rect box = cv::boundingRect(points);
    const cv::Rect2d region(box.x / probeScale - margin, box.y / probeScale - margin,
                            box.width / probeScale + 2 * margin,
                            box.height / probeScale + 2 * margin);
    return region & whole;
}

// Receipts print a few hundred glyphs; fewer blobs than this are noise or a
// picture, and their heights say nothing about the text.
constexpr int fewestGlyphs = 12;

constexpr double largestPreparedPixels = 16e6;

} // namespace

std::optional<QPolygonF> findPaperCorners(const QImage& grey) {
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return std::nullopt;
    double scale = 1.0;
    cv::Mat small = reducedTo(viewOf(grey), 800.0, &scale);
    cv::Mat paper;
    cv::GaussianBlur(small, paper, cv::Size(5, 5), 0);
    cv::threshold(paper, paper, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    // Close the printed lines into the paper around them.
    cv::morphologyEx(paper, paper, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(15, 15)));
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(paper, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    if (contours.empty())
        return std::nullopt;
    const auto largest =
        std::max_element(contours.begin(), contours.end(), [](const auto& a, const auto& b) {
            return cv::contourArea(a) < cv::contourArea(b);
        });
    const double imageArea = double(small.cols) * small.rows;
    if (cv::contourArea(*largest) < 0.12 * imageArea)
        return std::nullopt;
    std::vector<cv::Point> hull;
    cv::convexHull(*largest, hull);
    std::vector<cv::Point> outline;
    cv::approxPolyDP(hull, outline, 0.02 * cv::arcLength(hull, true), true);
    std::vector<cv::Point2f> points;
    if (outline.size() == 4) {
        for (const cv::Point& p : outline)
            points.emplace_back(float(p.x), float(p.y));
    } else {
        // Torn or curled paper: the tightest turned rectangle around it.
        std::array<cv::Point2f, 4> box;
        cv::minAreaRect(hull).points(box.data());
        points.assign(box.begin(), box.end());
    }
    const cv::Rect bounds = cv::boundingRect(points);
    const int marginX = std::max(2, small.cols / 50);
    const int marginY = std::max(2, small.rows / 50);
    const int bordersTouched = int(bounds.x <= marginX) + int(bounds.y <= marginY) +
                               int(bounds.x + bounds.width >= small.cols - marginX) +
                               int(bounds.y + bounds.height >= small.rows - marginY);
    // Touching every border, the paper is the whole image (a scan); touching
    // two or three, the bright region is more likely paper and desk run
    // together (a light desk) than a sheet: a wrong crop would lose text, so
    // nothing is cropped.
    if (bordersTouched >= 2)
        return std::nullopt;
    QPolygonF corners = orderedCorners(points);
    for (QPointF& corner : corners)
        corner /= scale;
    return corners;
}

double estimateSkewDegrees(const QImage& grey, double maxDegrees) {
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return 0.0;
    double scale = 1.0;
    const cv::Mat ink = glyphInkOf(reducedTo(viewOf(grey), 900.0, &scale));
    return hasInk(ink) ? bestLean(ink, maxDegrees).degrees : 0.0;
}

QImage rotatedGrey(const QImage& grey, double degrees) {
    const cv::Mat source = viewOf(grey);
    const cv::Point2f centre(float(grey.width() - 1) / 2.0f, float(grey.height() - 1) / 2.0f);
    cv::Mat turned;
    cv::warpAffine(source, turned, cv::getRotationMatrix2D(centre, degrees, 1.0), source.size(),
                   cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
    return imageOf(turned);
}

QImage evenedLighting(const QImage& grey) {
    const cv::Mat source = viewOf(grey);
    // At a quarter of the size a dilation of 9 pixels covers strokes of up to
    // about 36 pixels: the ink disappears, the paper's brightness stays.
    double scale = 1.0;
    const cv::Mat small = reducedTo(source, std::max(source.cols, source.rows) / 4.0, &scale);
    cv::Mat background;
    cv::dilate(small, background, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(9, 9)));
    cv::medianBlur(background, background, 9);
    cv::resize(background, background, source.size(), 0, 0, cv::INTER_LINEAR);
    cv::Mat even;
    cv::divide(source, background, even, 255.0);
    return imageOf(even);
}

QImage binarized(const QImage& grey) {
    return imageOf(paperAndInk(viewOf(grey)));
}

double medianGlyphHeight(const QImage& blackAndWhite) {
    cv::Mat ink;
    cv::threshold(viewOf(blackAndWhite), ink, 127, 255, cv::THRESH_BINARY_INV);
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8);
    std::vector<int> heights;
    for (int i = 1; i < count; ++i) {
        const int width = stats.at<int>(i, cv::CC_STAT_WIDTH);
        const int height = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        // Characters and their parts, not dots, rules or pictures.
        if (height >= 6 && height <= ink.rows / 5 && width <= 3 * height && width >= 2)
            heights.push_back(height);
    }
    if (int(heights.size()) < fewestGlyphs)
        return 0.0;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return heights[heights.size() / 2];
}

PreparedPage prepareForRecognition(const QImage& grey) {
    PreparedPage page;
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return page;
    const cv::Mat source = viewOf(grey);

    // 1. Flatten the paper (or take the whole image).
    cv::Matx33d map = cv::Matx33d::eye();
    cv::Size size = source.size();
    if (const std::optional<QPolygonF> corners = findPaperCorners(grey)) {
        size = flatSizeOf(*corners);
        map = flatteningOf(*corners, size);
    }

    // 2. Level the text lines, measured on a reduced copy of the flat page;
    // lines that run down the page are turned a quarter first.
    const double probeScale = std::min(1.0, 1000.0 / std::max(size.width, size.height));
    const auto probeOf = [&](const cv::Matx33d& toPage, cv::Size pageSize) {
        return warpedWhite(source, scaling(probeScale) * toPage,
                           cv::Size(std::max(1, int(pageSize.width * probeScale)),
                                    std::max(1, int(pageSize.height * probeScale))));
    };
    cv::Mat probe = probeOf(map, size);
    // Lines are measured on evened light: a shadow is no line.
    const QImage evenProbe = evenedLighting(imageOf(probe));
    const cv::Mat probeInk = glyphInkOf(viewOf(evenProbe));
    double skew = 0.0;
    if (hasInk(probeInk)) {
        const Lean along = bestLean(probeInk, largestLean);
        cv::Mat across;
        cv::rotate(probeInk, across, cv::ROTATE_90_CLOCKWISE);
        const Lean turned = bestLean(across, largestLean);
        page.turnedFromItsSide = turned.sharpness > 1.5 * along.sharpness;
        skew = page.turnedFromItsSide ? turned.degrees : along.degrees;
        if (page.turnedFromItsSide) {
            map = quarterTurn(size) * map;
            size = cv::Size(size.height, size.width);
        }
    }
    if (skew != 0.0) {
        cv::Size turnedSize;
        map = turnFittingAll(-skew, size, &turnedSize) * map;
        size = turnedSize;
    }
    if (skew != 0.0 || page.turnedFromItsSide)
        probe = probeOf(map, size);

    // 3. Bring the glyphs to the height the recogniser reads best, and keep
    // only the text's region: the blank margins around it (a scanner's lid
    // around a slip, the rest of the paper) take reading time and give nothing.
    const QImage levelProbe = evenedLighting(imageOf(probe));
    const double glyphs = medianGlyphHeight(binarized(levelProbe)) / probeScale;
    double zoom = glyphs > 0 ? std::clamp(bestGlyphHeight / glyphs, 0.35, 3.0) : 1.0;
    if (zoom > 0.85 && zoom < 1.2)
        zoom = 1.0; // near enough: one resampling less
    cv::Rect2d content(0, 0, size.width, size.height);
    if (glyphs > 0) {
        // Only a region well inside the page is cut out (a slip on a
        // scanner's bed); a receipt whose text fills it is read whole, as the
        // recogniser reads text near a cut edge worse.
        const cv::Rect2d text =
            textRegionOf(glyphInkOf(viewOf(levelProbe)), probeScale, 2.0 * glyphs, size);
        if (text.area() < 0.6 * content.area())
            content = text;
    }
    // Nothing beyond 16 megapixels, whatever the photo: a receipt's text at
    // the best height fits well inside, and the recogniser's time and memory
    // grow with the pixels.
    const double pixels = content.width * content.height * zoom * zoom;
    if (pixels > largestPreparedPixels)
        zoom *= std::sqrt(largestPreparedPixels / pixels);
    const cv::Matx33d cut(1, 0, -content.x * zoom, 0, 1, -content.y * zoom, 0, 0, 1);
    map = cut * scaling(zoom) * map;
    size = cv::Size(std::max(1, int(std::lround(content.width * zoom))),
                    std::max(1, int(std::lround(content.height * zoom))));

    // 4. One resampling from the source, then lighting and black and white.
    cv::Mat flat;
    if (map == cv::Matx33d::eye()) {
        flat = source;
    } else if (zoom < 0.6) {
        // Shrinking a lot: average first, so thin strokes are not lost between samples.
        cv::Mat averaged;
        const double pre = std::min(1.0, zoom * 1.5);
        cv::resize(source, averaged, {}, pre, pre, cv::INTER_AREA);
        flat = warpedWhite(averaged, map * scaling(1.0 / pre), size);
    } else {
        flat = warpedWhite(source, map, size);
    }
    page.image = binarized(evenedLighting(imageOf(flat)));
    page.toSource = transformOf(map.inv());

    return page;
}

PreparedPage turnedQuarter(const PreparedPage& page, int quarterTurns) {
    const int turns = ((quarterTurns % 4) + 4) % 4;
    if (turns == 0 || page.image.isNull())
        return page;
    static constexpr cv::RotateFlags flags[] = {cv::ROTATE_90_CLOCKWISE, cv::ROTATE_180,
                                                cv::ROTATE_90_COUNTERCLOCKWISE};
    cv::Mat turned;
    cv::rotate(viewOf(page.image), turned, flags[turns - 1]);
    const double w = page.image.width();
    const double h = page.image.height();
    // Where a pixel of the turned image was in the unturned one.
    QTransform back;
    if (turns == 1)
        back = QTransform(0, -1, 1, 0, 0, h - 1); // (x, y) -> (y, h - 1 - x)
    else if (turns == 2)
        back = QTransform(-1, 0, 0, -1, w - 1, h - 1);
    else
        back = QTransform(0, 1, -1, 0, w - 1, 0); // (x, y) -> (w - 1 - y, x)
    PreparedPage result;
    result.image = imageOf(turned);
    result.toSource = back * page.toSource;
    result.turnedFromItsSide = page.turnedFromItsSide;
    return result;
}

} // namespace qm
