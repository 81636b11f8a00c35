// Large documents through the reading pipeline: time, peak memory of a fresh
// process that reads one document, and whether the UI thread's event loop
// keeps turning while the read runs on a worker thread as the main page does.
#include "core/document/document_text.h"
#include "large_pdf_fixtures.h"
#include "ui/main_page/document_intake.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>
#include <benchmark/benchmark.h>
#include <functional>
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

enum class ProbeRead { AsTheApp, AsTheCliExtract };

std::optional<ProbeReport> runProbe(const QString& path, QString* error,
                                    ProbeRead how = ProbeRead::AsTheApp) {
    QProcess probe;
    QStringList args{path};
    if (how == ProbeRead::AsTheCliExtract)
        args.prepend(QStringLiteral("--extract"));
    probe.start(QStringLiteral(QM_READ_PROBE_PATH), args);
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

// One probe per iteration, timed by the probe's own read time; the last
// report with the document's counters set, or nothing when a read failed
// (the benchmark is then skipped with the reason).
std::optional<ProbeReport> probeEachIteration(benchmark::State& state, const LargePdf& pdf,
                                              ProbeRead how) {
    std::optional<ProbeReport> last;
    for (auto _ : state) {
        QString error;
        last = runProbe(pdf.path, &error, how);
        if (!last || last->status != QStringLiteral("ok")) {
            state.SkipWithError(
                qPrintable(last ? QStringLiteral("status ") + last->status : error));
            return std::nullopt;
        }
        state.SetIterationTime(last->readMs / 1000.0);
    }
    setDocumentCounters(state, pdf);
    return last;
}

// Peak resident memory of a process that starts, reads the document and
// exits. "read_peak_MB" is what the read added on top of the started process;
// the one-page document gives the baseline for the PDF engine's own start-up.
void BM_ReadDocumentPeakMemory(benchmark::State& state, FixtureFn fixture) {
    const LargePdf& pdf = fixture();
    const std::optional<ProbeReport> report = probeEachIteration(state, pdf, ProbeRead::AsTheApp);
    if (!report)
        return;
    const ProbeReport& last = *report;
    state.counters["process_peak_MB"] = last.peakAfterMb;
    state.counters["read_peak_MB"] = last.peakAfterMb - last.peakBeforeMb;
    state.counters["read_peak_per_file_MB"] =
        pdf.bytes > 0 ? (last.peakAfterMb - last.peakBeforeMb) / (pdf.bytes / 1048576.0) : 0;
}

// The extract command's peak memory against its limit: twice the file plus
// what the same command takes for a one-page receipt ("limit_MB"). The
// command streams the text and holds it compressed, so the peak is the
// baseline, the file, and the PDF engine's own objects for each reading
// thread.
double extractBaselineMb() {
    static const double baseline = [] {
        QString error;
        const std::optional<ProbeReport> report =
            runProbe(onePagePdf().path, &error, ProbeRead::AsTheCliExtract);
        return report ? report->peakAfterMb : 0.0;
    }();
    return baseline;
}

void BM_ExtractPeakMemory(benchmark::State& state, FixtureFn fixture) {
    const LargePdf& pdf = fixture();
    const std::optional<ProbeReport> report =
        probeEachIteration(state, pdf, ProbeRead::AsTheCliExtract);
    if (!report)
        return;
    const ProbeReport& last = *report;
    const double limitMb = 2 * pdf.bytes / 1048576.0 + extractBaselineMb();
    state.counters["process_peak_MB"] = last.peakAfterMb;
    state.counters["limit_MB"] = limitMb;
    state.counters["peak_per_limit"] = last.peakAfterMb / limitMb;
}

// Starts work that ends off the UI thread and calls `done` back on it, while
// a 5 ms timer ticks on this (the UI) thread. Returns the longest the event
// loop went without turning, in milliseconds.
double longestUiGapMs(const std::function<void(QEventLoop&)>& start, int* ticks) {
    QEventLoop loop;
    QTimer ticker;
    ticker.setInterval(5);
    QElapsedTimer sinceLastTick;
    double gapMs = 0;
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        gapMs = std::max(gapMs, sinceLastTick.nsecsElapsed() / 1e6);
        sinceLastTick.restart();
        ++*ticks;
    });
    sinceLastTick.start();
    ticker.start();
    start(loop);
    loop.exec();
    return std::max(gapMs, sinceLastTick.nsecsElapsed() / 1e6);
}

// The main page's own intake (DocumentIntake: QtConcurrent, result applied on
// the UI thread) reads the document. "max_ui_gap_ms" is the longest the UI
// thread's event loop stood still meanwhile; "idle_gap_ms" the same measure
// while a worker merely sleeps for as long: the machine's scheduling noise.
void BM_UiThreadWhileReading(benchmark::State& state, FixtureFn fixture) {
    const LargePdf& pdf = fixture();
    double worstGapMs = 0;
    double worstIdleGapMs = 0;
    int ticks = 0;
    for (auto _ : state) {
        DocumentIntake intake;
        bool ok = false;
        QElapsedTimer readTime;
        readTime.start();
        const double gapMs = longestUiGapMs(
            [&](QEventLoop& loop) {
                QObject::connect(&intake, &DocumentIntake::finished, &loop,
                                 [&](const QString&, const DocumentReadResult& result) {
                                     ok = result.status == DocumentReadStatus::Ok;
                                     loop.quit();
                                 });
                intake.start(pdf.path);
            },
            &ticks);
        const auto readMs = static_cast<unsigned long>(readTime.elapsed());
        if (!ok) {
            state.SkipWithError("the document was not read");
            return;
        }
        worstGapMs = std::max(worstGapMs, gapMs);

        state.PauseTiming();
        int idleTicks = 0;
        QFutureWatcher<void> sleeper;
        worstIdleGapMs = std::max(
            worstIdleGapMs,
            longestUiGapMs(
                [&](QEventLoop& loop) {
                    QObject::connect(&sleeper, &QFutureWatcher<void>::finished, &loop,
                                     &QEventLoop::quit);
                    sleeper.setFuture(QtConcurrent::run([readMs] { QThread::msleep(readMs); }));
                },
                &idleTicks));
        state.ResumeTiming();
    }
    setDocumentCounters(state, pdf);
    state.counters["max_ui_gap_ms"] = worstGapMs;
    state.counters["idle_gap_ms"] = worstIdleGapMs;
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
BENCHMARK_CAPTURE(BM_ExtractPeakMemory, thousand_pages, &thousandPagePdf)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_ExtractPeakMemory, fifty_megabytes, &fiftyMegabytePdf)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_UiThreadWhileReading, thousand_pages, &thousandPagePdf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_UiThreadWhileReading, fifty_megabytes, &fiftyMegabytePdf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
} // namespace qm::bench
