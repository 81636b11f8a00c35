// Whole processes, as a user or a script starts them: `quillmarsh-cli extract`
// against poppler's `pdftotext` on the same 100-page Japanese PDF, run in turn
// (A B A B ...) so that both see the same machine; the ratio is taken pair by
// pair and its median reported, for the wall time and for the CPU time (user +
// system, the steadier figure on a shared machine), with the load average
// before and after. Two PDFs: drawn with QPdfWriter (embedded font), and a
// dense invoice made with ReportLab (standard Japanese font, not embedded).
// Then how the time grows from 100 to 10,000 pages, and the start-up plus
// read of a one-page receipt, which is what a drop costs.

#include "bench_texts.h"
#include "support/pdf_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

extern char** environ;

namespace qm::bench {
namespace {

struct Run {
    double wallMs = -1; // negative: the program could not be run or failed
    double cpuMs = -1;  // user + system time of the child
};

double milliseconds(const timeval& time) {
    return double(time.tv_sec) * 1000 + double(time.tv_usec) / 1000;
}

// Runs the program with its output to /dev/null; wall time from the start to
// the end of the child, and the child's CPU time. (Not its peak memory: the kernel's high-water
// mark of a spawned child starts from this process's own, so measure memory with /usr/bin/time -v
// in a fresh shell instead.)
Run runProcess(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {};
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return {
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
        milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime)};
}

// The load average over the last minute: how busy the machine was.
double loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// One run of a and then one of b per iteration, in turn; nothing (and the
// benchmark skipped) when a run fails.
std::optional<std::vector<std::pair<Run, Run>>> pairedRuns(benchmark::State& state,
                                                           const std::vector<std::string>& a,
                                                           const std::vector<std::string>& b) {
    std::vector<std::pair<Run, Run>> pairs;
    for (auto _ : state) {
        pairs.emplace_back(runProcess(a), runProcess(b));
        if (pairs.back().first.wallMs < 0 || pairs.back().second.wallMs < 0) {
            state.SkipWithError("a run failed");
            return std::nullopt;
        }
    }
    return pairs;
}

// Argument 0: the PDF drawn with QPdfWriter; 1: the ReportLab invoice.
QString hundredPageFixture(int which) {
    return which == 0 ? hundredPagePdf() : denseInvoicePdf(100);
}

void BM_CliExtractVsPdftotext100Pages(benchmark::State& state) {
    const QString fixture = hundredPageFixture(int(state.range(0)));
    if (fixture.isEmpty()) {
        state.SkipWithError("fixture not written (python3 with ReportLab missing?)");
        return;
    }
    const std::string pdf = fixture.toStdString();
    const std::vector<std::string> cli = {QM_CLI_PATH, "extract", pdf};
    const std::vector<std::string> pdftotext = {"pdftotext", "-enc", "UTF-8", pdf, "/dev/null"};
    if (runProcess(cli).wallMs < 0 || runProcess(pdftotext).wallMs < 0) { // also the warm-up
        state.SkipWithError("quillmarsh-cli or pdftotext could not read the fixture");
        return;
    }
    const double loadBefore = loadAverage();
    const auto pairs = pairedRuns(state, cli, pdftotext);
    if (!pairs)
        return;
    std::vector<double> ratios, cpuRatios, cliMs, toolMs, cliCpuMs, toolCpuMs;
    for (const auto& [a, b] : *pairs) {
        ratios.push_back(a.wallMs / b.wallMs);
        cpuRatios.push_back(a.cpuMs / std::max(b.cpuMs, 1.0));
        cliMs.push_back(a.wallMs);
        toolMs.push_back(b.wallMs);
        cliCpuMs.push_back(a.cpuMs);
        toolCpuMs.push_back(b.cpuMs);
    }
    state.counters["ratio_median"] = median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["cli_ms"] = median(cliMs);
    state.counters["pdftotext_ms"] = median(toolMs);
    state.counters["cpu_ratio_median"] = median(cpuRatios);
    state.counters["cli_cpu_ms"] = median(cliCpuMs);
    state.counters["pdftotext_cpu_ms"] = median(toolCpuMs);
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = loadAverage();
}
BENCHMARK(BM_CliExtractVsPdftotext100Pages)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same invoice with 100 and with 10,000 pages, read in turn: the time must
// grow with the page count and no faster (at most 120 times for 100 times the
// pages).
void BM_CliExtractGrowth100To10000Pages(benchmark::State& state) {
    const QString small = denseInvoicePdf(100);
    const QString large = denseInvoicePdf(10000);
    if (small.isEmpty() || large.isEmpty()) {
        state.SkipWithError("fixture not written (python3 with ReportLab missing?)");
        return;
    }
    const std::vector<std::string> smallRun = {QM_CLI_PATH, "extract", small.toStdString()};
    const std::vector<std::string> largeRun = {QM_CLI_PATH, "extract", large.toStdString()};
    runProcess(smallRun); // warm-up
    const auto pairs = pairedRuns(state, smallRun, largeRun);
    if (!pairs)
        return;
    std::vector<double> wallGrowth, cpuGrowth;
    for (const auto& [a, b] : *pairs) {
        wallGrowth.push_back(b.wallMs / a.wallMs);
        cpuGrowth.push_back(b.cpuMs / std::max(a.cpuMs, 1.0));
    }
    state.counters["wall_growth_median"] = median(wallGrowth);
    state.counters["cpu_growth_median"] = median(cpuGrowth);
    state.counters["load_after"] = loadAverage();
}
BENCHMARK(BM_CliExtractGrowth100To10000Pages)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CliExtractOneReceipt(benchmark::State& state) {
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("receipt.pdf"));
    constexpr double mm = 72 / 25.4;
    if (!testing::writeReceiptPdf(
            file,
            {QSizeF(58 * mm, 110),
             10,
             9,
             13.5,
             {{"Amazon.co.jp"}, {"2024/05/01 12:30"}, {"コーヒー", "¥300"}, {"合計", "¥300"}}})) {
        state.SkipWithError("fixture not written");
        return;
    }
    const std::vector<std::string> cli = {QM_CLI_PATH, "extract", file.toStdString()};
    runProcess(cli); // warm-up
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        const Run run = runProcess(cli);
        if (run.wallMs < 0) {
            state.SkipWithError("quillmarsh-cli failed");
            return;
        }
        wall.push_back(run.wallMs);
        cpu.push_back(run.cpuMs);
    }
    state.counters["cli_ms_median"] = median(wall);
    state.counters["cli_cpu_ms_median"] = median(cpu);
    state.counters["load_after"] = loadAverage();
}
BENCHMARK(BM_CliExtractOneReceipt)->Iterations(21)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace qm::bench
