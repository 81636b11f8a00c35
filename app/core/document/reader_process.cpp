/*
 * Runs a separate reader program on a document and turns the protocol lines it prints into a
 * result for the caller. Both entry points, one for text and candidates and one for page previews,
 * build an argument list and hand it to runReader, which starts the process, enforces the limits
 * and passes each parsed line to a callback. The callback stores or forwards what it gets, and
 * only after the run is over do the entry points weigh how it ended against what was received.
 * Everything happens on the calling thread, which is blocked until the reader has ended or been
 * stopped.
 */
#include "core/document/reader_process.h"

#include "core/document/document_kind.h"
#include "core/document/reader_protocol.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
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
// Sanitizers reserve a huge range of virtual addresses for their shadow memory, so a build with
// one could not start under RLIMIT_AS. GCC announces the address sanitizer with this macro, Clang
// through __has_feature below.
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

// The longest single wait for output, and so roughly how late a cancel or a passed time limit is
// noticed.
constexpr int pollMs = 50;

DocumentReadResult errorWith(const QString& message) {
    DocumentReadResult result;
    result.status = DocumentReadStatus::Error;
    result.message = message;
    return result;
}

// For bare descriptions only: the timed-out and stopped messages already begin with the prefix and
// go through errorWith instead.
DocumentReadResult failed(const QString& description) {
    return errorWith(QStringLiteral("エラー: ") + description);
}

DocumentReadResult cancelled() {
    DocumentReadResult result;
    result.status = DocumentReadStatus::Cancelled;
    return result;
}

// kill() only requests the end, so this waits for the process to be gone, but no more than five
// seconds, so that the caller is not held up without bound.
void stop(QProcess& process) {
    process.kill();
    process.waitForFinished(5000);
}

} // namespace

// The environment variable wins and is returned unchecked, so a wrong path there shows up only
// when the reader is started.
QString defaultReaderProgram() {
    const QString configured = qEnvironmentVariable("QM_READER_PATH");
    if (!configured.isEmpty())
        return configured;
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath() + QStringLiteral("/quillmarsh-reader.exe");
#else
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/quillmarsh-reader");
    // An installed quillmarsh-cli is in bin/, the reader with the app's other
    // programs in lib/quillmarsh/.
    const QString installed = QCoreApplication::applicationDirPath() +
                              QStringLiteral("/../lib/quillmarsh/quillmarsh-reader");
    // The installed place is used only when nothing executable lies beside the program. With
    // neither present the path beside it is returned, and the start then fails with a message.
    if (!QFileInfo(beside).isExecutable() && QFileInfo(installed).isExecutable())
        return QFileInfo(installed).canonicalFilePath();
    return beside;
#endif
}

QString readingTimedOutMessage(int seconds) {
    return QStringLiteral("エラー: 読み込みに %1 秒以上かかったため中止しました"
                          "(PDFが壊れているか、複雑すぎる可能性があります)")
        .arg(seconds);
}

QString documentTimedOutMessage(int seconds) {
    return QStringLiteral("エラー: この書類の読み込みに合計 %1 秒以上かかったため中止しました"
                          "(画像の文字認識に時間がかかりすぎたか、PDFが複雑すぎる可能性があります)")
        .arg(seconds);
}

QString readingStoppedMessage() {
    return QStringLiteral("エラー: 読み込み中にPDFエンジンが止まりました"
                          "(メモリの上限を超えたか、PDFが壊れている可能性があります)");
}

