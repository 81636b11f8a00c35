/*
 * Produces small PDF files for tests and reports success as a bool. Pages of text are painted
 * through QPdfWriter, either as text or as a picture holding the same lines, while the PDF without
 * pages is assembled byte by byte and passed to the raw byte writer. Encryption runs an external
 * tool on a PDF that must already be on disk, so the plain file has to be written first.
 */
#include "pdf_fixtures.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

namespace qm::fixtures {
namespace {

constexpr int lineHeight = 14;

QFont japaneseFont() {
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(11);
    return font;
}

void drawImagePage(QPainter& painter, const QStringList& lines) {
    // The height grows with the line count: 3 lines give 62 pixels, with the last baseline at 48,
    // so 14 pixels remain below it for descenders.
    QImage picture(500, 20 + lineHeight * int(lines.size()), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter imagePainter(&picture);
    imagePainter.setFont(japaneseFont());
    for (int i = 0; i < lines.size(); ++i)
        imagePainter.drawText(10, 20 + i * lineHeight, lines[i]);
    imagePainter.end();
    painter.drawImage(QPoint(30, 30), picture);
}

} // namespace

bool writePdf(const QString& path, const QList<PdfPage>& pages) {
    QPdfWriter writer(path);
    // At 72 dots per inch one pixel is one PDF point, so the pixel sizes and coordinates used here
    // are also point values.
    writer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.setFont(japaneseFont());
    for (int page = 0; page < pages.size(); ++page) {
        // The writer starts with a page already open, so a new one is requested only between
        // entries. An empty list therefore still gives one blank page.
        if (page > 0)
            writer.newPage();
        if (pages[page].asImage) {
            drawImagePage(painter, pages[page].lines);
            continue;
        }
        for (int line = 0; line < pages[page].lines.size(); ++line)
            painter.drawText(40, 50 + line * lineHeight, pages[page].lines[line]);
    }
    return painter.end();
}

bool writePdfWithoutPages(const QString& path) {
    // Offsets in the cross-reference table are computed, not typed in.
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    const QList<QByteArray> objects = {
        "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n",
        "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n",
    };
    for (const QByteArray& object : objects) {
        // Taken before the object is appended, so it is the position of the object's first byte: 9
        // for the first one, right after the header line.
        offsets.append(pdf.size());
        pdf += object;
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 3\n0000000000 65535 f \n";
    // Cross-reference entries have a fixed width of 20 bytes, hence the zero padding: offset 9
    // becomes 0000000009.
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf +=
        "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return writeBytes(path, pdf);
}

bool encryptPdf(const QString& plainPath, const QString& encryptedPath, const QString& password) {
    QProcess qpdf;
    // The arguments go to the program without a shell, so a password with spaces or quotes stays
    // one argument.
    qpdf.start(QStringLiteral("qpdf"),
               {QStringLiteral("--encrypt"), password, "owner-" + password, QStringLiteral("256"),
                QStringLiteral("--"), plainPath, encryptedPath});
    return qpdf.waitForFinished(60000) && qpdf.exitStatus() == QProcess::NormalExit &&
           qpdf.exitCode() == 0;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace qm::fixtures
