// The built quillmarsh with the real engine, run as a program from a copy of
// the bundle whose data/app.so is the test app library, on one offscreen
// screen of a chosen size and with a configuration folder of its own.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

namespace {

struct ProgramRun {
    // Stays apart from the 0 and 1 that the tests expect: run() gives -1 when the program did not
    // end normally, so a crash can't pass for a reported failure.
    int exitCode = -1;
    QString out;
    QString err;
};

// What the test app reports of its window once it is shown.
struct Placed {
    QRect client;
    QRect frame;
    QRect available;
    // The rectangle the window returns to when it is not maximized; it is compared even while the
    // window is maximized.
    QRect normal;
    bool maximized = false;
};

// Reads "x,y,width,height", so "300,200,700,450" becomes QRect(300, 200, 700, 450). Any other
// count of parts gives a null rectangle, which then fails the comparison in the test instead of
// stopping the parsing.
QRect rectFrom(const QString& text) {
    const QStringList numbers = text.split(u',');
    if (numbers.size() != 4)
        return {};
    return {numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt()};
}

// Searches the whole output for the app's report and takes the first match. An empty result means
// that no such line was printed, which callers assert on before they look at a rectangle, so the
// message shows the output itself.
std::optional<Placed> placedIn(const QString& output) {
    static const QRegularExpression line(
        QStringLiteral("test-app: placed client=(\\S+) frame=(\\S+) available=(\\S+) "
                       "normal=(\\S+) maximized=([01])"));
    const QRegularExpressionMatch match = line.match(output);
    if (!match.hasMatch())
        return std::nullopt;
    return Placed{rectFrom(match.captured(1)), rectFrom(match.captured(2)),
                  rectFrom(match.captured(3)), rectFrom(match.captured(4)),
                  match.captured(5) == QStringLiteral("1")};
}

class BundleTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bundle_.isValid());
        const QDir built(QStringLiteral(QM_BUNDLE_DIR));
        // Lists plain files only, so a data folder in the built bundle isn't copied; each test
        // decides what lies in data/.
        for (const QString& name : built.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(built.filePath(name), bundle_.filePath(name)))
                << name.toStdString();
        // The program's permissions are set from the built one explicitly, as run() can't start it
        // unless it is executable.
        QFile::setPermissions(bundle_.filePath(QStringLiteral("quillmarsh")),
                              QFile::permissions(built.filePath(QStringLiteral("quillmarsh"))));
        // QFile::copy creates no folders, so this one must exist before installApp() or a test
        // puts a library in it.
        ASSERT_TRUE(QDir(bundle_.path()).mkdir(QStringLiteral("data")));
        ASSERT_TRUE(home_.isValid());
    }

    // QFile::copy refuses to overwrite, so a second call in one test fails unless the library is
    // removed first.
    void installApp(const QString& library) {
        ASSERT_TRUE(QFile::copy(library, bundle_.filePath(QStringLiteral("data/app.so"))));
    }

    // `settings` are further environment variables, "NAME=value".
    ProgramRun run(const QStringList& arguments, const QString& mode = {},
                   const QStringList& settings = {}) {
        QProcess process;
        auto environment = QProcessEnvironment::systemEnvironment();
        // Written afresh at each run from screen_, so a test picks its screen by setting that
        // member before it calls run(). The frame margins are switched on because the placement
        // tests compare the frame with the client area.
        const QString screens = home_.filePath(QStringLiteral("screens.json"));
        QFile layout(screens);
        EXPECT_TRUE(layout.open(QIODevice::WriteOnly | QIODevice::Truncate));
        layout.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "only", )"
                                    R"("x": 0, "y": 0, "width": %1, "height": %2}]})")
                         .arg(screen_.width())
                         .arg(screen_.height())
                         .toUtf8());
        layout.close();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("offscreen:configfile=") + screens);
        // The folder belongs to the fixture, not to the run: a second run in the same test finds
        // what the first one stored, while another test starts with nothing.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           home_.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QM_ENGINE_TRACE"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QM_TEST_APP_MODE"), mode);
        // Split at the first "=" only, so a value may itself contain one. These come last and
        // therefore win over the variables set above.
        for (const QString& setting : settings)
            environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        process.setProcessEnvironment(environment);
        // Started from elsewhere: the engine finds data/ beside the program.
        process.setWorkingDirectory(QDir::tempPath());
        process.start(bundle_.filePath(QStringLiteral("quillmarsh")), arguments);
        // False after 30 seconds and also when the program could not be started. It is an EXPECT
        // because an ASSERT can't be used in a function that returns a value; a process still
        // running is killed when `process` goes out of scope.
        EXPECT_TRUE(process.waitForFinished(30000));
        ProgramRun result;
        // exitCode() means something only after a normal exit, hence the check.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // Where the host keeps its window's placement between runs.
    QString placementFile() const {
        // Lies below the XDG_CONFIG_HOME that run() sets; the two paths must change together.
        return home_.filePath(QStringLiteral("config/quillmarsh/window.ini"));
    }

    QTemporaryDir bundle_;
    QTemporaryDir home_;
    // Large enough for the default 1280 x 720 window with its frame; tests that need a tight fit
    // replace it.
    QSize screen_{1920, 1080};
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
    // With indexes 0 and 1 checked above, this shows that "b c" was not split at its space and
    // that the program path is not passed on.
    EXPECT_FALSE(result.err.contains(QStringLiteral("entry argument 2")));
    EXPECT_TRUE(result.err.contains(QStringLiteral("first frame presented")));
}

