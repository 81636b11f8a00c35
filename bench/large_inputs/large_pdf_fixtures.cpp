#include "large_pdf_fixtures.h"

#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace qm::bench {
namespace {

QTemporaryDir& fixtureFolder() {
    static QTemporaryDir folder;
    return folder;
}

void drawReceipt(QPainter& painter, int page) {
    const QStringList lines = {
        QStringLiteral("領収書 No.%1").arg(page + 1),
        QStringLiteral("発行日 2024年%1月%2日").arg(page % 12 + 1).arg(page % 28 + 1),
        QStringLiteral("Amazon.co.jp アマゾンジャパン合同会社"),
        QStringLiteral("小計 ¥%L1").arg(1000 + page * 7),
        QStringLiteral("消費税 10% ¥%L1").arg(100 + page),
        QStringLiteral("合計 ¥%L1").arg(1100 + page * 8),
        QStringLiteral("１２３４５６７８９０ ｱｲｳｴｵ 1〃000円"),
    };
    int y = 60;
    for (const QString& line : lines) {
        painter.drawText(40, y, line);
        y += 24;
    }
}

LargePdf writePdf(const QString& name, int pages,
                  const std::function<void(QPainter&, int)>& extra = {}) {
    LargePdf pdf;
    pdf.path = fixtureFolder().path() + u'/' + name;
    pdf.pages = pages;
    {
        QPdfWriter writer(pdf.path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(72);
        QPainter painter(&writer);
        QFont font(QStringLiteral("Noto Sans CJK JP"));
        font.setPointSize(12);
        painter.setFont(font);
        for (int page = 0; page < pages; ++page) {
            if (page > 0) {
                writer.newPage();
            }
            drawReceipt(painter, page);
            if (extra) {
                extra(painter, page);
            }
        }
    }
    pdf.bytes = QFileInfo(pdf.path).size();
    std::fprintf(stderr, "fixture %s: %d pages, %.1f MB\n", qPrintable(name), pages,
                 pdf.bytes / 1e6);
    return pdf;
}

// A photograph-sized image of noise; QPdfWriter stores it nearly uncompressed.
QImage noiseImage(int width, int height, quint32 seed) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = random.generate() | 0xff000000u;
        }
    }
    return image;
}

} // namespace

const LargePdf& thousandPagePdf() {
    static const LargePdf pdf = writePdf(QStringLiteral("thousand_pages.pdf"), 1000);
    return pdf;
}

const LargePdf& fiftyMegabytePdf() {
    // 22 pages with 2048x1024 noise each: 8 MiB of pixels per image, of which
    // JPEG keeps about 2.3 MB for noise.
    static const LargePdf pdf =
        writePdf(QStringLiteral("fifty_megabytes.pdf"), 22, [](QPainter& painter, int page) {
            painter.drawImage(QRect(40, 260, 500, 250), noiseImage(2048, 1024, 17u + page));
        });
    return pdf;
}

const LargePdf& onePagePdf() {
    static const LargePdf pdf = writePdf(QStringLiteral("one_page.pdf"), 1);
    return pdf;
}

} // namespace qm::bench
