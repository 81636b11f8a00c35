#include <QGuiApplication>
#include <gtest/gtest.h>

// Scanned fixtures are drawn with QPainter and QPdfWriter, which need a GUI
// application; the offscreen platform keeps the suite headless.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
