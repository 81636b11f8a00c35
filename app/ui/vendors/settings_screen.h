#pragma once

#include "core/intake/watched_folders.h"
#include "services/app_services.h"

#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>

class QCheckBox;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace qm {

class PageNavigator;

// The settings page: the favorites with add, rename, delete, export and
// import, what was learned from filings (registration numbers, each vendor's
// date and amount words) with delete, the switch for recognising scanned
// PDFs, and the backup hint. Shows a progress indicator until the first load
// of the favorites has ended.
class SettingsScreen final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsScreen)

public:
    using LoadFunction = std::function<QStringList()>;
    static constexpr std::chrono::milliseconds defaultLoadLimit{5000};

    // Pushes the page over the caller and returns it (owned by the navigator).
    static SettingsScreen* open(PageNavigator& navigator, const AppServices& services);

    // `load` replaces the store read (tests); `loadLimit` bounds the first load.
    SettingsScreen(PageNavigator& navigator, const AppServices& services, LoadFunction load = {},
                   std::chrono::milliseconds loadLimit = defaultLoadLimit,
                   QWidget* parent = nullptr);

    const QStringList& favorites() const { return m_favorites; }
    // Rows built so far (a long list is built as it is scrolled into view).
    qsizetype favoriteRowCount() const { return m_rows.size(); }
    bool isLoadingFavorites() const { return m_isLoadingFavorites; }

signals:
    // The first load has ended and the content is shown.
    void favoritesLoaded();
    // The watched folders or kinds were changed and stored.
    void watchSettingsChanged(const WatchSettings& settings);

private:
    QWidget* buildTopBar();
    QWidget* buildLoadingPage();
    QWidget* buildContentPage();
    QWidget* buildFavoritesCard();
    QWidget* buildRecognitionCard();
    QWidget* buildHintCard();
    QLabel* sectionHeading(const QString& text, QWidget* parent);

    void onFavoritesLoaded(const QStringList& favorites);
    void setFavorites(const QStringList& favorites);
    void rebuildFavoriteRows();
    void appendFavoriteRows();
    void appendRowsIfLastInView();
    QWidget* favoriteRow(const QString& name);

    void loadRecognitionChoice();
    void storeRecognitionChoice(bool enabled);

    void showAddFavoriteInputDialog();
    void editFavorite(const QString& name);
    void removeFromFavorites(const QString& name);
    void exportFavorites();
    void importFavorites();

    PageNavigator& m_navigator;
    AppServices m_services;
    QStringList m_favorites;
    bool m_isLoadingFavorites = true;

    QStackedWidget* m_body = nullptr;
    QWidget* m_contentPage = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<QWidget*> m_rows;
    QLabel* m_emptyLine = nullptr;
    QCheckBox* m_recognitionToggle = nullptr;
};

} // namespace qm