namespace {

// How a run of the reader ended, apart from what its lines said.
enum class ReaderEnd { Finished, Crashed, Cancelled, TimedOut, DocumentTimedOut, NotStarted };

// exitCode means something only for Finished, and startError is set only for NotStarted.
struct ReaderRun {
    ReaderEnd end = ReaderEnd::Finished;
    int exitCode = 0;
    QString startError;
};

// Runs the reader with `arguments` under `limits` and hands each protocol
// line to `onLine` on the calling thread. A progress or page line starts a new
// stage with its own time; the whole run has the document's time (and the
// wind-up after it) whatever the lines say. Blocking; the reader is killed
// when cancelled or out of time.
ReaderRun runReader(const QString& readerProgram, const QStringList& arguments,
                    const ReaderLimits& limits, const std::function<bool()>& isCancelled,
                    const std::function<void(const reader_protocol::Line&)>& onLine) {
    QProcess process;
    process.setProgram(readerProgram);
    process.setArguments(arguments);
    // Nobody reads the error channel here, and QProcess would otherwise keep all of it in memory,
    // however much the reader writes.
    process.setStandardErrorFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    // Runs in the child between fork and exec: only async-signal-safe calls.
    const rlim_t addressSpace = addressSpaceCanBeLimited && limits.addressSpaceBytes > 0
                                    ? rlim_t(limits.addressSpaceBytes)
                                    : RLIM_INFINITY;
    // Worked out before the fork and captured by value, so the child has only plain numbers to
    // read. Zero or less means no limit, and RLIM_INFINITY is then passed on without the five
    // seconds added below, which would overflow it.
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
        // Soft and hard limit are equal, so an unprivileged reader cannot raise its own ceiling;
        // allocations beyond it fail inside the reader.
        const rlimit memory{addressSpace, addressSpace};
        ::setrlimit(RLIMIT_AS, &memory);
        // SIGXCPU at the soft limit, SIGKILL a little later.
        const rlimit time{cpu, cpu == RLIM_INFINITY ? cpu : cpu + 5};
        ::setrlimit(RLIMIT_CPU, &time);
    });
#endif
    process.start(QIODevice::ReadOnly);
    // A cancel is not looked at during this wait; both clocks start after it, so a slow launch
    // costs the document none of its time.
    if (!process.waitForStarted(30000))
        return {ReaderEnd::NotStarted, 0, process.errorString()};

    QElapsedTimer whole;
    whole.start();
    // In milliseconds, with -1 for no limit. If the document had 60 seconds and the wind-up were
    // 10, the reader would be stopped after 70000 ms.
    const qint64 wholeMs = limits.secondsPerDocument > 0
                               ? qint64(limits.secondsPerDocument + readerWindUpSeconds) * 1000
                               : -1;
    QElapsedTimer stage;
    stage.start();
    // Output arrives in arbitrary pieces, so an unfinished line stays here until its line feed
    // comes: after "ab\ncd" the line "ab" is taken and "cd" waits.
    QByteArray pending;
    const auto takeLines = [&] {
        pending += process.readAllStandardOutput();
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const std::optional<reader_protocol::Line> line =
                reader_protocol::parseLine(pending.left(end));
            // Removed before the check below, because a line that does not parse would otherwise
            // be found again forever.
            pending.remove(0, end + 1);
            if (!line)
                continue;
            if (line->kind == reader_protocol::Line::Kind::Progress ||
                line->kind == reader_protocol::Line::Kind::Page)
                stage.restart(); // each recognised or drawn page gets its own time
            onLine(*line);
        }
    };
    // A cancel is checked before the time limits, so it is what gets reported when both apply.
    while (process.state() != QProcess::NotRunning) {
        if (isCancelled && isCancelled()) {
            stop(process);
            return {ReaderEnd::Cancelled, 0, {}};
        }
        // Unlike the document's time, this limit has no value that turns it off: with zero the run
        // ends almost at once.
        if (stage.elapsed() > qint64(limits.secondsPerStage) * 1000) {
            stop(process);
            return {ReaderEnd::TimedOut, 0, {}};
        }
        if (wholeMs >= 0 && whole.elapsed() > wholeMs) {
            stop(process);
            return {ReaderEnd::DocumentTimedOut, 0, {}};
        }
        // Returns early when output arrives or the reader exits. The return value is not needed,
        // since the loop condition notices the exit.
        process.waitForReadyRead(pollMs);
        takeLines();
    }
    // Picks up output still buffered when the process ended. A last line without a line feed is
    // not handed on.
    takeLines();
    return {process.exitStatus() == QProcess::CrashExit ? ReaderEnd::Crashed : ReaderEnd::Finished,
            process.exitCode(),
            {}};
}

} // namespace

