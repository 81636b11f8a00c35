/*
 * Draws receipts as pictures: scannedReceipt sets lines of text on grey paper, turns it and adds
 * noise, and photographedReceipt lays such a picture on a desk in perspective and shades it. Sizes
 * on paper start in millimetres and go through pixels, so the layout keeps its proportions at
 * different resolutions. The scans state their resolution, and writeTextPageThenScan relies on it
 * to place one at its real size.
 */
#include "scanned_receipt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPolygonF>
#include <QRandomGenerator>
#include <QTransform>
#include <cmath>

namespace qm::testing {

// The amounts add up: 500 + 1,000 = 1,500, and with 150 tax 1,650. The empty strings are blank
// rows and take up height like the others.
const QStringList& appleStoreReceiptLines() {
    static const QStringList lines = {
        "Apple Store 銀座",
        "領収書",
        "2024年5月1日 12:34",
        "No.70962",
        "",
        "コーヒー\t¥500",
        "ノート A5\t¥1,000",
        "",
        "小計\t¥1,500",
        "消費税(10%)\t¥150",
        "合計\t¥1,650",
        "",
        "ありがとうございました",
    };
    return lines;
}
namespace {

constexpr double rollWidthMm = 80.0;

// Rounds to the nearest pixel: 80 mm at 200 dpi is 629.9, so 630.
int pixels(double mm, int dotsPerInch) {
    return int(std::lround(mm / 25.4 * dotsPerInch));
}

// Needs an image with one byte per pixel, as it walks the rows bytewise. The fixed seed gives the
// same noise on every run.
void addNoise(QImage& image) {
    QRandomGenerator random(20261216);
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // The shift lies between -15 and 15. Paper at 245 can reach 260, which would wrap
            // round to 4 without the clamp.
            const int shifted = row[x] + int(random.bounded(31)) - 15;
            row[x] = uchar(std::clamp(shifted, 0, 255));
        }
    }
}

} // namespace

QImage scannedReceipt(const QStringList& lines, int dotsPerInch, double degrees) {
    const int width = pixels(rollWidthMm, dotsPerInch);
    const int lineHeight = pixels(6.0, dotsPerInch);
    const int margin = pixels(5.0, dotsPerInch);
    QImage paper(width, margin * 2 + lineHeight * int(lines.size()), QImage::Format_Grayscale8);
    paper.fill(245);
    {
        // The block ends the painter before the paper is read for turning.
        QPainter painter(&paper);
        QFont font(QStringLiteral("Noto Sans CJK JP"));
        font.setPixelSize(pixels(3.5, dotsPerInch));
        painter.setFont(font);
        painter.setPen(QColor(30, 30, 30));
        for (int i = 0; i < lines.size(); ++i) {
            const QRect row(margin, margin + i * lineHeight, width - 2 * margin, lineHeight);
            // "label<TAB>amount" puts the amount at the right edge like a till does.
            const QStringList parts = lines[i].split(QLatin1Char('\t'));
            // Splitting an empty line still gives one empty part, so parts[0] exists. Parts after
            // a second tab are not drawn.
            painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, parts[0]);
            if (parts.size() > 1)
                painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, parts[1]);
        }
    }
    // QTransform turns clockwise for positive angles because y points down, hence the minus sign.
    // The result grows to hold the turned corners, so it is larger than the paper.
    QImage turned = paper.transformed(QTransform().rotate(-degrees), Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_RGB32);
    // The corners the turn uncovers are transparent; a scanner shows paper there.
    QImage scan(turned.size(), QImage::Format_RGB32);
    scan.fill(Qt::white);
    QPainter(&scan).drawImage(0, 0, turned);
    QImage grey = scan.convertToFormat(QImage::Format_Grayscale8);
    addNoise(grey);
    // The resolution is set here because scan was created afresh and does not carry it.
    grey.setDotsPerMeterX(int(std::lround(dotsPerInch / 0.0254)));
    grey.setDotsPerMeterY(int(std::lround(dotsPerInch / 0.0254)));
    return grey;
}

QPolygonF drawSheetSeenAtAnAngle(QImage& photo, const QImage& sheet, double degrees,
                                 double topInset) {
    const QSizeF paper = sheet.size();
    // The far (top) edge narrower than the near one, then the turn.
    const QPointF centre(photo.width() / 2.0, photo.height() / 2.0);
    // The inset applies at both ends: a sheet 630 pixels wide with 0.04 loses 25.2 on each side of
    // its top edge.
    const double inset = paper.width() * topInset;
    QPolygonF seen({QPointF(inset, 0), QPointF(paper.width() - inset, 0),
                    QPointF(paper.width(), paper.height()), QPointF(0, paper.height())});
    seen.translate(centre - QPointF(paper.width() / 2.0, paper.height() / 2.0));
    // The steps act on a point from last to first: the centre moves to the origin, the turn
    // follows, and the point moves back.
    seen = QTransform()
               .translate(centre.x(), centre.y())
               .rotate(-degrees)
               .translate(-centre.x(), -centre.y())
               .map(seen);
    QTransform onDesk;
    const QRectF flat(QPointF(0, 0), paper);
    // Both quadrilaterals must list their corners in the same order, or the sheet would be drawn
    // twisted or mirrored.
    QTransform::quadToQuad(
        QPolygonF({flat.topLeft(), flat.topRight(), flat.bottomRight(), flat.bottomLeft()}), seen,
        onDesk);
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(onDesk);
    painter.drawImage(QPointF(0, 0), sheet);
    return seen;
}

QImage photographedReceipt(const QImage& receipt, double degrees) {
    // The extra room keeps the desk visible around the sheet and leaves space for a modest turn;
    // 630 by 689 pixels become 1008 by 895.
    QImage photo(int(receipt.width() * 1.6), int(receipt.height() * 1.3), QImage::Format_RGB32);
    photo.fill(QColor(58, 52, 48));
    drawSheetSeenAtAnAngle(photo, receipt, degrees, 0.04);
    QPainter painter(&photo);
    QLinearGradient light(0, 0, photo.width(), photo.height());
    light.setColorAt(0, QColor(255, 255, 255));
    light.setColorAt(1, QColor(150, 145, 140));
    // Multiplying by white leaves a colour as it is, while the far corner keeps 150/255 of its
    // red, so paper at 245 drops to about 144.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillRect(photo.rect(), light);
    painter.end();
    photo.setDotsPerMeterX(2835); // 72 dpi, what phones write
    photo.setDotsPerMeterY(2835);
    return photo.convertToFormat(QImage::Format_RGB888);
}

QImage blankScan(int dotsPerInch) {
    // At 100 dpi this is 315 by 236 pixels.
    QImage image(pixels(rollWidthMm, dotsPerInch), pixels(60.0, dotsPerInch),
                 QImage::Format_Grayscale8);
    image.fill(250);
    image.setDotsPerMeterX(int(std::lround(dotsPerInch / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dotsPerInch / 0.0254)));
    return image;
}

bool writeTextPageThenScan(const QString& path, const QStringList& lines, const QImage& scan) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(12);
    painter.setFont(font);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(40, 60 + i * 20, lines[i]);
    if (!writer.newPage())
        return false;
    // Converts pixels to points through the stated resolution: 630 pixels at 200 dpi take up 226.8
    // points, which is 80 mm.
    const double dpi = scan.dotsPerMeterX() * 0.0254;
    painter.drawImage(QRectF(20, 20, scan.width() / dpi * 72.0, scan.height() / dpi * 72.0), scan);
    return painter.end();
}

} // namespace qm::testing
