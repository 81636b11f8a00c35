// quillmarsh-reader [--no-ocr] [--settings INI] [--seconds N]
//                   [--text-folder FOLDER [--text-units N]] [--] FILE
// quillmarsh-reader --pages FOLDER [--] FILE
//
// Reads one document the way the app does and reports on standard output in
// the reader protocol (core/document/reader_protocol.h): progress lines while
// pages are recognised, then one result line. The app starts it for every
// dropped or picked document with limits on memory and CPU time, so a
// document that makes the PDF engine spin or allocate without end costs this
// process and not the app. Vendors are proposed with what the user taught
// the app, read from its settings store (or the INI file --settings names, the
// store of the app that started it). With --text-folder the result line stays
// small however long the document: a text longer than N UTF-16 units (by
// default maxResultTextUnits) goes whole into a file in FOLDER, which the
// result names, and the line carries its beginning; without it the line holds
// the whole text. With --pages it instead draws the document's pages for the
// app's preview into FOLDER, one line per page and a last line (page and
// pagesEnd): the app shows documents only through this process. Exit status 0
// whenever a result or end line was written, 2 for a wrong command line.

#include "core/base/errors.h"
#include "core/document/document_text.h"
#include "core/document/reader_protocol.h"
#include "core/preview/evidence_location.h"
#include "core/preview/page_preview_rendering.h"
#include "core/storage/settings_store.h"
#include "core/vendors/vendor_learning.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

void writeLine(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

// Writes `text` into `file` as UTF-8 a block at a time, so that a long text
// is never held a second time in another encoding. False when it could not be
// written whole.
bool writeText(const QString& file, QStringView text) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    constexpr qsizetype blockUnits = 64 * 1024;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = std::min(at + blockUnits, text.size());
        // A surrogate pair is encoded whole, in the block it starts in.
        if (end < text.size() && text[end - 1].isHighSurrogate())
            ++end;
        const QByteArray block = text.sliced(at, end - at).toUtf8();
        if (out.write(block) != block.size())
            return false;
        at = end;
    }
    out.close();
    return out.error() == QFileDevice::NoError;
}

// A text longer than `units` goes whole into a file in `folder` and the
// result keeps its beginning. When the file cannot be written the result is
// cut all the same: whoever gave the folder asked not to be handed the whole
// text, and the result without textFile tells it that the rest is lost.
void keepLongTextIn(qm::DocumentReadResult& result, const QString& folder, qsizetype units) {
    if (result.status != qm::DocumentReadStatus::Ok || result.message.size() <= units)
        return;
    const QString file = QDir(folder).filePath(QStringLiteral("document-text.txt"));
    if (writeText(file, result.message)) {
        result.textFile = file;
    } else {
        QFile::remove(file);
        std::fprintf(stderr, "quillmarsh-reader: cannot write %s\n", qPrintable(file));
    }
    qm::cutResultText(result, units);
}

int drawPages(const QString& path, const QString& folder) {
    try {
        qm::renderPagePreviews(path, folder, [](const qm::PagePreview& page) {
            writeLine(qm::reader_protocol::pageLine(page));
        });
        writeLine(qm::reader_protocol::pagesEndLine({}));
    } catch (const qm::DocumentReadError& error) {
        writeLine(
            qm::reader_protocol::pagesEndLine(QStringLiteral("エラー: ") + error.description()));
    } catch (const std::exception& error) {
        writeLine(qm::reader_protocol::pagesEndLine(QStringLiteral("エラー: ") +
                                                    QString::fromLocal8Bit(error.what())));
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    qm::DocumentReadOptions options;
    QString settingsFile;
    QString pagesFolder;
    QString textFolder;
    qsizetype textUnits = qm::maxResultTextUnits;
    bool usageError = false;
    while (!args.isEmpty() && args.first().startsWith(u"--")) {
        const QString option = args.takeFirst();
        if (option == u"--")
            break;
        if (option == u"--no-ocr") {
            options.recognizeScans = false;
        } else if (option == u"--settings" && !args.isEmpty()) {
            settingsFile = args.takeFirst();
        } else if (option == u"--pages" && !args.isEmpty()) {
            pagesFolder = args.takeFirst();
        } else if (option == u"--text-folder" && !args.isEmpty()) {
            textFolder = args.takeFirst();
        } else if (option == u"--text-units" && !args.isEmpty()) {
            bool isNumber = false;
            textUnits = args.takeFirst().toLongLong(&isNumber);
            usageError = usageError || !isNumber || textUnits <= 0;
        } else if (option == u"--seconds" && !args.isEmpty()) {
            // The time the app gives the whole document, counted from here:
            // recognition ends when it is up, with the pages read so far, so
            // that the result is written before the app gives up on this
            // process.
            bool isNumber = false;
            const int seconds = args.takeFirst().toInt(&isNumber);
            if (isNumber && seconds > 0)
                options.recognitionDeadline = QDeadlineTimer(qint64(seconds) * 1000);
            else
                usageError = true;
        } else {
            usageError = true;
        }
    }
    if (usageError || args.size() != 1) {
        std::fprintf(stderr,
                     "usage: quillmarsh-reader [--no-ocr] [--settings INI] [--seconds N]\n"
                     "                         [--text-folder FOLDER [--text-units N]] [--] FILE\n"
                     "       quillmarsh-reader --pages FOLDER [--] FILE\n");
        return 2;
    }
    if (!pagesFolder.isEmpty())
        return drawPages(args.first(), pagesFolder);
    try {
        const auto store = settingsFile.isEmpty()
                               ? std::make_unique<qm::SettingsStore>()
                               : std::make_unique<qm::SettingsStore>(settingsFile);
        // One short wait for the lock: a lock kept by a hung process costs
        // this read what was learned, not a long wait blamed on the document.
        options.learned = qm::loadLearnedVendors(*store, qm::SettingsStore::shortLockWaitMs);
    } catch (const std::exception&) {
        // Without what was learned the document still reads.
    }
    options.recognitionProgress = [](int page, int pages) {
        writeLine(qm::reader_protocol::progressLine(page, pages));
    };
    qm::DocumentReadResult result = qm::readDocumentWith(args.first(), options);
    if (result.status == qm::DocumentReadStatus::Ok) {
        // Where the candidates and the words are printed, for the preview.
        const QList<qm::LocatedPage> pages = qm::locatedPages(args.first(), result);
        result.evidence = qm::locateEvidenceIn(pages, result);
        result.printedWords = qm::printedWordsOf(pages);
    }
    if (!textFolder.isEmpty())
        keepLongTextIn(result, textFolder, textUnits);
    writeLine(qm::reader_protocol::resultLine(result));
    return 0;
}
