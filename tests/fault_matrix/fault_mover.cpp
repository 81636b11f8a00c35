// Moves one file with safelyMoveFile, for the fault matrix: the test kills
// this process at a chosen point of the copy fallback and then checks what is
// left on disk.
//
//   qm_fault_mover SOURCE TARGET [none|at-fallback|at-first-delete-retry]
//   qm_fault_mover --file SOURCE SAVE_DIR JOURNAL
//
// --file files SOURCE as the app does (20240501, 1100, Amazon), recorded in
// JOURNAL, and kills itself the moment the copy has its final name, before
// the source is deleted: what a machine switched off at that moment leaves.
//
// "at-..." makes the process kill itself (SIGKILL, no clean-up of any kind)
// the moment the move reaches that step. Prints the final path and exits 0,
// or prints the notice text and exits 1.
#include "core/base/debug_log.h"
#include "core/filing/filing.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>

namespace {

void killSelfAt(const QString& killPoint) {
    qm::setDebugLogSink([killPoint](const QString& line) {
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
        const bool fallback = line.startsWith(QStringLiteral("rename失敗"));
        const bool firstRetry = line.startsWith(QStringLiteral("元ファイル削除リトライ 1/5"));
        if ((killPoint == QStringLiteral("at-fallback") && fallback) ||
            (killPoint == QStringLiteral("at-first-delete-retry") && firstRetry)) {
            std::fflush(stderr);
            std::raise(SIGKILL);
        }
    });
}

} // namespace

int fileAndDieAfterPublishing(const QStringList& args) {
    qm::FilingRequest request;
    request.sourcePath = args.value(2);
    request.saveDirectory = args.value(3);
    request.values = {
        QStringLiteral("20240501"), QStringLiteral("1100"), QStringLiteral("Amazon"), {}};
    request.fileName = QStringLiteral("20240501_1100_Amazon.pdf");
    request.journalPath = args.value(4);
    qm::MoveOptions options;
    options.stepReached = [](qm::MoveStep step) {
        if (step == qm::MoveStep::Published)
            std::raise(SIGKILL);
    };
    try {
        qm::fileDocument(request, options);
        std::printf("filed without reaching the copy fallback\n");
        return 0;
    } catch (const std::exception& failure) {
        std::printf("%s\n", qm::renameFailureNotice(failure).toUtf8().constData());
        return 1;
    }
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QStringLiteral("--file") && args.size() == 5)
        return fileAndDieAfterPublishing(args);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: qm_fault_mover SOURCE TARGET [kill point]\n");
        return 2;
    }
    killSelfAt(args.value(3, QStringLiteral("none")));
    try {
        const qm::MoveOutcome outcome = qm::safelyMoveFile(args[1], args[2]);
        std::printf("%s\n", outcome.targetPath.toUtf8().constData());
        return 0;
    } catch (const std::exception& failure) {
        std::printf("%s\n", qm::renameFailureNotice(failure).toUtf8().constData());
        return 1;
    }
}
