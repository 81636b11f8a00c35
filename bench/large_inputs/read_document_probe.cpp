// Reads one document the way the app does and reports, as one JSON line, how
// long that took and the peak resident memory of this fresh process, before
// and after the read:
//   {"status":"ok","characters":N,"read_ms":T,"peak_rss_before_kb":A,"peak_rss_after_kb":B}
#include "core/document/document_text.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: qm_read_document_probe FILE.pdf\n");
        return 2;
    }
    const long before = peakRssKb();
    QElapsedTimer clock;
    clock.start();
    const qm::DocumentReadResult result = qm::readDocument(app.arguments().at(1));
    const qint64 elapsed = clock.elapsed();
    std::printf("{\"status\":\"%s\",\"characters\":%lld,\"read_ms\":%lld,"
                "\"peak_rss_before_kb\":%ld,\"peak_rss_after_kb\":%ld}\n",
                statusName(result.status), static_cast<long long>(result.message.size()),
                static_cast<long long>(elapsed), before, peakRssKb());
    return 0;
}
