#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace qm {

// Starts an external program with an argument list (never through a shell)
// and reports its exit code on the UI thread without blocking it.
class ProgramRunner {
public:
    virtual ~ProgramRunner() = default;
    struct Outcome {
        bool started = false;
        int exitCode = -1;
        QString error; // why it could not be started
    };
    virtual void run(const QString& program, const QStringList& arguments,
                     std::function<void(const Outcome&)> done) = 0;
};

} // namespace qm
