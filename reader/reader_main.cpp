// quillmarsh-reader [--no-ocr] [--] FILE
//
// Reads one document the way the app does and reports on standard output in
// the reader protocol (core/document/reader_protocol.h): progress lines while
// pages are recognised, then one result line. The app starts it for every
// dropped or picked document with limits on memory and CPU time, so a
// document that makes the PDF engine spin or allocate without end costs this
// process and not the app. Exit status 0 whenever a result line was written,
// 2 for a wrong command line.

#include "core/base/errors.h"
#include "core/document/document_text.h"
#include "core/document/reader_protocol.h"
#include "core/storage/settings_store.h"
#include "core/vendors/vendor_learning.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

void writeLine(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    qm::DocumentReadOptions options;
    if (!args.isEmpty() && args.first() == u"--no-ocr") {
        options.recognizeScans = false;
        args.removeFirst();
    }
    if (!args.isEmpty() && args.first() == u"--")
        args.removeFirst();
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: quillmarsh-reader [--no-ocr] [--] FILE\n");
        return 2;
    }
    try {
        qm::SettingsStore store;
        options.learned = qm::loadLearnedVendors(store);
    } catch (const std::exception&) {
        // Without what was learned the document still reads.
    }
    options.recognitionProgress = [](int page, int pages) {
        writeLine(qm::reader_protocol::progressLine(page, pages));
    };
    writeLine(qm::reader_protocol::resultLine(qm::readDocumentWith(args.first(), options)));
    return 0;
}
