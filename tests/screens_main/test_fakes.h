/*
 * Stands in for the app's dialogs, package information, folder prompts and program starts, so
 * tests run without a user or a real process. A test sets the answers beforehand, lets the code
 * under test call through the service interfaces, then reads what was recorded. Dialog answers are
 * queues used up in call order, while the other fakes keep giving the same answer until the test
 * changes it. Nothing here is locked, so calls and checks belong on one thread.
 */
#pragma once

#include "services/file_dialogs.h"
#include "services/package_info.h"
#include "services/program_runner.h"
#include "services/save_folder_prompts.h"
#include "support/fixed_clock.h"

#include <QList>
#include <QQueue>
#include <stdexcept>

namespace qm::testing {

// Answers the file dialogs from queues; an empty queue answers "cancelled".
class FakeFileDialogs final : public FileDialogs {
public:
    // A queued nullopt also means "cancelled", so a test can cancel one dialog and answer the
    // next.
    QQueue<std::optional<QString>> openAnswers;
    QQueue<std::optional<QString>> folderAnswers;
    QQueue<QStringList> openManyAnswers; // multi-selection; falls back to openAnswers
    QQueue<std::optional<QString>> saveAnswers;
    QStringList saveSuggestions;
    QStringList openTitles;
    QList<QStringList> openExtensions;
    QStringList folderTitles;

    std::optional<QString> openFile(QWidget*, const QString& title,
                                    const QStringList& extensions) override {
        openTitles << title;
        openExtensions << extensions;
        return openAnswers.isEmpty() ? std::nullopt : openAnswers.dequeue();
    }
    std::optional<QString> pickFolder(QWidget*, const QString& title) override {
        folderTitles << title;
        return folderAnswers.isEmpty() ? std::nullopt : folderAnswers.dequeue();
    }
    QStringList openFiles(QWidget* parent, const QString& title,
                          const QStringList& extensions) override {
        // Nothing is recorded before this check, because on the fallback path openFile does its
        // own recording; noting the title here as well would list it twice.
        if (openManyAnswers.isEmpty()) {
            return FileDialogs::openFiles(parent, title, extensions);
        }
        openTitles << title;
        openExtensions << extensions;
        return openManyAnswers.dequeue();
    }
    // Keeps the suggested name alone; the title and the extensions are dropped.
    std::optional<QString> saveFile(QWidget*, const QString&, const QString& suggestedName,
                                    const QStringList&) override {
        saveSuggestions << suggestedName;
        return saveAnswers.isEmpty() ? std::nullopt : saveAnswers.dequeue();
    }
};

class FakePackageInfo final : public PackageInfo {
public:
    QString version;
    // When set, productVersion throws instead of returning, for testing how callers cope without a
    // version.
    bool fails = false;
    QString productVersion() const override {
        if (fails) {
            throw std::runtime_error("no version");
        }
        return version;
    }
    QString appName() const override { return QStringLiteral("quillmarsh"); }
};

class FakeSaveFolderPrompts final : public SaveFolderPrompts {
public:
    int firstRunShown = 0;
    int changeAsked = 0;
    // Declines by default, so a test that expects the folder change to go through must set this to
    // true.
    bool changeAnswer = false;
    bool showFirstRunNotice(QWidget*) override {
        ++firstRunShown;
        return true;
    }
    bool confirmChange(QWidget*) override {
        ++changeAsked;
        return changeAnswer;
    }
};

// Records program starts and answers with a fixed outcome.
class FakeProgramRunner final : public ProgramRunner {
public:
    struct Call {
        QString program;
        QStringList arguments;
    };
    QList<Call> calls;
    Outcome outcome{true, 0, {}};
    // Records the call first and then runs done before returning, so the callback can already find
    // its call in the list. Code that relies on done coming later will behave differently here. An
    // empty done would throw.
    void run(const QString& program, const QStringList& arguments,
             std::function<void(const Outcome&)> done) override {
        calls.append({program, arguments});
        done(outcome);
    }
};

} // namespace qm::testing
