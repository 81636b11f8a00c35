// Renders receipt specs (receipt_specs.py) with Qt's QPdfWriter in Noto Sans
// CJK JP, the way the app's own tests and many Qt programs write PDFs.
//
// Usage: qm_corpus_qt_receipts specs.json OUTDIR   (writes OUTDIR/<id>-qt.pdf)

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>

namespace {

bool render(const QJsonObject& spec, const QString& path) {
    // Device units of a tenth of a point keep positions and type sizes as
    // exact as the other producers'; many programs write at 72 dpi instead,
    // whole points, which some readers lay out differently.
    const double unitsPerPoint = spec["whole_points"].toBool() ? 1 : 10;
    const double width = spec["width"].toDouble();
    const double height = spec["height"].toDouble();
    const double margin = spec["margin"].toDouble();
    const double size = spec["font_size"].toDouble();
    const double gap = spec["line_gap"].toDouble();

    QPdfWriter writer(path);
    writer.setResolution(int(72 * unitsPerPoint));
    writer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(qRound(size * unitsPerPoint));
    painter.setFont(font);
    const QFontMetricsF metrics = painter.fontMetrics();
    auto draw = [&](double x, double y, const QString& text) {
        painter.drawText(QPointF(x * unitsPerPoint, y * unitsPerPoint), text);
    };
    auto advance = [&](const QString& text) {
        return metrics.horizontalAdvance(text) / unitsPerPoint;
    };
    const double columnX = margin + 0.62 * (width - 2 * margin);
    const QJsonArray rows = spec["rows"].toArray();
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows[i].toObject();
        const double y = margin + size + i * gap;
        const QString left = row["l"].toString();
        if (spec["centre_header"].toBool() && i < 2 && !row.contains("r"))
            draw((width - advance(left)) / 2, y, left);
        else
            draw(margin, y, left);
        if (row.contains("r")) {
            const QString right = row["r"].toString();
            draw(row["mode"].toString() == QLatin1String("right") ? width - margin - advance(right)
                                                                  : columnX,
                 y, right);
        }
    }
    return painter.end();
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s specs.json OUTDIR\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QJsonArray specs = QJsonDocument::fromJson(file.readAll()).array();
    const QDir out(QString::fromLocal8Bit(argv[2]));
    for (const QJsonValue& value : specs) {
        const QJsonObject spec = value.toObject();
        const QString path = out.filePath(spec["id"].toString() + QStringLiteral("-qt.pdf"));
        if (!render(spec, path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
