/*
 * Builds the PDF files that the large-document benchmarks read. Each public function keeps its
 * result in a function-local static, so the file is written on the first call and later calls
 * return the same record. They share one writer, which lays out receipt text page by page and can
 * draw something extra on each page, and one temporary folder that holds the files until the
 * process exits.
 */
#include "large_pdf_fixtures.h"

#include "support/pdf_writer.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace qm::bench {
namespace {

QTemporaryDir& fixtureFolder() {
    static QTemporaryDir folder;
    return folder;
}

// A short receipt with dates, amounts, a vendor and full-width characters.
QStringList receiptLines(int page) {
    // The day stays within 1 to 28, valid in every month. The amounts add up on each page: page
    // 999 has 7993 + 1099 = 9092.
    return {
        QStringLiteral("領収書 No.%1").arg(page + 1),
        QStringLiteral("発行日 2024年%1月%2日").arg(page % 12 + 1).arg(page % 28 + 1),
        QStringLiteral("Amazon.co.jp アマゾンジャパン合同会社"),
        QStringLiteral("小計 ¥%L1").arg(1000 + page * 7),
        QStringLiteral("消費税 10% ¥%L1").arg(100 + page),
        QStringLiteral("合計 ¥%L1").arg(1100 + page * 8),
        QStringLiteral("１２３４５６７８９０ ｱｲｳｴｵ 1〃000円"),
    };
}

LargePdf writePdf(const QString& name, int pages,
                  std::function<void(QPainter&, int)> drawExtra = {}) {
    LargePdf pdf;
    pdf.path = fixtureFolder().path() + u'/' + name;
    pdf.pages = pages;
    QList<testing::PdfPage> content;
    for (int page = 0; page < pages; ++page) {
        content.append({receiptLines(page)});
    }
    testing::PdfLayout layout;
    layout.fontPixelSize = 12;
    layout.firstLine = {40, 60};
    layout.lineSpacing = 24;
    layout.drawExtra = std::move(drawExtra);
    if (!testing::writePdf(pdf.path, content, layout)) {
        // A failed write ends the process, since the callers take the returned record as a usable
        // file.
        std::fprintf(stderr, "fixture %s cannot be written\n", qPrintable(name));
        std::abort();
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
        // RGB32 holds four bytes per pixel, so a row can be filled as 32-bit words; the mask sets
        // the unused top byte to 0xff, as the format requires.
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
            // The seed changes with the page, giving different images within the file but the same
            // ones on every run. The target keeps the image's 2:1 shape and starts at y 260, under
            // the last text line at 60 + 6 * 24 = 204.
            painter.drawImage(QRect(40, 260, 500, 250), noiseImage(2048, 1024, 17u + page));
        });
    return pdf;
}

const LargePdf& onePagePdf() {
    static const LargePdf pdf = writePdf(QStringLiteral("one_page.pdf"), 1);
    return pdf;
}

} // namespace qm::bench
