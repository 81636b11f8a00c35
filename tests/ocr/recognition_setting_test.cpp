/*
 * Covers the switch for text recognition as the settings store keeps it: on while nothing is
 * stored, then saved as the text true or false under ocr_enabled.
 */
#include "core/storage/recognition_setting.h"
#include "core/storage/settings_store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(RecognitionSetting, IsOnUntilTurnedOffAndSurvivesReopening) {
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.ini");
    {
        SettingsStore store(file);
        EXPECT_TRUE(isRecognitionEnabled(store));
        setRecognitionEnabled(store, false);
        EXPECT_FALSE(isRecognitionEnabled(store));
    }
    // The first store is destroyed at the end of its block, before the file is opened again.
    SettingsStore reopened(file);
    EXPECT_FALSE(isRecognitionEnabled(reopened));
    EXPECT_EQ(reopened.readString("ocr_enabled"), QStringLiteral("false"));
    setRecognitionEnabled(reopened, true);
    EXPECT_TRUE(isRecognitionEnabled(reopened));
    EXPECT_EQ(reopened.readString("ocr_enabled"), QStringLiteral("true"));
}

TEST(RecognitionSetting, ReadsAnUnknownValueAsOn) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("settings.ini"));
    // FALSE reads as on, so the stored word is matched with its case.
    for (const QString& value : {QString(), QStringLiteral("0"), QStringLiteral("FALSE")}) {
        store.writeString("ocr_enabled", value);
        EXPECT_TRUE(isRecognitionEnabled(store)) << value.toStdString();
    }
}

} // namespace
} // namespace qm
