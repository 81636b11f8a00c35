#pragma once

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

} // namespace qm::testing
