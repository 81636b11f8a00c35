// The built quillmarsh with the real engine, run as a program from a copy of
// the bundle whose data/app.so is the test app library.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class BundleTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bundle_.isValid());
        const QDir built(QStringLiteral(QM_BUNDLE_DIR));
        for (const QString& name : built.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(built.filePath(name), bundle_.filePath(name)))
                << name.toStdString();
        QFile::setPermissions(bundle_.filePath(QStringLiteral("quillmarsh")),
                              QFile::permissions(built.filePath(QStringLiteral("quillmarsh"))));
        ASSERT_TRUE(QDir(bundle_.path()).mkdir(QStringLiteral("data")));
    }

    void installApp(const QString& library) {
        ASSERT_TRUE(QFile::copy(library, bundle_.filePath(QStringLiteral("data/app.so"))));
    }

    ProgramRun run(const QStringList& arguments, const QString& mode = {}) {
        QProcess process;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QM_ENGINE_TRACE"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QM_TEST_APP_MODE"), mode);
        process.setProcessEnvironment(environment);
        // Started from elsewhere: the engine finds data/ beside the program.
        process.setWorkingDirectory(QDir::tempPath());
        process.start(bundle_.filePath(QStringLiteral("quillmarsh")), arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        ProgramRun result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QTemporaryDir bundle_;
};

TEST_F(BundleTest, RunsTheAppHiddenUntilItsFirstFrameAndExitsZeroWhenClosed) {
    installApp(QStringLiteral(QM_TEST_APP));
    const ProgramRun result =
        run({QStringLiteral("a"), QStringLiteral("b c")}, QStringLiteral("close-when-shown"));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("test-app: running visible=0")))
        << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(
        QStringLiteral("test-app: shown title=quillmarsh size=1280x720 view-covers-client=1")))
        << result.out.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("entry argument 0: a\n")));
    EXPECT_TRUE(result.err.contains(QStringLiteral("entry argument 1: b c\n")));
    EXPECT_FALSE(result.err.contains(QStringLiteral("entry argument 2")));
    EXPECT_TRUE(result.err.contains(QStringLiteral("first frame presented")));
}

TEST_F(BundleTest, MissingOrBrokenAppLibraryEndsWithOneAndSaysWhy) {
    struct Case {
        const char* name;
        QByteArray content; // empty: no file
    };
    for (const Case& c : {Case{"missing", {}}, Case{"broken", "not a shared library"}}) {
        QFile::remove(bundle_.filePath(QStringLiteral("data/app.so")));
        if (!c.content.isEmpty()) {
            QFile file(bundle_.filePath(QStringLiteral("data/app.so")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        const ProgramRun result = run({});
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_TRUE(
            result.err.contains(QStringLiteral("quillmarsh: cannot load the application library ")))
            << c.name << ": " << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("data/app.so"))) << c.name;
        EXPECT_TRUE(result.err.endsWith(QStringLiteral("Failed to create view controller.\n")))
            << c.name << ": " << result.err.toStdString();
    }
}

TEST_F(BundleTest, FailingAppEntryEndsWithOne) {
    installApp(QStringLiteral(QM_TEST_APP));
    const ProgramRun result = run({}, QStringLiteral("fail"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.endsWith(QStringLiteral("Failed to create view controller.\n")))
        << result.err.toStdString();
}

} // namespace
