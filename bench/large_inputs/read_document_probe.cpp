// Reads one document the way the app does (or, with --extract, the way
// `quillmarsh-cli extract --no-ocr` does, its output discarded) and reports,
// as one JSON line, how long that took and the peak resident memory of this
// fresh process, before and after the read:
//   {"status":"ok","characters":N,"read_ms":T,"peak_rss_before_kb":A,"peak_rss_after_kb":B}
// "characters" is the length of the app's text, or the bytes extract printed.
#include "cli/commands.h"
#include "core/document/document_text.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <sstream>
#include <streambuf>

namespace {

// VmHWM, the peak resident set of this address space. Not getrusage's
// ru_maxrss: that survives exec and would report the forking parent's peak.
long peakRssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

const char* statusName(qm::DocumentReadStatus status) {
    switch (status) {
    case qm::DocumentReadStatus::Ok:
        return "ok";
    case qm::DocumentReadStatus::NotPdf:
        return "not_pdf";
    case qm::DocumentReadStatus::NoText:
        return "no_text";
    case qm::DocumentReadStatus::Error:
        return "error";
    case qm::DocumentReadStatus::Cancelled:
        return "cancelled";
    }
    return "?";
}

// Counts what is written to it and keeps nothing.
class CountingBuffer final : public std::streambuf {
public:
    long long count() const { return m_count; }

protected:
    int_type overflow(int_type c) override {
        ++m_count;
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        m_count += n;
        return n;
    }

private:
    long long m_count = 0;
};

struct Outcome {
    const char* status;
    long long characters;
};

Outcome readAsTheAppDoes(const QString& path) {
    const qm::DocumentReadResult result = qm::readDocument(path);
    return {statusName(result.status), static_cast<long long>(result.message.size())};
}

Outcome extractAsTheCliDoes(const QString& path) {
    CountingBuffer printed;
    std::ostream out(&printed);
    std::istringstream in;
    std::ostringstream err;
    const int exitCode = qm::cli::runExtract({QStringLiteral("--no-ocr"), path}, {in, out, err});
    return {exitCode == 0 ? "ok" : "error", printed.count()};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool extract = args.removeAll(QStringLiteral("--extract")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: qm_read_document_probe [--extract] FILE.pdf\n");
        return 2;
    }
    const long before = peakRssKb();
    QElapsedTimer clock;
    clock.start();
    const Outcome outcome =
        extract ? extractAsTheCliDoes(args.first()) : readAsTheAppDoes(args.first());
    const qint64 elapsed = clock.elapsed();
    std::printf("{\"status\":\"%s\",\"characters\":%lld,\"read_ms\":%lld,"
                "\"peak_rss_before_kb\":%ld,\"peak_rss_after_kb\":%ld}\n",
                outcome.status, outcome.characters, static_cast<long long>(elapsed), before,
                peakRssKb());
    return 0;
}
