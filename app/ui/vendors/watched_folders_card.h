#pragma once

#include "core/intake/watched_folders.h"

#include <QFrame>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qm {

class FileDialogs;
class Notices;
class SettingsStore;

// The watched folders on the settings screen: one row per folder with a
// remove button, a button that adds one, and which kinds of files to take.
// Read and stored off the UI thread; every stored change is announced with
// changed(), so that the window watches the new folders at once.
class WatchedFoldersCard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatchedFoldersCard)

public:
    WatchedFoldersCard(SettingsStore* store, FileDialogs* dialogs, Notices* notices,
                       QWidget* parent = nullptr);

    const WatchSettings& settings() const { return m_settings; }
    bool isLoading() const { return m_loading; }

signals:
    void loaded();
    // Stored: the window watches these from now on.
    void changed(const WatchSettings& settings);

private:
    void showSettings(const WatchSettings& settings);
    void addFolder();
    void storeSettings(const WatchSettings& wanted);

    SettingsStore* m_store;
    FileDialogs* m_dialogs;
    Notices* m_notices;
    WatchSettings m_settings;
    bool m_loading = true;
    QLabel* m_emptyLine = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<QWidget*> m_rows;
    QPushButton* m_add = nullptr;
    QCheckBox* m_takePdfs = nullptr;
    QCheckBox* m_takeImages = nullptr;
};

} // namespace qm
