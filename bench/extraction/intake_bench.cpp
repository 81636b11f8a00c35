// Intake of a 100-page Japanese PDF (read, page texts, normalise, extract)
// against poppler's pdftotext on the same file, both timed in each iteration
// so that the ratio compares like with like on a busy machine.

#include "bench_texts.h"

#include "core/document/document_text.h"
#include "core/document/pdf_text.h"
#include "core/extraction/field_extraction.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace qm::bench {
namespace {

double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double wallMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs pdftotext on the file (text to /dev/null) and returns the CPU time of
// that child in milliseconds, or a negative value when it failed. Started with
// posix_spawn, not fork: a fork would mark this process's memory copy-on-write
// and bill the page faults that follow to the intake measured next.
double runPdftotext(const QString& pdf) {
    const QByteArray file = QFile::encodeName(pdf);
    std::vector<char*> argv = {const_cast<char*>("pdftotext"), const_cast<char*>("-enc"),
                               const_cast<char*>("UTF-8"),     const_cast<char*>(file.constData()),
                               const_cast<char*>("/dev/null"), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "pdftotext", nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

void BM_Intake100PagesVsPdftotext(benchmark::State& state) {
    const QString pdf = hundredPagePdf();
    if (pdf.isEmpty() || runPdftotext(pdf) < 0) {
        state.SkipWithError("fixture or pdftotext missing");
        return;
    }
    double intakeWall = 0, intakeCpu = 0, toolWall = 0, toolCpu = 0;
    for (auto _ : state) {
        double wall = wallMs();
        double cpu = processCpuMs();
        const DocumentReadResult result = readDocument(pdf);
        intakeCpu += processCpuMs() - cpu;
        intakeWall += wallMs() - wall;
        if (result.status != DocumentReadStatus::Ok) {
            state.SkipWithError("intake failed");
            return;
        }
        wall = wallMs();
        toolCpu += runPdftotext(pdf);
        toolWall += wallMs() - wall;
    }
    const double n = double(state.iterations());
    state.counters["intake_ms"] = intakeWall / n;
    state.counters["pdftotext_ms"] = toolWall / n;
    state.counters["ratio_wall"] = intakeWall / toolWall;
    state.counters["intake_cpu_ms"] = intakeCpu / n;
    state.counters["pdftotext_cpu_ms"] = toolCpu / n;
    state.counters["ratio_cpu"] = intakeCpu / toolCpu;
}
BENCHMARK(BM_Intake100PagesVsPdftotext)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The parts of intake, to see where the time goes.
void BM_PageTexts100Pages(benchmark::State& state) {
    QFile file(hundredPagePdf());
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(PdfTextReader::readPageTexts(bytes));
}
BENCHMARK(BM_PageTexts100Pages)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NormalizeAndExtract100Pages(benchmark::State& state) {
    QFile file(hundredPagePdf());
    file.open(QIODevice::ReadOnly);
    const QString raw = joinPageTexts(PdfTextReader::readPageTexts(file.readAll()));
    const QString normalized = normalizeDocumentText(raw);
    const auto part = state.range(0);
    for (auto _ : state) {
        if (part == 0)
            benchmark::DoNotOptimize(normalizeDocumentText(raw));
        if (part == 1)
            benchmark::DoNotOptimize(extractDates(normalized));
        if (part == 2)
            benchmark::DoNotOptimize(extractAmounts(normalized));
        if (part == 3)
            benchmark::DoNotOptimize(detectVendor(normalized));
    }
    state.counters["chars"] = double(raw.size());
}
// 0 normalise, 1 dates, 2 amounts, 3 vendor
BENCHMARK(BM_NormalizeAndExtract100Pages)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qm::bench