TEST_F(BundleTest, MissingOrBrokenAppLibraryEndsWithOneAndSaysWhy) {
    struct Case {
        const char* name;
        QByteArray content; // empty: no file
    };
    for (const Case& c : {Case{"missing", {}}, Case{"broken", "not a shared library"}}) {
        // Clears the library at the start of each round, so the "missing" case really has no file
        // whatever the order of the cases.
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
        // endsWith, not contains: this must be the last thing printed, after the reason given by
        // the loader.
        EXPECT_TRUE(result.err.endsWith(QStringLiteral("Failed to create view controller.\n")))
            << c.name << ": " << result.err.toStdString();
    }
}

// Here the library loads but its entry reports failure. The ending is the same as for a library
// that can't be loaded.
TEST_F(BundleTest, FailingAppEntryEndsWithOne) {
    installApp(QStringLiteral(QM_TEST_APP));
    const ProgramRun result = run({}, QStringLiteral("fail"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.endsWith(QStringLiteral("Failed to create view controller.\n")))
        << result.err.toStdString();
}

TEST_F(BundleTest, OpensWithItsWholeFrameOnAScreenOfTheSizeItAsksFor) {
    installApp(QStringLiteral(QM_TEST_APP));
    // Exactly the client size the window asks for, so there is no room left for a frame around it.
    // The window has to shrink until the frame, not the client area, is 1280 x 720.
    screen_ = QSize(1280, 720);
    const ProgramRun result = run({}, QStringLiteral("close-when-shown"));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    const std::optional<Placed> placed = placedIn(result.out);
    ASSERT_TRUE(placed) << result.out.toStdString();
    EXPECT_EQ(placed->available, QRect(0, 0, 1280, 720));
    // Without a frame around the client area this would check nothing.
    EXPECT_NE(placed->frame, placed->client);
    EXPECT_EQ(placed->frame, placed->available);
}

TEST_F(BundleTest, TheNextStartOpensWhereTheLastOneWasClosed) {
    installApp(QStringLiteral(QM_TEST_APP));
    // Both rounds share one configuration folder, so the second also shows that a stored placement
    // is replaced by a later one.
    for (const bool maximized : {false, true}) {
        const ProgramRun placing =
            run({}, QStringLiteral("place-and-close"),
                {QStringLiteral("QM_TEST_APP_GEOMETRY=300,200,700,450"),
                 QStringLiteral("QM_TEST_APP_MAXIMIZE=%1").arg(maximized ? 1 : 0)});
        ASSERT_EQ(placing.exitCode, 0) << placing.err.toStdString();

        // No geometry is passed this time, so the rectangle can come only from what the previous
        // run stored.
        const ProgramRun next = run({}, QStringLiteral("close-when-shown"));
        const std::optional<Placed> placed = placedIn(next.out);
        ASSERT_TRUE(placed) << next.out.toStdString();
        // Checked in the maximized round too: the normal rectangle is kept beside the maximized
        // flag and isn't overwritten by the screen-filling one.
        EXPECT_EQ(placed->normal, QRect(300, 200, 700, 450)) << "maximized " << maximized;
        EXPECT_EQ(placed->maximized, maximized);
    }
}

TEST_F(BundleTest, AStoredPlacementThatCannotBeUsedStillShowsTheWholeFrame) {
    installApp(QStringLiteral(QM_TEST_APP));
    screen_ = QSize(1280, 720);
    enum class Kind { File, Folder, NamedPipe, LinkToDevice };
    struct Case {
        const char* label;
        Kind kind;
        QByteArray content;
        QSize client; // empty: the default size, whose frame then fills the screen
    };
    // Three outcomes are told apart. Unusable content, such as an x that fits no integer, gives
    // the default size even if the other values are fine. A usable size at a hopeless position
    // keeps its 800 x 500 and is moved onto the screen. A size of 1 x 1 is raised to 640 x 400.
    // The garbage needs its length of 12 because it starts with a zero byte, where a plain string
    // would end.
    const Case cases[] = {
        {"garbage", Kind::File, QByteArray("\0\xff[[[ === x=", 12), {}},
        {"numbers out of range",
         Kind::File,
         "x=99999999999999999999\ny=0\nwidth=800\nheight=500\n",
         {}},
        {"far off the screen",
         Kind::File,
         "x=90000\ny=-90000\nwidth=800\nheight=500\n",
         {800, 500}},
        {"larger than the screen", Kind::File, "x=0\ny=0\nwidth=99999\nheight=99999\n", {}},
        {"too small to use", Kind::File, "x=10\ny=10\nwidth=1\nheight=1\n", {640, 400}},
        {"a folder in its place", Kind::Folder, {}, {}},
        {"a named pipe in its place", Kind::NamedPipe, {}, {}},
        {"a link to a device in its place", Kind::LinkToDevice, {}, {}},
    };
    for (const Case& c : cases) {
        const QString file = placementFile();
        // The last round leaves a file, folder, pipe or link here, and the program may have stored
        // a placement of its own on closing. The first call clears a folder, the second whatever
        // else has the name.
        QDir(file).removeRecursively();
        QFile::remove(file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        switch (c.kind) {
        case Kind::File: {
            QFile stored(file);
            ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
            stored.write(c.content);
            break;
        }
        case Kind::Folder:
            ASSERT_TRUE(QDir().mkdir(file));
            break;
        case Kind::NamedPipe:
            // Opening a pipe for reading blocks while nobody writes to it, so a host that simply
            // opened its placement file would hang until run() gives up.
            ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
            break;
        case Kind::LinkToDevice:
            // /dev/zero has no end, so reading this "file" to its end would not finish either.
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file));
            break;
        }

        const ProgramRun result = run({}, QStringLiteral("close-when-shown"));
        EXPECT_EQ(result.exitCode, 0) << c.label << ": " << result.err.toStdString();
        const std::optional<Placed> placed = placedIn(result.out);
        ASSERT_TRUE(placed) << c.label << ": " << result.out.toStdString();
        // Holds for each case, whichever size is expected: the whole frame, not just the client
        // area, lies on the screen.
        EXPECT_TRUE(placed->available.contains(placed->frame)) << c.label;
        if (c.client.isEmpty())
            EXPECT_EQ(placed->frame, placed->available) << c.label;
        else
            EXPECT_EQ(placed->client.size(), c.client) << c.label;
    }
}

} // namespace
