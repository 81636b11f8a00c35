#pragma once

// Test doubles for the platform seams the screens use (file dialogs, notices,
// navigator, prompts, program start, URL opening, package info). The clock is
// FixedClock (support/fixed_clock.h). Library qm_test_support_ui: only the
// screen tests need it, so the command-line tests and the benches stay free
// of widgets.

#include "services/favorites_prompts.h"
#include "services/file_dialogs.h"
#include "services/notices.h"
#include "services/package_info.h"
#include "services/page_navigator.h"
#include "services/program_runner.h"
#include "services/save_folder_prompts.h"
#include "services/url_launcher.h"
#include "support/fixed_clock.h"

#include <QList>
#include <QPair>
#include <QQueue>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>
#include <stdexcept>

namespace qm::testing {

// Answers the file dialogs: from a queue while it has answers, then with the
// standing answer (nullopt: "cancelled"). `whileOpen` runs inside an open or
// save dialog as if the user did something else meanwhile (e.g. closed the
// screen). Every question is recorded.
class FakeFileDialogs final : public FileDialogs {
public:
    QQueue<std::optional<QString>> openAnswers;
    QQueue<QStringList> openManyAnswers; // multi-selection; falls back to openFile
    QQueue<std::optional<QString>> folderAnswers;
    QQueue<std::optional<QString>> saveAnswers;
    std::optional<QString> openAnswer;
    std::optional<QString> saveAnswer;
    std::function<void()> whileOpen;

    int openCalls = 0;
    int saveCalls = 0;
    QStringList openTitles;
    QList<QStringList> openExtensions;
    QStringList folderTitles;
    QStringList saveSuggestions;
    QString lastTitle;
    QString lastSuggestedName;
    QStringList lastExtensions;

    std::optional<QString> openFile(QWidget*, const QString& title,
                                    const QStringList& extensions) override {
        ++openCalls;
        openTitles << title;
        openExtensions << extensions;
        lastTitle = title;
        lastExtensions = extensions;
        runWhileOpen();
        return openAnswers.isEmpty() ? openAnswer : openAnswers.dequeue();
    }
    QStringList openFiles(QWidget* parent, const QString& title,
                          const QStringList& extensions) override {
        if (openManyAnswers.isEmpty()) {
            return FileDialogs::openFiles(parent, title, extensions);
        }
        openTitles << title;
        openExtensions << extensions;
        return openManyAnswers.dequeue();
    }
    std::optional<QString> pickFolder(QWidget*, const QString& title) override {
        folderTitles << title;
        return folderAnswers.isEmpty() ? std::nullopt : folderAnswers.dequeue();
    }
    std::optional<QString> saveFile(QWidget*, const QString& title, const QString& suggestedName,
                                    const QStringList& extensions) override {
        ++saveCalls;
        saveSuggestions << suggestedName;
        lastTitle = title;
        lastSuggestedName = suggestedName;
        lastExtensions = extensions;
        runWhileOpen();
        return saveAnswers.isEmpty() ? saveAnswer : saveAnswers.dequeue();
    }

private:
    void runWhileOpen() {
        if (whileOpen) {
            whileOpen();
        }
    }
};

struct ShownNotice {
    QString message;
    int displayMs = 0;
    bool isError = false;
};

// Records the notices instead of showing them.
class RecordingNotices final : public Notices {
public:
    void showError(const QString& message, int displayMs) override {
        shown.append({message, displayMs, true});
    }
    void showMessage(const QString& message, int displayMs) override {
        shown.append({message, displayMs, false});
    }
    void showPersistentSuccess(const QString& title, const QString&, const QString&,
                               std::function<void()>) override {
        shown.append({title, -1, false});
    }
    void hideCurrent() override {}

    QList<ShownNotice> shown;
};

// Owns pushed pages like the real navigator and deletes popped ones later.
class RecordingNavigator final : public PageNavigator {
public:
    ~RecordingNavigator() override { qDeleteAll(pages); }
    void push(QWidget* page) override { pages.append(page); }
    void pop(QWidget* page) override {
        popped.append(page);
        pages.removeOne(page);
        page->hide();
        page->deleteLater();
    }
    QList<QWidget*> pages;
    QList<QWidget*> popped;
};

// Answers the favorites prompts with set answers; `whileOpen` runs while a
// prompt is up.
class ScriptedFavoritesPrompts final : public FavoritesPrompts {
public:
    std::optional<ImportChoice> askImportChoice(QWidget*, int currentCount,
                                                int importCount) override {
        ++choiceCalls;
        lastCounts = {currentCount, importCount};
        if (whileOpen) {
            whileOpen();
        }
        return choiceAnswer;
    }
    std::optional<QString> askVendorName(QWidget*, const QString& title, const QString& initialText,
                                         const QString& acceptLabel) override {
        ++nameCalls;
        lastTitle = title;
        lastInitialText = initialText;
        lastAcceptLabel = acceptLabel;
        if (whileOpen) {
            whileOpen();
        }
        return nameAnswer;
    }

    std::optional<ImportChoice> choiceAnswer;
    std::optional<QString> nameAnswer;
    std::function<void()> whileOpen;
    int choiceCalls = 0;
    int nameCalls = 0;
    QPair<int, int> lastCounts;
    QString lastTitle;
    QString lastInitialText;
    QString lastAcceptLabel;
};

class FakePackageInfo final : public PackageInfo {
public:
    QString version;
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
    void run(const QString& program, const QStringList& arguments,
             std::function<void(const Outcome&)> done) override {
        calls.append({program, arguments});
        done(outcome);
    }
};

// Records the URLs it is asked to open.
class FakeUrlLauncher final : public UrlLauncher {
public:
    QList<QUrl> opened;
    bool openUrl(const QUrl& url) override {
        opened << url;
        return true;
    }
};

} // namespace qm::testing
