// Reads one document the way the app does and reports, as one JSON line, how
// long that took and the peak resident memory of this fresh process, before
// and after the read:
//   {"status":"ok","characters":N,"read_ms":T,"peak_rss_before_kb":A,"peak_rss_after_kb":B}
#include "core/document_text.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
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
