#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The fixtures are drawn with QPdfWriter, which needs a GUI application; the
// offscreen platform keeps the suite headless.
int main(int argc, char** argv) {
    // The reader proposes vendors with what the settings store learned: an
    // empty store of the suite's own, set before any QSettings fixes its folder.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
