#include "core/ocr/page_image_preparation.h"
#include "support/scanned_receipt.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace qm {
namespace {

// Dark bars like lines of text on a light page, each a row of short words
// `wordHeight` pixels high.
QImage linesOfText(int width, int height, int wordHeight = 20) {
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(230);
    QPainter painter(&image);
    for (int y = 80; y + wordHeight < height - 80; y += wordHeight * 3)
        for (int x = 100; x + 90 < width - 100; x += 120)
            painter.fillRect(x, y, 90, wordHeight, QColor(40, 40, 40));
    return image;
}

// Small glyph-like blobs (width `size`, height `size`) in lines on a page.
QImage glyphs(int width, int height, int size) {
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(240);
    QPainter painter(&image);
    for (int y = size; y + size < height - size; y += size * 2)
        for (int x = size; x + size < width - size; x += size * 3 / 2)
            painter.fillRect(x, y, size * 3 / 4, size, QColor(20, 20, 20));
    return image;
}

// The page, turned and seen from below, on a dark desk; `corners` receives
// where its corners landed (top left, top right, bottom right, bottom left).
QImage onDesk(const QImage& page, double degrees, QPolygonF* corners) {
    QImage photo(int(page.width() * 1.7), int(page.height() * 1.4), QImage::Format_Grayscale8);
    photo.fill(50);
    *corners = testing::drawSheetSeenAtAnAngle(photo, page, degrees, 0.05);
    return photo;
}

TEST(EstimateSkew, FindsTheLeanOfTextLinesUpToFifteenDegrees) {
    const QImage page = linesOfText(1200, 1600);
    for (const double degrees : {-12.0, -4.5, -0.7, 0.0, 0.5, 3.0, 11.5}) {
        SCOPED_TRACE(degrees);
        // rotatedGrey turns counter-clockwise, so lines then rise to the right.
        const QImage leaning = rotatedGrey(page, degrees);
        EXPECT_NEAR(estimateSkewDegrees(leaning), degrees, 0.2);
    }
}

TEST(EstimateSkew, IsZeroForABlankPage) {
    QImage blank(800, 1000, QImage::Format_Grayscale8);
    blank.fill(255);
    EXPECT_EQ(estimateSkewDegrees(blank), 0.0);
    const PreparedPage prepared = prepareForRecognition(blank);
    EXPECT_EQ(prepared.image.size(), blank.size());
    EXPECT_TRUE(prepared.toSource.isIdentity());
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

TEST(FindPaperCorners, FindsATurnedSheetSeenAtAnAngle) {
    const QImage page = linesOfText(700, 1000);
    for (const double degrees : {-9.0, 0.0, 6.0}) {
        SCOPED_TRACE(degrees);
        QPolygonF drawn;
        const QImage photo = onDesk(page, degrees, &drawn);
        const std::optional<QPolygonF> found = findPaperCorners(photo);
        ASSERT_TRUE(found.has_value());
        for (int i = 0; i < 4; ++i)
            EXPECT_LT(QLineF(found->at(i), drawn.at(i)).length(), photo.width() * 0.02)
                << "corner " << i;
    }
}

TEST(FindPaperCorners, FindsNothingToCropOnAScanOrAnEmptyDesk) {
    EXPECT_FALSE(findPaperCorners(linesOfText(700, 1000)).has_value());
    QImage desk(800, 600, QImage::Format_Grayscale8);
    desk.fill(60);
    EXPECT_FALSE(findPaperCorners(desk).has_value());
}

TEST(EvenedLighting, MakesShadowedPaperWhiteAndKeepsTheInk) {
    QImage page = linesOfText(1000, 800);
    {
        // Light falling off from the left (paper 230) to the right (paper ~115).
        QPainter painter(&page);
        QLinearGradient shadow(0, 0, page.width(), 0);
        shadow.setColorAt(0, Qt::white);
        shadow.setColorAt(1, QColor(128, 128, 128));
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(page.rect(), shadow);
    }
    ASSERT_LT(page.pixelColor(950, 40).value(), 130);
    const QImage even = evenedLighting(page);
    EXPECT_GT(even.pixelColor(30, 40).value(), 235);
    EXPECT_GT(even.pixelColor(950, 40).value(), 235);
    const QImage blackAndWhite = binarized(even);
    EXPECT_EQ(blackAndWhite.pixelColor(110, 90).value(), 0);   // ink on the bright side
    EXPECT_EQ(blackAndWhite.pixelColor(710, 90).value(), 0);   // ink in the shadow
    EXPECT_EQ(blackAndWhite.pixelColor(950, 40).value(), 255); // shadowed paper
}

TEST(PrepareForRecognition, BringsGlyphsToTheHeightTheRecogniserReadsBest) {
    for (const int size : {10, 30, 90}) {
        SCOPED_TRACE(size);
        const QImage page = glyphs(size * 40, size * 50, size);
        const PreparedPage prepared = prepareForRecognition(page);
        const double height = medianGlyphHeight(prepared.image);
        EXPECT_NEAR(height, bestGlyphHeight, bestGlyphHeight * 0.25);
    }
}

TEST(PrepareForRecognition, FlattensAPhotoAndMapsItsPixelsBack) {
    // Text in the middle of a sheet with wide blank margins.
    QImage page(700, 1000, QImage::Format_Grayscale8);
    page.fill(240);
    QPainter(&page).drawImage(150, 200, glyphs(400, 600, 20));
    QPolygonF drawn;
    const QImage photo = onDesk(page, 7.0, &drawn);
    const PreparedPage prepared = prepareForRecognition(photo);
    ASSERT_FALSE(prepared.image.isNull());
    EXPECT_FALSE(prepared.turnedFromItsSide);
    // What is read lies on the sheet: the prepared page's corners map back
    // inside the sheet's corners in the photo.
    const QRectF flat(0, 0, prepared.image.width(), prepared.image.height());
    const QPolygonF read = prepared.toSource.map(
        QPolygonF({flat.topLeft(), flat.topRight(), flat.bottomRight(), flat.bottomLeft()}));
    // (A sliver of desk along the sheet's edge may come along: 5 % leeway.)
    const QPointF centre = drawn.boundingRect().center();
    const QPolygonF sheet = QTransform()
                                .translate(centre.x(), centre.y())
                                .scale(1.05, 1.05)
                                .translate(-centre.x(), -centre.y())
                                .map(drawn);
    for (const QPointF& corner : read)
        EXPECT_TRUE(sheet.containsPoint(corner, Qt::OddEvenFill))
            << corner.x() << ", " << corner.y();
    const auto area = [](const QPolygonF& quad) {
        double twice = 0;
        for (int i = 0; i < 4; ++i)
            twice += quad[i].x() * quad[(i + 1) % 4].y() - quad[(i + 1) % 4].x() * quad[i].y();
        return std::abs(twice) / 2;
    };
    EXPECT_GT(area(read), 0.3 * area(drawn));
    // Level lines: the ink sits in rows, as on the page itself.
    EXPECT_NEAR(estimateSkewDegrees(prepared.image), 0.0, 0.3);
}

TEST(PrepareForRecognition, ReadsOnlyTheSlipOnAScannersBed) {
    // An A4 bed at 150 dpi with a small slip of text near its top left.
    QImage bed(1240, 1754, QImage::Format_Grayscale8);
    bed.fill(235);
    QPainter(&bed).drawImage(100, 120, glyphs(360, 600, 30));
    const PreparedPage prepared = prepareForRecognition(bed);
    const QRectF read = prepared.toSource.mapRect(QRectF(prepared.image.rect()));
    EXPECT_TRUE(read.contains(QRectF(130, 150, 240, 500)))
        << read.x() << " " << read.y() << " " << read.width() << " " << read.height();
    EXPECT_LT(read.width() * read.height(), 0.25 * bed.width() * bed.height());
}

TEST(PrepareForRecognition, TurnsAPageLyingOnItsSide) {
    const QImage page = linesOfText(900, 1200);
    const PreparedPage upright = prepareForRecognition(page);
    EXPECT_FALSE(upright.turnedFromItsSide);
    for (const int degrees : {90, 270}) {
        SCOPED_TRACE(degrees);
        const QImage onItsSide = page.transformed(QTransform().rotate(degrees));
        const PreparedPage prepared = prepareForRecognition(onItsSide);
        EXPECT_TRUE(prepared.turnedFromItsSide);
        // Upright or upside down: portrait again, the lines level.
        EXPECT_EQ(prepared.image.size(), upright.image.size());
        EXPECT_NEAR(estimateSkewDegrees(prepared.image), 0.0, 0.3);
    }
}

TEST(TurnedQuarter, KeepsTheMapToTheSource) {
    const QImage page = linesOfText(600, 800);
    const PreparedPage prepared = prepareForRecognition(page);
    const QPointF inPrepared(100, 50);
    const QPointF inSource = prepared.toSource.map(inPrepared);
    for (int turns = 1; turns < 4; ++turns) {
        SCOPED_TRACE(turns);
        const PreparedPage turned = turnedQuarter(prepared, turns);
        // Where the point went in the turned image, found by turning the
        // image of a single dot the same way.
        QImage dot(prepared.image.size(), QImage::Format_Grayscale8);
        dot.fill(255);
        dot.setPixelColor(inPrepared.toPoint(), Qt::black);
        QTransform turn;
        turn.rotate(90.0 * turns);
        const QImage turnedDot = dot.transformed(turn);
        QPoint found(-1, -1);
        for (int y = 0; y < turnedDot.height() && found.x() < 0; ++y)
            for (int x = 0; x < turnedDot.width(); ++x)
                if (turnedDot.pixelColor(x, y).value() < 128) {
                    found = QPoint(x, y);
                    break;
                }
        ASSERT_GE(found.x(), 0);
        EXPECT_LT(QLineF(turned.toSource.map(QPointF(found)), inSource).length(), 1.5);
    }
}

} // namespace
} // namespace qm
