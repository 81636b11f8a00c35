// Whole processes, as a user or a script starts them: `quillmarsh-cli extract`
// against poppler's `pdftotext` on the same 100-page Japanese PDF, run in turn
// (A B A B ...) so that both see the same machine; the ratio is taken pair by
// pair and its median reported. And the start-up plus read of a one-page
// receipt, which is what a drop costs.

#include "bench_texts.h"
#include "support/pdf_writer.h"

#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace qm::bench {
namespace {

struct Run {
    double wallMs = -1; // negative: the program could not be run or failed
};

// Runs the program with its output to /dev/null; wall time from the start to
// the end of the child. (Not its peak memory: the kernel's high-water mark of
// a spawned child starts from this process's own, so measure memory with
// /usr/bin/time -v in a fresh shell instead.)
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
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count()};
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void BM_CliExtractVsPdftotext100Pages(benchmark::State& state) {
    const std::string pdf = hundredPagePdf().toStdString();
    const std::vector<std::string> cli = {QM_CLI_PATH, "extract", pdf};
    const std::vector<std::string> pdftotext = {"pdftotext", "-enc", "UTF-8", pdf, "/dev/null"};
    if (runProcess(cli).wallMs < 0 || runProcess(pdftotext).wallMs < 0) { // also the warm-up
        state.SkipWithError("quillmarsh-cli or pdftotext could not read the fixture");
        return;
    }
    std::vector<double> ratios, cliMs, toolMs;
    for (auto _ : state) {
        const Run a = runProcess(cli);
        const Run b = runProcess(pdftotext);
        if (a.wallMs < 0 || b.wallMs < 0) {
            state.SkipWithError("a run failed");
            return;
        }
        ratios.push_back(a.wallMs / b.wallMs);
        cliMs.push_back(a.wallMs);
        toolMs.push_back(b.wallMs);
    }
    state.counters["ratio_median"] = median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["cli_ms"] = median(cliMs);
    state.counters["pdftotext_ms"] = median(toolMs);
}
BENCHMARK(BM_CliExtractVsPdftotext100Pages)
    ->Iterations(9)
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
    std::vector<double> wall;
    for (auto _ : state) {
        const Run run = runProcess(cli);
        if (run.wallMs < 0) {
            state.SkipWithError("quillmarsh-cli failed");
            return;
        }
        wall.push_back(run.wallMs);
    }
    state.counters["cli_ms_median"] = median(wall);
}
BENCHMARK(BM_CliExtractOneReceipt)->Iterations(21)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace qm::bench
