#pragma once

#include "services/program_runner.h"

#include <QObject>

namespace qm {

// Starts programs with QProcess (an argument list, never a shell) and reports
// the exit code from the event loop, so the caller's thread never waits.
class ProcessProgramRunner final : public QObject, public ProgramRunner {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProcessProgramRunner)

public:
    explicit ProcessProgramRunner(QObject* parent = nullptr) : QObject(parent) {}
    void run(const QString& program, const QStringList& arguments,
             std::function<void(const Outcome&)> done) override;
};

} // namespace qm
