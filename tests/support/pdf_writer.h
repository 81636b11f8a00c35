#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPageSize>
#include <QPoint>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;

// Real PDFs written on the spot with QPdfWriter (needs a QGuiApplication), in
// a Japanese font from fonts-noto-cjk, for tests and benchmarks alike.
namespace qm::testing {

struct PdfPage {
    QStringList lines;    // drawn as text, one line each
    bool asImage = false; // the lines are drawn into a picture: no text in the PDF
};

// How the pages look. The defaults make a plain A4 page at 72 dpi.
struct PdfLayout {
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    int fontPixelSize = 11;
    QPoint firstLine{40, 50}; // baseline of the first text line
    int lineSpacing = 14;
    // Draws more on a page (by index) after its lines, e.g. a large picture.
    std::function<void(QPainter&, int)> drawExtra;
};

// Writes one page per entry; false when the file cannot be written.
bool writePdf(const QString& path, const QList<PdfPage>& pages, const PdfLayout& layout = {});

// A one-page PDF whose text layer holds the lines: a small receipt (A6).
bool writeSimpleReceiptPdf(const QString& path, const QStringList& lines);

// One page of ASCII lines in a standard font, so that every character reads
// back exactly (the subset fonts of QPdfWriter can garble digits).
bool writeAsciiPdf(const QString& path, const QStringList& lines);

// A one-page receipt in the shapes small receipts come in: a page of any size
// (a thermal roll is narrow and just as long as its rows), rows of text at the
// left margin, each with an optional part set flush right at the right margin.
struct ReceiptRow {
    ReceiptRow(const QString& leftPart, const QString& rightPart = {})
        : left(leftPart), right(rightPart) {}
    QString left;
    QString right; // empty: none
};
struct ReceiptLayout {
    QSizeF pageSize;       // points
    double margin = 12;    // points
    double fontSize = 9;   // points
    double lineGap = 13.5; // points from baseline to baseline
    QList<ReceiptRow> rows;
    // Written at 72 dpi in whole points, as many programs do, rather than in
    // tenths of a point.
    bool wholePoints = false;
};
bool writeReceiptPdf(const QString& path, const ReceiptLayout& layout);

// The same receipt as a scanner sees it at `dotsPerInch` (stated in the
// image): grey, every row where writeReceiptPdf puts it, so a point on the
// PDF page is the same point on the scan's page.
QImage receiptScan(const ReceiptLayout& layout, int dotsPerInch);

// Where writeReceiptPdf and receiptScan put row `row`, in points: from a
// little above the tallest glyph to a little below the baseline, across the
// printable width.
QRectF receiptRowBand(const ReceiptLayout& layout, int row);

// A till receipt with a phone number, a date and time, an item, tax, the
// total (row 5, ¥1,320), the cash handed over and the change (row 7, ¥680),
// the shop's name in row 0 and the date in row 2.
ReceiptLayout tillReceiptWithChange();

// An image-only PDF, as scanner software writes them: each image fills one
// page of its own size at its resolution (dots per metre). No text layer.
bool writeImagePdf(const QString& path, const QList<QImage>& pages);

// A well-formed PDF whose page tree is empty.
bool writePdfWithoutPages(const QString& path);

// Two pages in the page tree; the first has the text "Total 1,234 yen", the
// second is missing from the file.
bool writePdfWithMissingPage(const QString& path);

// Encrypts a PDF with a user password using the qpdf tool; false when qpdf is
// missing or fails.
bool encryptPdf(const QString& plainPath, const QString& encryptedPath, const QString& password);

// The pages of `parts` in order as one PDF (with the qpdf tool): a long
// Japanese document ending in a page of exactly readable ASCII. False when
// qpdf is missing or fails.
bool joinPdfs(const QStringList& parts, const QString& joinedPath);

} // namespace qm::testing
