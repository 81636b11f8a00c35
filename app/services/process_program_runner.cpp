/*
 * Gives each run a QProcess of its own and turns its signals into one Outcome. A normal end or a
 * crash arrives through finished, a failed start through errorOccurred, and both end in the shared
 * finish step.
 */
#include "services/process_program_runner.h"

#include <QProcess>

namespace qm {

void ProcessProgramRunner::run(const QString& program, const QStringList& arguments,
                               std::function<void(const Outcome&)> done) {
    auto* process = new QProcess(this);
    // The browser's own output is of no interest here.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto finish = [process, done = std::move(done)](const Outcome& outcome) {
        // Disconnecting first keeps a later signal from reporting twice. The process is emitting a
        // signal at this point, so it may only be deleted later.
        process->disconnect();
        process->deleteLater();
        if (done) {
            done(outcome);
        }
    };
    connect(process, &QProcess::finished, this,
            [process, finish](int exitCode, QProcess::ExitStatus status) {
                Outcome outcome;
                outcome.started = true;
                // After a crash started stays true and the code is -1, which tells it from a
                // failed start.
                outcome.exitCode = status == QProcess::NormalExit ? exitCode : -1;
                if (status != QProcess::NormalExit) {
                    outcome.error = process->errorString();
                }
                finish(outcome);
            });
    connect(process, &QProcess::errorOccurred, this,
            [process, finish](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart) {
                    return; // a crash is reported through finished()
                }
                Outcome outcome;
                outcome.error = process->errorString();
                finish(outcome);
            });
    process->start(program, arguments);
}

} // namespace qm
