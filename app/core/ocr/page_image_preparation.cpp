#include "core/ocr/page_image_preparation.h"

#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace qm {
namespace {

// The skew search works on a copy about this wide: enough for the row
// profile of receipt lines, cheap for 40 trial angles.
constexpr int skewSearchWidth = 1000;
constexpr double skewStepDegrees = 0.1;
constexpr double smallestCorrectedSkew = 0.1;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

struct InkPoint {
    int x;
    int y;
};

std::vector<InkPoint> inkPoints(const QImage& grey, int threshold) {
    std::vector<InkPoint> points;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            if (row[x] < threshold)
                points.push_back({x, y});
    }
    return points;
}

// Sum of squared row counts after shearing the ink so that lines leaning by
// the angle become horizontal; largest at the true lean.
double rowProfileSharpness(const std::vector<InkPoint>& ink, int width, int height,
                           double degrees) {
    const double slope = std::tan(radians(degrees));
    const int margin = int(std::ceil(std::abs(slope) * width)) + 1;
    std::vector<int> rows(size_t(height + 2 * margin), 0);
    for (const InkPoint& p : ink) {
        const int row = int(std::lround(p.y + slope * (p.x - width / 2.0))) + margin;
        if (row >= 0 && row < int(rows.size()))
            ++rows[size_t(row)];
    }
    double sharpness = 0;
    for (int count : rows)
        sharpness += double(count) * count;
    return sharpness;
}

} // namespace

int otsuThreshold(const QImage& grey) {
    std::array<qint64, 256> histogram{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++histogram[row[x]];
    }
    const qint64 total = qint64(grey.width()) * grey.height();
    if (total == 0)
        return 128;
    double sumAll = 0;
    for (int level = 0; level < 256; ++level)
        sumAll += double(level) * double(histogram[size_t(level)]);
    double sumBelow = 0;
    qint64 countBelow = 0;
    double bestSpread = -1;
    int best = 128;
    for (int level = 0; level < 256; ++level) {
        countBelow += histogram[size_t(level)];
        sumBelow += double(level) * double(histogram[size_t(level)]);
        const qint64 countAbove = total - countBelow;
        if (countBelow == 0 || countAbove == 0)
            continue;
        const double meanBelow = sumBelow / double(countBelow);
        const double meanAbove = (sumAll - sumBelow) / double(countAbove);
        const double spread = double(countBelow) * double(countAbove) * (meanBelow - meanAbove) *
                              (meanBelow - meanAbove);
        if (spread > bestSpread) {
            bestSpread = spread;
            best = level + 1; // darker than level + 1 means "at or below level"
        }
    }
    return best;
}

double estimateSkewDegrees(const QImage& grey, double maxDegrees) {
    if (grey.isNull())
        return 0;
    const QImage reduced = grey.width() > skewSearchWidth
                               ? grey.scaledToWidth(skewSearchWidth, Qt::SmoothTransformation)
                               : grey;
    const std::vector<InkPoint> ink = inkPoints(reduced, otsuThreshold(reduced));
    // Too little ink (a blank page) or too much (a photo) has no line profile.
    const qint64 area = qint64(reduced.width()) * reduced.height();
    if (ink.size() < 200 || qint64(ink.size()) > area / 2)
        return 0;
    double bestDegrees = 0;
    double bestSharpness =
        rowProfileSharpness(ink, reduced.width(), reduced.height(), 0.0) * 1.0001;
    const int steps = int(std::lround(maxDegrees / skewStepDegrees));
    for (int step = -steps; step <= steps; ++step) {
        const double degrees = step * skewStepDegrees;
        const double sharpness =
            rowProfileSharpness(ink, reduced.width(), reduced.height(), degrees);
        if (sharpness > bestSharpness) {
            bestSharpness = sharpness;
            bestDegrees = degrees;
        }
    }
    // A line that rises to the right by the angle has y = y0 - x tan(angle) in
    // image rows; the shear y + x tan(angle) puts it on one row.
    return bestDegrees;
}

QImage rotatedGrey(const QImage& grey, double degrees) {
    QImage out(grey.size(), QImage::Format_Grayscale8);
    if (out.isNull())
        return out;
    out.setDotsPerMeterX(grey.dotsPerMeterX());
    out.setDotsPerMeterY(grey.dotsPerMeterY());
    // Image y points down, so a counter-clockwise turn on the page is a
    // clockwise one in image coordinates; each output pixel samples the
    // source at the inverse turn.
    const double angle = radians(degrees);
    const double cosA = std::cos(angle);
    const double sinA = std::sin(angle);
    const double cx = (grey.width() - 1) / 2.0;
    const double cy = (grey.height() - 1) / 2.0;
    const int w = grey.width();
    const int h = grey.height();
    for (int y = 0; y < h; ++y) {
        uchar* outRow = out.scanLine(y);
        const double dy = y - cy;
        for (int x = 0; x < w; ++x) {
            const double dx = x - cx;
            const double sx = cx + dx * cosA - dy * sinA;
            const double sy = cy + dx * sinA + dy * cosA;
            const int x0 = int(std::floor(sx));
            const int y0 = int(std::floor(sy));
            if (x0 < 0 || y0 < 0 || x0 + 1 >= w || y0 + 1 >= h) {
                outRow[x] = 255;
                continue;
            }
            const double fx = sx - x0;
            const double fy = sy - y0;
            const uchar* r0 = grey.constScanLine(y0);
            const uchar* r1 = grey.constScanLine(y0 + 1);
            const double top = r0[x0] * (1 - fx) + r0[x0 + 1] * fx;
            const double bottom = r1[x0] * (1 - fx) + r1[x0 + 1] * fx;
            outRow[x] = uchar(std::lround(top * (1 - fy) + bottom * fy));
        }
    }
    return out;
}

QImage binarized(const QImage& grey, int threshold) {
    QImage out(grey.size(), QImage::Format_Grayscale8);
    if (out.isNull())
        return out;
    out.setDotsPerMeterX(grey.dotsPerMeterX());
    out.setDotsPerMeterY(grey.dotsPerMeterY());
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* in = grey.constScanLine(y);
        uchar* row = out.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            row[x] = in[x] < threshold ? 0 : 255;
    }
    return out;
}

QImage preparedForRecognition(const QImage& grey) {
    const double skew = estimateSkewDegrees(grey);
    const QImage straight =
        std::abs(skew) > smallestCorrectedSkew ? rotatedGrey(grey, -skew) : grey;
    return binarized(straight, otsuThreshold(straight));
}

} // namespace qm
