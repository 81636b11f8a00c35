#include "core/document/reader_process.h"

#include "core/document/document_kind.h"
#include "core/document/reader_protocol.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif
#endif

namespace qm {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSpaceCanBeLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) ||                         \
    __has_feature(thread_sanitizer)
constexpr bool addressSpaceCanBeLimited = false;
#else
constexpr bool addressSpaceCanBeLimited = true;
#endif
#else
constexpr bool addressSpaceCanBeLimited = true;
#endif

constexpr int pollMs = 50;

DocumentReadResult errorWith(const QString& message) {
    DocumentReadResult result;
    result.status = DocumentReadStatus::Error;
    result.message = message;
    return result;
}

DocumentReadResult failed(const QString& description) {
    return errorWith(QStringLiteral("エラー: ") + description);
}

DocumentReadResult cancelled() {
    DocumentReadResult result;
    result.status = DocumentReadStatus::Cancelled;
    return result;
}

void stop(QProcess& process) {
    process.kill();
    process.waitForFinished(5000);
}

} // namespace

QString defaultReaderProgram() {
    const QString configured = qEnvironmentVariable("QM_READER_PATH");
    if (!configured.isEmpty())
        return configured;
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath() + QStringLiteral("/quillmarsh-reader.exe");
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/quillmarsh-reader");
#endif
}

QString readingTimedOutMessage(int seconds) {
    return QStringLiteral("エラー: 読み込みに %1 秒以上かかったため中止しました"
                          "(PDFが壊れているか、複雑すぎる可能性があります)")
        .arg(seconds);
}

QString readingStoppedMessage() {
    return QStringLiteral("エラー: 読み込み中にPDFエンジンが止まりました"
                          "(メモリの上限を超えたか、PDFが壊れている可能性があります)");
}

DocumentReadResult readDocumentInReader(const QString& readerProgram, const QString& path,
                                        const ReaderLimits& limits,
                                        const std::function<bool()>& isCancelled,
                                        const std::function<void(int, int)>& progress,
                                        bool recognizeScans, const QString& settingsFile) {
    if (!isSupportedDocument(path)) {
        DocumentReadResult result;
        result.status = DocumentReadStatus::NotPdf;
        result.message = notPdfMessage(path);
        return result;
    }
    QProcess process;
    process.setProgram(readerProgram);
    QStringList arguments;
    if (!recognizeScans)
        arguments.append(QStringLiteral("--no-ocr"));
    if (!settingsFile.isEmpty())
        arguments << QStringLiteral("--settings") << settingsFile;
    arguments << QStringLiteral("--") << path;
    process.setArguments(arguments);
    process.setStandardErrorFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    // Runs in the child between fork and exec: only async-signal-safe calls.
    const rlim_t addressSpace = addressSpaceCanBeLimited && limits.addressSpaceBytes > 0
                                    ? rlim_t(limits.addressSpaceBytes)
                                    : RLIM_INFINITY;
    const rlim_t cpu = limits.cpuSeconds > 0 ? rlim_t(limits.cpuSeconds) : RLIM_INFINITY;
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([addressSpace, cpu, parent] {
#ifdef Q_OS_LINUX
        // The reader dies with the program that started it: a killed app must
        // not leave a reader spinning on a hostile document for its whole
        // CPU budget. (The signal follows the starting thread, which waits
        // for the reader until it ends.) A parent gone before this line is
        // caught by the pid check.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
#endif
        const rlimit memory{addressSpace, addressSpace};
        ::setrlimit(RLIMIT_AS, &memory);
        // SIGXCPU at the soft limit, SIGKILL a little later.
        const rlimit time{cpu, cpu == RLIM_INFINITY ? cpu : cpu + 5};
        ::setrlimit(RLIMIT_CPU, &time);
    });
#endif
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(30000)) {
        return failed(
            QStringLiteral("読み取り処理を開始できません (%1)").arg(process.errorString()));
    }

    QElapsedTimer stage;
    stage.start();
    QByteArray pending;
    std::optional<DocumentReadResult> result;
    const auto takeLines = [&] {
        pending += process.readAllStandardOutput();
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const std::optional<reader_protocol::Line> line =
                reader_protocol::parseLine(pending.left(end));
            pending.remove(0, end + 1);
            if (!line)
                continue;
            if (line->kind == reader_protocol::Line::Kind::Progress) {
                stage.restart(); // each recognised page gets its own time
                if (progress)
                    progress(line->page, line->pages);
            } else if (line->kind == reader_protocol::Line::Kind::Result) {
                result = line->result;
            }
        }
    };
    while (process.state() != QProcess::NotRunning) {
        if (isCancelled && isCancelled()) {
            stop(process);
            return cancelled();
        }
        if (stage.elapsed() > qint64(limits.secondsPerStage) * 1000) {
            stop(process);
            return errorWith(readingTimedOutMessage(limits.secondsPerStage));
        }
        process.waitForReadyRead(pollMs);
        takeLines();
    }
    takeLines();
    if (result)
        return *result;
    if (process.exitStatus() == QProcess::CrashExit)
        return errorWith(readingStoppedMessage());
    return failed(QStringLiteral("読み取り処理が結果を返しませんでした (終了コード %1)")
                      .arg(process.exitCode()));
}

} // namespace qm
