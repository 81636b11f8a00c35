// Start-up of quillmarsh with the real app library: time from starting the
// process to the engine's first frame (the moment the window is shown),
// measured from outside, plus the engine's own figure since process start.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Serves both as the text that ends the timing loop and as the tail of the pattern that reads the
// engine's figure, so the two look for the same trace line.
const QString kFirstFrame = QStringLiteral("first frame presented");

// Both folders are made first because QFile creates the ini but not its missing parents. The path
// under `home` must agree with the XDG_CONFIG_HOME value set in the benchmark.
void prepareSettings(const QTemporaryDir& home) {
    QDir(home.path()).mkpath(QStringLiteral("config/quillmarsh"));
    QDir(home.path()).mkpath(QStringLiteral("receipts"));
    QFile ini(home.filePath(QStringLiteral("config/quillmarsh/quillmarsh.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[General]\nsave_directory=" +
                  home.filePath(QStringLiteral("receipts")).toUtf8() + "\n");
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const QString program = QStringLiteral(QM_BUNDLE_DIR "/quillmarsh");
    if (!QFile::exists(QStringLiteral(QM_BUNDLE_DIR "/data/app.so"))) {
        state.SkipWithError("data/app.so is not built");
        return;
    }
    QTemporaryDir home;
    prepareSettings(home);
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QM_ENGINE_TRACE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    // Captures the number before the marker: "qm-engine: 312.5 ms: first frame presented" yields
    // 312.5. As the figure precedes the marker, it has arrived once the marker is seen.
    const QRegularExpression engineFigure(QStringLiteral("qm-engine: ([0-9.]+) ms: ") +
                                          kFirstFrame);
    double engineMsTotal = 0;

    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        process.start(program, {});
        // waitForReadyRead watches the current channel only, so it must be stderr, where the
        // marker is looked for.
        process.setReadChannel(QProcess::StandardError);
        QByteArray err;
        bool seen = false;
        // The 20 seconds bound each wait for new output, not the whole start. Chunks are gathered
        // in `err` because a read may end in the middle of the marker.
        while (!seen && process.waitForReadyRead(20000)) {
            err += process.readAllStandardError();
            seen = err.contains(kFirstFrame.toUtf8());
        }
        // Taken before the kill so that shutdown is not counted; SetIterationTime expects seconds,
        // hence the division by 1e9.
        const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        process.kill();
        process.waitForFinished();
        if (!seen) {
            state.SkipWithError("no first frame");
            return;
        }
        state.SetIterationTime(elapsed);
        const auto match = engineFigure.match(QString::fromUtf8(err));
        engineMsTotal += match.hasMatch() ? match.captured(1).toDouble() : 0;
    }
    state.counters["engine_ms_since_process_start"] =
        benchmark::Counter(engineMsTotal, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

// QProcess needs the application object, but no event loop runs: the benchmark uses the blocking
// wait calls.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
