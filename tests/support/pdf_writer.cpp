/*
 * Makes test PDFs in three ways: painting on a QPdfWriter, joining hand-written objects in
 * pdfOfObjects, and running the qpdf tool on files that exist already. drawReceiptRows paints both
 * the receipt PDF and its scan, differing only in the scale it is given, and receiptRowBand
 * repeats its baseline formula, so a change to one must be made in the other. The painted files
 * are complete once the painter has ended, which is why the writers return the result of end().
 */
#include "pdf_writer.h"

#include "files.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

namespace qm::testing {
namespace {

// The size is in pixels rather than points, so it follows the painter's units and not the
// resolution of the device.
QFont japaneseFont(int pixelSize) {
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(pixelSize);
    return font;
}

// The lines as pixels only, so the page has no text layer.
void drawImagePage(QPainter& painter, const QStringList& lines, const PdfLayout& layout) {
    // The width is fixed, so longer lines are cut off at 500 pixels; the height grows with the
    // lines, three of them at a spacing of 14 giving 62.
    QImage picture(500, 20 + layout.lineSpacing * int(lines.size()), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter imagePainter(&picture);
    imagePainter.setFont(japaneseFont(layout.fontPixelSize));
    for (int i = 0; i < lines.size(); ++i) {
        imagePainter.drawText(10, 20 + i * layout.lineSpacing, lines[i]);
    }
    imagePainter.end();
    painter.drawImage(QPoint(30, 30), picture);
}

// Uses the font that writePdf has set on the painter. With the default layout the baselines are at
// 50, 64 and 78; lines beyond the bottom edge do not move to a new page.
void drawTextPage(QPainter& painter, const QStringList& lines, const PdfLayout& layout) {
    for (int line = 0; line < lines.size(); ++line) {
        painter.drawText(layout.firstLine.x(), layout.firstLine.y() + line * layout.lineSpacing,
                         lines[line]);
    }
}

// A PDF of the given objects (bodies without "N 0 obj"; an empty body leaves
// its number unused), object 1 the catalog; the cross-reference offsets are
// computed, not typed in.
QByteArray pdfOfObjects(const QList<QByteArray>& bodies) {
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        // The -1 marks a number without an object. The body keeps its place in the list, so the
        // numbers of the objects after it do not shift.
        offsets.append(bodies[i].isEmpty() ? -1 : pdf.size());
        if (!bodies[i].isEmpty())
            pdf += QByteArray::number(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(bodies.size() + 1) + "\n0000000000 65535 f \n";
    // An unused number still needs its 20-byte entry, marked free, or the entries after it would
    // be read for the wrong objects.
    for (qsizetype offset : offsets)
        pdf += offset < 0 ? QByteArray("0000000000 65535 f \n")
                          : QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(bodies.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// The receipt's rows at `unitsPerPoint` painter units to a point: the PDF and
// the scan put every row in the same place.
void drawReceiptRows(QPainter& painter, const ReceiptLayout& layout, double unitsPerPoint) {
    // At 10 units to a point a 9 point font becomes 90 units; in a 200 dpi scan it becomes 25
    // pixels.
    painter.setFont(japaneseFont(qRound(layout.fontSize * unitsPerPoint)));
    const QFontMetricsF metrics = painter.fontMetrics();
    for (int i = 0; i < layout.rows.size(); ++i) {
        // This is the baseline, not the top of the row: with the default margin, font size and
        // gap, row 0 is at 21 points and row 2 at 48.
        const double y = (layout.margin + layout.fontSize + i * layout.lineGap) * unitsPerPoint;
        const ReceiptRow& row = layout.rows[i];
        painter.drawText(QPointF(layout.margin * unitsPerPoint, y), row.left);
        if (!row.right.isEmpty()) {
            const double right = (layout.pageSize.width() - layout.margin) * unitsPerPoint;
            // The text is drawn from its left end, so its measured width is taken off the right
            // margin. The metrics must come from the font set above.
            painter.drawText(QPointF(right - metrics.horizontalAdvance(row.right), y), row.right);
        }
    }
}

} // namespace

bool writePdf(const QString& path, const QList<PdfPage>& pages, const PdfLayout& layout) {
    // QPdfWriter does not create folders, so without this the painter could not begin in a new
    // one.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(layout.pageSize));
    // At 72 dpi one painter unit is one point, so the layout's numbers are points on the page.
    writer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&writer)) {
        return false;
    }
    painter.setFont(japaneseFont(layout.fontPixelSize));
    for (int page = 0; page < pages.size(); ++page) {
        // Beginning to paint opens the first page, so only later ones need newPage. An empty list
        // therefore still gives one blank page.
        if (page > 0) {
            writer.newPage();
        }
        if (pages[page].asImage) {
            drawImagePage(painter, pages[page].lines, layout);
        } else {
            drawTextPage(painter, pages[page].lines, layout);
        }
        // The painter's state is not restored afterwards, so a font or pen that drawExtra changes
        // stays in force on the following pages.
        if (layout.drawExtra) {
            layout.drawExtra(painter, page);
        }
    }
    return painter.end();
}

bool writeSimpleReceiptPdf(const QString& path, const QStringList& lines) {
    PdfLayout receipt;
    receipt.pageSize = QPageSize::A6;
    receipt.fontPixelSize = 12;
    receipt.firstLine = {20, 30};
    receipt.lineSpacing = 20;
    return writePdf(path, {PdfPage{lines}}, receipt);
}

bool writeReceiptPdf(const QString& path, const ReceiptLayout& layout) {
    // Ten units to a point mean 720 dpi, where a baseline at 34.5 points is 345 whole units.
    const double unitsPerPoint = layout.wholePoints ? 1 : 10;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setResolution(int(72 * unitsPerPoint));
    writer.setPageSize(QPageSize(layout.pageSize, QPageSize::Point));
    // Without margins the painter's origin is the corner of the page, which keeps positions equal
    // to those in the scan and in receiptRowBand.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    drawReceiptRows(painter, layout, unitsPerPoint);
    return painter.end();
}

QImage receiptScan(const ReceiptLayout& layout, int dotsPerInch) {
    const double pixelsPerPoint = dotsPerInch / 72.0;
    // At 200 dpi a page of 226 by 400 points becomes 628 by 1111 pixels.
    QImage scan((layout.pageSize * pixelsPerPoint).toSize(), QImage::Format_Grayscale8);
    scan.fill(Qt::white);
    // QImage keeps its resolution in dots per metre: 200 dpi is stored as 7874. writeImagePdf
    // reads it back to size the page.
    const int dotsPerMetre = qRound(dotsPerInch / 0.0254);
    scan.setDotsPerMeterX(dotsPerMetre);
    scan.setDotsPerMeterY(dotsPerMetre);
    QPainter painter(&scan);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    drawReceiptRows(painter, layout, pixelsPerPoint);
    return scan;
}

QRectF receiptRowBand(const ReceiptLayout& layout, int row) {
    const double baseline = layout.margin + layout.fontSize + row * layout.lineGap;
    // The band reaches 1.25 font sizes above the baseline and 0.4 below it. Row 5 of the till
    // receipt has its baseline at 102, so its band runs from 89.5 to 106. With a gap of 16 and a
    // height of 16.5, neighbouring bands overlap by half a point.
    const double top = baseline - 1.25 * layout.fontSize;
    return QRectF(layout.margin, top, layout.pageSize.width() - 2 * layout.margin,
                  1.65 * layout.fontSize);
}

// The amounts agree with each other: 1,200 + 120 = 1,320 and 2,000 - 1,320 = 680. Keep the sums
// and the order of the rows when editing, since rows are addressed by index.
ReceiptLayout tillReceiptWithChange() {
    ReceiptLayout layout;
    layout.pageSize = QSizeF(226, 400);
    layout.fontSize = 10;
    layout.lineGap = 16;
    layout.rows = {{QStringLiteral("株式会社ミドリ商店")},
                   {QStringLiteral("TEL 03-1320-5678")},
                   {QStringLiteral("2024年5月1日 12:30")},
                   {QStringLiteral("おにぎり"), QStringLiteral("¥1,200")},
                   {QStringLiteral("消費税"), QStringLiteral("¥120")},
                   {QStringLiteral("合計"), QStringLiteral("¥1,320")},
                   {QStringLiteral("お預り"), QStringLiteral("¥2,000")},
                   {QStringLiteral("お釣り"), QStringLiteral("¥680")}};
    return layout;
}

// The parent folder must exist already. An empty list returns false, because the painter is never
// begun.
bool writeImagePdf(const QString& path, const QList<QImage>& pages) {
    QPdfWriter writer(path);
    writer.setResolution(72); // painter units are points
    QPainter painter;
    for (int i = 0; i < pages.size(); ++i) {
        const QImage& image = pages[i];
        // The horizontal resolution serves for both directions, so the image must state the same
        // one for each. 628 pixels at 200 dpi come to about 226 points.
        const double dpi = image.dotsPerMeterX() * 0.0254;
        const QSizeF points(image.width() / dpi * 72.0, image.height() / dpi * 72.0);
        // Size and margins apply to the page opened next, so they are set before begin for the
        // first image and before newPage for the others.
        writer.setPageSize(QPageSize(points, QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (i == 0) {
            if (!painter.begin(&writer))
                return false;
        } else if (!writer.newPage()) {
            return false;
        }
        painter.drawImage(QRectF(QPointF(0, 0), points), image);
    }
    return painter.end();
}

bool writePdfWithoutPages(const QString& path) {
    return writeFile(path, pdfOfObjects({"<< /Type /Catalog /Pages 2 0 R >>",
                                         "<< /Type /Pages /Kids [] /Count 0 >>"}));
}

bool writePdfWithMissingPage(const QString& path) {
    const QByteArray content = "BT /F1 12 Tf 20 100 Td (Total 1,234 yen) Tj ET";
    // The order fixes the numbers that the bodies refer to: 3 and 4 are the pages, 5 the text and
    // 6 the font.
    return writeFile(path,
                     pdfOfObjects({
                         "<< /Type /Catalog /Pages 2 0 R >>",
                         "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R "
                         "/Resources << /Font << /F1 6 0 R >> >> >>",
                         {}, // page 2: listed in the page tree, missing from the file
                         "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" +
                             content + "\nendstream",
                         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                     }));
}

bool writeAsciiPdf(const QString& path, const QStringList& lines) {
    // TL sets the step that T* moves down, so baselines run 800, 786, 772 and so on; the 58th line
    // is at 2 points and further ones fall off the page.
    QByteArray content = "BT /F1 11 Tf 14 TL 40 800 Td\n";
    for (const QString& line : lines) {
        QByteArray text = line.toLatin1();
        // Backslashes come first; done later, this would double the ones added before the
        // parentheses.
        text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)");
        content += "(" + text + ") Tj T*\n";
    }
    content += "ET";
    return writeFile(path,
                     pdfOfObjects({"<< /Type /Catalog /Pages 2 0 R >>",
                                   "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
                                   "/Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
                                   "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                                   "<< /Length " + QByteArray::number(content.size()) +
                                       " >>\nstream\n" + content + "\nendstream"}));
}

bool encryptPdf(const QString& plainPath, const QString& encryptedPath, const QString& password) {
    QProcess qpdf;
    // The arguments go to qpdf as a list without a shell, so spaces in a path or password need no
    // quoting.
    qpdf.start(QStringLiteral("qpdf"),
               {QStringLiteral("--encrypt"), password, "owner-" + password, QStringLiteral("256"),
                QStringLiteral("--"), plainPath, encryptedPath});
    // Waiting also fails when qpdf could not be started or takes over a minute. Only exit code 0
    // counts, so a run that ends with warnings is a failure too.
    return qpdf.waitForFinished(60000) && qpdf.exitStatus() == QProcess::NormalExit &&
           qpdf.exitCode() == 0;
}

bool joinPdfs(const QStringList& parts, const QString& joinedPath) {
    // Starting from an empty document, qpdf takes the whole of each part: "--empty --pages a.pdf
    // b.pdf -- joined.pdf".
    QStringList arguments{QStringLiteral("--empty"), QStringLiteral("--pages")};
    arguments += parts;
    arguments << QStringLiteral("--") << joinedPath;
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), arguments);
    return qpdf.waitForFinished(60000) && qpdf.exitStatus() == QProcess::NormalExit &&
           qpdf.exitCode() == 0;
}

} // namespace qm::testing
