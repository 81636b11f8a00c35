/*
 * Tables of numbers check the preview panel's placement arithmetic: where it first appears, where
 * a stored position is shown, and what dragging or resizing makes of it. Each data function feeds
 * the slot of the same name, one run per row. The functions under test take a Placement (position,
 * size, initialized flag) and plain sizes or offsets and return new values, so no window is
 * created.
 */
#include "ui/main_page/preview_geometry.h"

#include <QTest>

using namespace qm::preview;

// Registers the optional size as a metatype, so that a test table can carry it as a column.
Q_DECLARE_METATYPE(std::optional<QSizeF>)

class PreviewGeometryTest final : public QObject {
    Q_OBJECT

private slots:
    void firstPlacement_data() {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<QPointF>("expected");
        // x is the window's width less 324, but not below 0: 1000 - 324 = 676, while 200 - 324
        // would be negative and gives 0.
        QTest::newRow("1000 wide") << QSizeF(1000, 720) << QPointF(676, 90);
        QTest::newRow("exactly panel and gap") << QSizeF(324, 720) << QPointF(0, 90);
        QTest::newRow("narrower") << QSizeF(200, 720) << QPointF(0, 90);
    }
    void firstPlacement() {
        QFETCH(QSizeF, window);
        QFETCH(QPointF, expected);
        const Placement placed = placedOnce({}, window);
        QVERIFY(placed.initialized);
        QCOMPARE(placed.position, expected);
        // Only once: a later window size changes nothing.
        QCOMPARE(placedOnce(placed, QSizeF(2000, 2000)).position, expected);
    }

    void displayedPosition_data() {
        QTest::addColumn<QPointF>("stored");
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<QPointF>("shown");
        QTest::newRow("inside") << QPointF(100, 100) << QSizeF(1000, 720) << QPointF(100, 100);
        // The shown corner stays at least 60 inside the right and bottom edges: 1000 - 60 = 940
        // and 720 - 60 = 660. The panel's own 300 x 400 does not count, so much of it may hang
        // outside.
        QTest::newRow("far right and down")
            << QPointF(5000, 5000) << QSizeF(1000, 720) << QPointF(940, 660);
        QTest::newRow("negative") << QPointF(-50, -10) << QSizeF(1000, 720) << QPointF(0, 0);
        // 40 - 60 is negative, so the lower bound of 0 wins.
        QTest::newRow("tiny window") << QPointF(30, 30) << QSizeF(40, 40) << QPointF(0, 0);
    }
    void displayedPosition() {
        QFETCH(QPointF, stored);
        QFETCH(QSizeF, window);
        QFETCH(QPointF, shown);
        // The full name is needed: inside the class, the slot of the same name hides the function.
        QCOMPARE(qm::preview::displayedPosition({stored, {300, 400}, true}, window), shown);
    }

    // Only the shown position is limited, the stored one is not: x goes 676, 1676, 1176, 876, and
    // moves on screen once it is below 940. Were the stored value limited too, the second drag
    // would already show 440.
    void overshootIsTakenBackFirst() {
        const QSizeF window(1000, 720);
        Placement p{{676, 90}, {300, 400}, true};
        p = movedBy(p, {1000, 0});
        QCOMPARE(qm::preview::displayedPosition(p, window).x(), 940.0);
        p = movedBy(p, {-500, 0}); // still beyond the limit
        QCOMPARE(qm::preview::displayedPosition(p, window).x(), 940.0);
        p = movedBy(p, {-300, 0});
        QCOMPARE(qm::preview::displayedPosition(p, window).x(), 876.0);
    }

    void bottomRight_data() {
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<std::optional<QSizeF>>("size");
        QTest::newRow("grow") << QPointF(100, 90) << QPointF(10, 20)
                              << std::optional(QSizeF(310, 420));
        QTest::newRow("smallest") << QPointF(100, 90) << QPointF(-900, -900)
                                  << std::optional(QSizeF(200, 260));
        // The panel ends 8 before the window's edges: 1000 - 100 - 8 = 892 and 720 - 90 - 8 = 622.
        QTest::newRow("largest") << QPointF(100, 90) << QPointF(2000, 2000)
                                 << std::optional(QSizeF(892, 622));
        // 1000 - 800 - 8 = 192 is less than the smallest width of 200, so there is no result;
        // below, 720 - 460 - 8 = 252 misses the smallest height of 260.
        QTest::newRow("no room for the width")
            << QPointF(800, 90) << QPointF(1, 1) << std::optional<QSizeF>();
        QTest::newRow("no room for the height")
            << QPointF(100, 460) << QPointF(1, 1) << std::optional<QSizeF>();
    }
    void bottomRight() {
        QFETCH(QPointF, position);
        QFETCH(QPointF, delta);
        QFETCH(std::optional<QSizeF>, size);
        const auto resized =
            resizedFromBottomRight({position, {300, 400}, true}, QSizeF(1000, 720), delta);
        QCOMPARE(resized.has_value(), size.has_value());
        if (resized) {
            QCOMPARE(resized->size, *size);
            QCOMPARE(resized->position, position);
        }
    }

    void bottomLeft_data() {
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<QPointF>("newPosition");
        QTest::addColumn<QSizeF>("newSize");
        QTest::newRow("grow left")
            << QPointF(500, 90) << QPointF(-50, 10) << QPointF(450, 90) << QSizeF(350, 410);
        QTest::newRow("height stops 8 short of the bottom")
            << QPointF(500, 90) << QPointF(0, 5000) << QPointF(500, 90) << QSizeF(300, 902);
        // The right edge stays at 100 + 300 = 400, so a left edge stopped at 0 gives a width of
        // 400, not 800.
        QTest::newRow("left edge stops at 0")
            << QPointF(100, 90) << QPointF(-500, 0) << QPointF(0, 90) << QSizeF(400, 400);
        // The right edge is at 800 and the width stops at 200, so the left edge stops at 600
        // instead of following the pointer to 1000.
        QTest::newRow("narrowest keeps the right edge")
            << QPointF(500, 90) << QPointF(500, 0) << QPointF(600, 90) << QSizeF(200, 400);
        QTest::newRow("stored y above the limit is kept")
            << QPointF(500, 700) << QPointF(-10, -500) << QPointF(490, 700) << QSizeF(310, 260);
    }
    void bottomLeft() {
        QFETCH(QPointF, position);
        QFETCH(QPointF, delta);
        QFETCH(QPointF, newPosition);
        QFETCH(QSizeF, newSize);
        const auto resized =
            resizedFromBottomLeft({position, {300, 400}, true}, QSizeF(1000, 1000), delta);
        QVERIFY(resized);
        QCOMPARE(resized->position, newPosition);
        QCOMPARE(resized->size, newSize);
    }
};

QTEST_APPLESS_MAIN(PreviewGeometryTest)
#include "preview_geometry_test.moc"