DocumentReadResult readDocumentInReader(const QString& readerProgram, const QString& path,
                                        const ReaderLimits& limits,
                                        const std::function<bool()>& isCancelled,
                                        const std::function<void(int, int)>& progress,
                                        bool recognizeScans, const QString& settingsFile,
                                        const QString& textFolder) {
    // Decided from the name alone, before any process is started.
    if (!isSupportedDocument(path)) {
        DocumentReadResult result;
        result.status = DocumentReadStatus::NotPdf;
        result.message = notPdfMessage(path);
        return result;
    }
    QStringList arguments;
    if (!recognizeScans)
        arguments.append(QStringLiteral("--no-ocr"));
    if (!settingsFile.isEmpty())
        arguments << QStringLiteral("--settings") << settingsFile;
    // The reader ends recognition by itself at this time, with the pages read
    // until then, and so has written its result before runReader gives up on
    // it readerWindUpSeconds later.
    if (limits.secondsPerDocument > 0)
        arguments << QStringLiteral("--seconds") << QString::number(limits.secondsPerDocument);
    if (!textFolder.isEmpty())
        arguments << QStringLiteral("--text-folder") << textFolder;
    // The text is cut only when there is a folder in which the whole of it can be kept.
    if (!textFolder.isEmpty() && limits.resultTextUnits > 0)
        arguments << QStringLiteral("--text-units") << QString::number(limits.resultTextUnits);
    // Ends the options, so a path beginning with a dash is still taken as a path.
    arguments << QStringLiteral("--") << path;

    // Stays empty until a result line arrives, which tells a silent reader from one that reported
    // an error itself. A later result line replaces an earlier one.
    std::optional<DocumentReadResult> result;
    const ReaderRun run = runReader(
        readerProgram, arguments, limits, isCancelled, [&](const reader_protocol::Line& line) {
            if (line.kind == reader_protocol::Line::Kind::Progress) {
                if (progress)
                    progress(line.page, line.pages);
            } else if (line.kind == reader_protocol::Line::Kind::Result) {
                result = line.result;
            }
        });
    // A failed start, a cancel or a timeout decides the outcome even if a result line had already
    // come in.
    switch (run.end) {
    case ReaderEnd::NotStarted:
        return failed(QStringLiteral("読み取り処理を開始できません (%1)").arg(run.startError));
    case ReaderEnd::Cancelled:
        return cancelled();
    case ReaderEnd::TimedOut:
        return errorWith(readingTimedOutMessage(limits.secondsPerStage));
    case ReaderEnd::DocumentTimedOut:
        return errorWith(documentTimedOutMessage(limits.secondsPerDocument));
    case ReaderEnd::Crashed:
    case ReaderEnd::Finished:
        break;
    }
    // A complete result counts even when the reader crashed after writing it.
    if (result)
        return *result;
    if (run.end == ReaderEnd::Crashed)
        return errorWith(readingStoppedMessage());
    return failed(
        QStringLiteral("読み取り処理が結果を返しませんでした (終了コード %1)").arg(run.exitCode));
}

// onPage must be callable, as it is called without a check. Pages are handed over while the reader
// is still drawing, so the caller may already have some when the run fails, and drawn still counts
// them.
PagePreviewsResult renderPagesInReader(const QString& readerProgram, const QString& path,
                                       const QString& folder, const ReaderLimits& limits,
                                       const std::function<bool()>& isCancelled,
                                       const std::function<void(const PagePreview&)>& onPage) {
    PagePreviewsResult result;
    // Unset means that no end line came, which differs from an end line whose failure text is
    // empty.
    std::optional<QString> endFailure;
    const QStringList arguments{QStringLiteral("--pages"), folder, QStringLiteral("--"), path};
    const ReaderRun run = runReader(
        readerProgram, arguments, limits, isCancelled, [&](const reader_protocol::Line& line) {
            if (line.kind == reader_protocol::Line::Kind::Page) {
                ++result.drawn;
                onPage(line.preview);
            } else if (line.kind == reader_protocol::Line::Kind::PagesEnd) {
                endFailure = line.failure;
            }
        });
    switch (run.end) {
    case ReaderEnd::NotStarted:
        result.failure =
            QStringLiteral("エラー: 読み取り処理を開始できません (%1)").arg(run.startError);
        return result;
    case ReaderEnd::Cancelled:
        result.cancelled = true;
        return result;
    case ReaderEnd::TimedOut:
        result.failure = readingTimedOutMessage(limits.secondsPerStage);
        return result;
    case ReaderEnd::DocumentTimedOut:
        result.failure = documentTimedOutMessage(limits.secondsPerDocument);
        return result;
    case ReaderEnd::Crashed:
    case ReaderEnd::Finished:
        break;
    }
    // The reader's own account comes first, so a crash after the end line does not change the
    // outcome.
    if (endFailure)
        result.failure = *endFailure;
    else if (run.end == ReaderEnd::Crashed)
        result.failure = readingStoppedMessage();
    else
        result.failure =
            QStringLiteral("エラー: 読み取り処理が結果を返しませんでした (終了コード %1)")
                .arg(run.exitCode);
    return result;
}

} // namespace qm
