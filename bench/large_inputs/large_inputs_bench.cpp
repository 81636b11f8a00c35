// Large documents through the reading pipeline: time, peak memory of a fresh
// process that reads one document, and whether the UI thread's event loop
// keeps turning while the read runs on a worker thread as the main page does.
#include "core/document_text.h"
#include "large_pdf_fixtures.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QProcess>
#include <QTimer>
#include <QtConcurrent>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <optional>

namespace qm::bench {
namespace {

using FixtureFn = const LargePdf& (*)();

void setDocumentCounters(benchmark::State& state, const LargePdf& pdf) {
    state.counters["pages"] = pdf.pages;
    state.counters["file_MB"] = pdf.bytes / 1e6;
    state.counters["pages_per_s"] =
        benchmark::Counter(pdf.pages, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ReadDocument(benchmark::State& state, FixtureFn fixture) {
    const LargePdf& pdf = fixture();
    qsizetype characters = 0;
    for (auto _ : state) {
        const DocumentReadResult result = readDocument(pdf.path);
        if (result.status != DocumentReadStatus::Ok) {
            state.SkipWithError(
                qPrintable(QStringLiteral("not read: ") + result.message.left(200)));
            return;
        }
        characters = result.message.size();
        benchmark::DoNotOptimize(result);
    }
    setDocumentCounters(state, pdf);
    state.counters["characters"] = static_cast<double>(characters);
}

struct ProbeReport {
    double readMs = 0;
    double peakBeforeMb = 0;
    double peakAfterMb = 0;
    QString status;
};

std::optional<ProbeReport> runProbe(const QString& path, QString* error) {
    QProcess probe;
    probe.start(QStringLiteral(QM_READ_PROBE_PATH), {path});
    if (!probe.waitForFinished(600000) || probe.exitCode() != 0) {
        *error = QStringLiteral("probe failed: ") + QString::fromUtf8(probe.readAllStandardError());
        return std::nullopt;
    }
    const auto json =
        nlohmann::json::parse(probe.readAllStandardOutput().toStdString(), nullptr, false);
    if (json.is_discarded()) {
        *error = QStringLiteral("probe output is not JSON");
        return std::nullopt;
    }
    ProbeReport report;
    report.readMs = json.value("read_ms", 0.0);
    report.peakBeforeMb = json.value("peak_rss_before_kb", 0.0) / 1024.0;
    report.peakAfterMb = json.value("peak_rss_after_kb", 0.0) / 1024.0;
    report.status = QString::fromStdString(json.value("status", std::string()));
    return report;
}

// Peak resident memory of a process that starts, reads the document and
// exits. "read_peak_MB" is what the read added on top of the started process;
// the one-page document gives the baseline for the PDF engine's own start-up.
void BM_ReadDocumentPeakMemory(benchmark::State& state, FixtureFn fixture) {
    const LargePdf& pdf = fixture();
    ProbeReport last;
    for (auto _ : state) {
        QString error;
        const std::optional<ProbeReport> report = runProbe(pdf.path, &error);
        if (!report || report->status != QStringLiteral("ok")) {
            state.SkipWithError(
                qPrintable(report ? QStringLiteral("status ") + report->status : error));
            return;
        }
        state.SetIterationTime(report->readMs / 1000.0);
        last = *report;
    }
    setDocumentCounters(state, pdf);
    state.counters["process_peak_MB"] = last.peakAfterMb;
    state.counters["read_peak_MB"] = last.peakAfterMb - last.peakBeforeMb;
    state.counters["read_peak_per_file_MB"] =
        pdf.bytes > 0 ? (last.peakAfterMb - last.peakBeforeMb) / (pdf.bytes / 1048576.0) : 0;
}

// The main page reads on a worker (QtConcurrent) and applies the result on the
// UI thread. While that runs, a 5 ms timer on the UI thread must keep firing:
// "max_ui_gap_ms" is the longest the event loop went without turning.
void BM_UiThreadWhileReading(benchmark::State& state, FixtureFn fixture) {
    const LargePdf& pdf = fixture();
    double worstGapMs = 0;
    double ticks = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QTimer ticker;
        ticker.setInterval(5);
        QElapsedTimer sinceLastTick;
        double gapMs = 0;
        int tickCount = 0;
        QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
            gapMs = std::max(gapMs, sinceLastTick.nsecsElapsed() / 1e6);
            sinceLastTick.restart();
            ++tickCount;
        });
        QFutureWatcher<DocumentReadResult> watcher;
        QObject::connect(&watcher, &QFutureWatcher<DocumentReadResult>::finished, &loop,
                         &QEventLoop::quit);
        sinceLastTick.start();
        ticker.start();
        watcher.setFuture(QtConcurrent::run([path = pdf.path] { return readDocument(path); }));
        loop.exec();
        ticker.stop();
        if (watcher.result().status != DocumentReadStatus::Ok) {
            state.SkipWithError("the document was not read");
            return;
        }
        worstGapMs = std::max(worstGapMs, gapMs);
        ticks += tickCount;
    }
    setDocumentCounters(state, pdf);
    state.counters["max_ui_gap_ms"] = worstGapMs;
    state.counters["ui_ticks"] = benchmark::Counter(ticks, benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(BM_ReadDocument, thousand_pages, &thousandPagePdf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ReadDocument, fifty_megabytes, &fiftyMegabytePdf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ReadDocumentPeakMemory, one_page_baseline, &onePagePdf)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_ReadDocumentPeakMemory, thousand_pages, &thousandPagePdf)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_ReadDocumentPeakMemory, fifty_megabytes, &fiftyMegabytePdf)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_UiThreadWhileReading, thousand_pages, &thousandPagePdf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_UiThreadWhileReading, fifty_megabytes, &fiftyMegabytePdf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
} // namespace qm::bench
