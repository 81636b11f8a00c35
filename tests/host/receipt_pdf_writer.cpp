// Writes a real PDF for the desktop runs: a receipt on the first page (date,
// amount, vendor), then statement pages full of dates and amounts, so that a
// long document takes seconds to read.
//   receipt_pdf_writer OUT_PATH PAGES

#include "support/pdf_writer.h"

#include <QGuiApplication>
#include <QLocale>
#include <QStringList>
#include <cstdio>

namespace {

QStringList statementLines(int page) {
    QStringList lines;
    for (int line = 0; line < 50; ++line) {
        const int item = page * 50 + line;
        lines.append(QStringLiteral("2024/%1/%2  明細 %3  金額 %4円  累計 ¥%5")
                         .arg(1 + item % 12, 2, 10, QLatin1Char('0'))
                         .arg(1 + item % 28, 2, 10, QLatin1Char('0'))
                         .arg(item)
                         .arg(1000 + item)
                         .arg(QLocale::c().toString(item * 137)));
    }
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    bool numeric = false;
    const int pages = arguments.size() == 3 ? arguments.at(2).toInt(&numeric) : 0;
    if (!numeric || pages < 1) {
        std::fprintf(stderr, "usage: receipt_pdf_writer OUT_PATH PAGES\n");
        return 2;
    }
    QList<qm::testing::PdfPage> content{
        {{QStringLiteral("領収書"), QStringLiteral("Amazon.co.jp"),
          QStringLiteral("ご注文日: 2024年5月1日"), QStringLiteral("ご請求額合計: ¥1,100")}}};
    for (int page = 1; page < pages; ++page) {
        content.append({statementLines(page)});
    }
    qm::testing::PdfLayout layout;
    layout.firstLine = {40, 40};
    layout.lineSpacing = 15;
    return qm::testing::writePdf(arguments.at(1), content, layout) ? 0 : 1;
}
