#include "core/ocr/page_image_preparation.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace qm {
namespace {

// Dark bars like lines of text on a light page, each a row of short words.
QImage linesOfText(int width, int height) {
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(230);
    QPainter painter(&image);
    for (int y = 80; y + 20 < height - 80; y += 60)
        for (int x = 100; x + 90 < width - 100; x += 120)
            painter.fillRect(x, y, 90, 20, QColor(40, 40, 40));
    return image;
}

TEST(OtsuThreshold, SplitsInkFromPaper) {
    const QImage page = linesOfText(400, 300);
    const int threshold = otsuThreshold(page);
    EXPECT_GT(threshold, 40);
    EXPECT_LE(threshold, 230);
    const QImage bw = binarized(page, threshold);
    EXPECT_EQ(bw.pixelColor(0, 0).value(), 255);
    EXPECT_EQ(bw.pixelColor(110, 90).value(), 0);
}

TEST(EstimateSkew, FindsTheLeanOfTextLines) {
    const QImage page = linesOfText(1200, 1600);
    for (const double degrees : {-1.8, -0.7, 0.0, 0.5, 1.5}) {
        SCOPED_TRACE(degrees);
        // rotatedGrey turns counter-clockwise, so lines then rise to the right.
        const QImage leaning = rotatedGrey(page, degrees);
        EXPECT_NEAR(estimateSkewDegrees(leaning), degrees, 0.15);
        EXPECT_NEAR(estimateSkewDegrees(rotatedGrey(leaning, -degrees)), 0.0, 0.15);
    }
}

TEST(EstimateSkew, IsZeroForABlankPage) {
    QImage blank(800, 1000, QImage::Format_Grayscale8);
    blank.fill(255);
    EXPECT_EQ(estimateSkewDegrees(blank), 0.0);
    EXPECT_EQ(preparedForRecognition(blank).size(), blank.size());
}

TEST(RotatedGrey, TurnsCounterClockwiseAndFillsCornersWhite) {
    QImage image(201, 201, QImage::Format_Grayscale8);
    image.fill(0);
    const QImage turned = rotatedGrey(image, 10.0);
    EXPECT_EQ(turned.size(), image.size());
    EXPECT_EQ(turned.pixelColor(0, 0).value(), 255);
    EXPECT_EQ(turned.pixelColor(100, 100).value(), 0);
    // A dot right of the centre moves up when turned counter-clockwise.
    QImage dot(201, 201, QImage::Format_Grayscale8);
    dot.fill(255);
    QPainter(&dot).fillRect(180, 98, 5, 5, Qt::black);
    const QImage moved = rotatedGrey(dot, 10.0);
    EXPECT_LT(moved.pixelColor(181, 86).value(), 128);
    EXPECT_EQ(moved.pixelColor(181, 100).value(), 255);
}

} // namespace
} // namespace qm
