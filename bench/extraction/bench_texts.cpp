/*
 * Builds the inputs the benchmarks read. The texts are put together in memory from fixed patterns,
 * so runs can be compared with each other. The PDFs are written to temporary directories that last
 * until the process ends, and their paths are remembered, so only the first call pays for the
 * writing. A failed PDF is remembered too, as an empty path.
 */
#include "bench_texts.h"

#include "support/pdf_writer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <random>

namespace qm::bench {

QString receiptText() {
    return QStringLiteral("領収書\n"
                          "株式会社テスト商事 御中\n"
                          "発行日 2024年5月1日 No. 000123\n"
                          "Amazon.co.jp 注文番号 250-1234567-7654321\n"
                          "品名 数量 単価 金額\n"
                          "コピー用紙A4 500枚 2 ¥550 ¥1,100\n"
                          "ボールペン 黒 10 ¥110 ¥1,100\n"
                          "ファイル 5 ¥220 ¥1,100\n"
                          "小計 ¥3,000\n"
                          "消費税 10% ¥300\n"
                          "合計 ¥3,300\n"
                          "ご請求金額 ¥3,300 (税込)\n"
                          "お支払期限 2024/05/31\n"
                          "振込先 テスト銀行 本店 普通 1234567\n"
                          "登録番号 T1234567890123\n");
}

QString multiPageText(int pages) {
    QString text;
    for (int page = 0; page < pages; ++page) {
        text += receiptText();
        for (int line = 0; line < 40; ++line)
            text += QStringLiteral("明細 %1-%2 商品名サンプル 数量 %3 単価 ¥%4 金額 %5円\n")
                        .arg(page)
                        .arg(line)
                        .arg(line % 7 + 1)
                        .arg(100 + line * 10)
                        .arg((line % 7 + 1) * (100 + line * 10));
    }
    return text;
}

QString digitRunText(qsizetype characters) {
    static const QStringList breaks = {"合計", "小計", "¥", "$", "消費税", "JPY ", "ご請求額", "x"};
    // The fixed seed gives the same text on every run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> unit(0, 11);
    std::uniform_int_distribution<int> pick(0, int(breaks.size()) - 1);
    QString text;
    text.reserve(characters);
    while (text.size() < characters) {
        // A label comes only after 20,000 characters, so each run between labels is long.
        for (int n = 0; n < 20000 && text.size() < characters; ++n) {
            const int u = unit(random);
            // Of twelve equally likely values, 0 to 7 become that digit, 8 and 9 a comma, 10 and
            // 11 a space.
            text += u < 8 ? QChar(u'0' + u) : u < 10 ? QChar(u',') : QChar(u' ');
        }
        text += breaks[pick(random)];
    }
    // The last label can overshoot the requested length.
    text.truncate(characters);
    return text;
}

QString blankRunText(qsizetype characters) {
    static const QStringList labels = {"合計", "小計", "ご請求額", "消費税", "¥", "$", "令和"};
    QString text;
    text.reserve(characters);
    for (int i = 0; text.size() < characters; ++i) {
        text += labels[i % labels.size()];
        // Tabs and line breaks alternate by round. With seven labels, an odd number, a label that
        // had tabs gets line breaks the next time it comes up: the first label has tabs at i = 0
        // and line breaks at i = 7.
        text += QString(20000, QChar(i % 2 ? u'\n' : u'\t'));
        text += QStringLiteral("x");
    }
    text.truncate(characters);
    return text;
}

QString hundredPagePdf() {
    static QTemporaryDir dir;
    // The initialiser runs on the first call only, and needs the directory above to exist already.
    static const QString path = [] {
        QList<testing::PdfPage> pages;
        for (int page = 0; page < 100; ++page) {
            testing::PdfPage content;
            for (int line = 0; line < 50; ++line)
                content.lines.append(
                    QStringLiteral(
                        "領収書 %1-%2 株式会社テスト 合計 ￥%3 2024年5月%4日 品名：コピー用紙Ａ４ "
                        "１，２３４円")
                        .arg(page)
                        .arg(line)
                        .arg(1000 + line * 7)
                        .arg(line % 28 + 1));
            pages.append(content);
        }
        const QString file = dir.filePath(QStringLiteral("hundred-pages.pdf"));
        return testing::writePdf(file, pages) ? file : QString();
    }();
    return path;
}

QString denseInvoicePdf(int pages) {
    static QTemporaryDir dir;
    // Keyed by page count, so each size has its own file and is generated once.
    static std::map<int, QString> made;
    if (const auto found = made.find(pages); found != made.end())
        return found->second;
    const QString file = dir.filePath(QStringLiteral("dense-invoice-%1.pdf").arg(pages));
    // Debian's own python3 has ReportLab (python3-reportlab); one earlier in
    // PATH may not.
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3"))
                                    ? QStringLiteral("/usr/bin/python3")
                                    : QStringLiteral("python3");
    QProcess python;
    python.start(interpreter, {QStringLiteral(QM_BENCH_EXTRACTION_DIR "/dense_invoice.py"),
                               QString::number(pages), file});
    // Waits up to ten minutes, given in milliseconds. A program that did not start or finish in
    // time fails the first test, and the exit status and code are read only after it has ended.
    const bool written = python.waitForFinished(600000) &&
                         python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
    return made[pages] = written ? file : QString();
}

} // namespace qm::bench
