#pragma once

#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

namespace qm::testing {

// A real one-page PDF whose text layer holds the given lines.
inline void writeReceiptPdf(const QString& path, const QStringList& lines) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A6));
    writer.setResolution(72);
    QPainter painter(&writer);
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(12);
    painter.setFont(font);
    int y = 30;
    for (const auto& line : lines) {
        painter.drawText(20, y, line);
        y += 20;
    }
}

// A one-page PDF of ASCII lines in a standard font. Every character reads
// back exactly, which QPdfWriter's embedded subsets do not promise for runs
// of Latin digits (such as a registration number).
inline void writeAsciiPdf(const QString& path, const QStringList& lines) {
    QByteArray content = "BT /F1 11 Tf 14 TL 20 380 Td\n";
    for (const QString& line : lines) {
        content += "(" + line.toLatin1() + ") Tj T*\n";
    }
    content += "ET";
    const QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 298 420] "
                                       "/Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
                                       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                                       "<< /Length " + QByteArray::number(content.size()) +
                                           " >>\nstream\n" + content + "\nendstream"};
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets) {
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(pdf);
    }
}

} // namespace qm::testing
