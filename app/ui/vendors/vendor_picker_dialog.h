#pragma once

#include "services/app_services.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace qm {

class Tile;

// The modal vendor picker: favorites, used vendors with counts, built-ins,
// all filtered by one search field. Also adds and removes favorites and runs
// the export and import flows.
class VendorPickerDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VendorPickerDialog)

public:
    using HistoryCounts = QList<QPair<QString, qint64>>;
    // Reads the current use counts from the store; runs on a worker thread.
    using HistoryLoad = std::function<HistoryCounts()>;

    // Yields the tapped name, or nullopt when dismissed.
    static std::optional<QString> pickVendor(QWidget* parent, const HistoryCounts& historyCounts,
                                             const AppServices& services,
                                             HistoryLoad reloadHistory = {});

    // The favorites are read from the store off the UI thread each time the
    // picker opens. With `reloadHistory`, so are the use counts (another
    // process may have filed meanwhile): the history section then waits for
    // them, as the favorites section waits for its load, and lists them in
    // place of `historyCounts`.
    VendorPickerDialog(const HistoryCounts& historyCounts, const AppServices& services,
                       QWidget* parent = nullptr, HistoryLoad reloadHistory = {});

    bool historyLoaded() const { return m_historyLoaded; }

    std::optional<QString> chosenName() const { return m_chosen; }
    const QStringList& favorites() const { return m_favorites; }
    bool favoritesLoaded() const { return m_favoritesLoaded; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSearchField();
    QWidget* buildFavoritesSection();
    QWidget* buildHistorySection();
    void setHistoryCounts(const HistoryCounts& historyCounts);
    void startLoads(HistoryLoad reloadHistory);
    QWidget* buildBuiltInSection();
    QWidget* buildNoResultsHint();
    QLabel* sectionHeader(const QString& text, const QString& objectName, QWidget* parent);

    void onFavoritesLoaded(const QStringList& favorites);
    void setFavorites(const QStringList& favorites);
    void rebuildFavoriteTiles();
    void appendFavoriteTiles();
    void appendTilesIfLastInView();
    void refresh();
    void choose(const QString& name);

    void addToFavorites();
    void removeFromFavorites(const QString& name);
    void exportFavorites();
    void importFavorites();

    AppServices m_services;
    QString m_searchQuery;
    QStringList m_favorites;
    bool m_favoritesLoaded = false;
    bool m_historyLoaded = true;
    std::optional<QString> m_chosen;

    QLineEdit* m_search = nullptr;
    QWidget* m_sections = nullptr;
    QScrollArea* m_results = nullptr;
    QWidget* m_noResults = nullptr;
    QLabel* m_noResultsMessage = nullptr;
    QWidget* m_favoritesSection = nullptr;
    QVBoxLayout* m_favoriteTilesLayout = nullptr;
    QList<Tile*> m_favoriteTiles;    // built so far, for matching names only
    QStringList m_matchingFavorites; // the favorites that match the search
    QWidget* m_addEntry = nullptr;
    QWidget* m_exchangeRow = nullptr;
    QWidget* m_historySection = nullptr;
    QVBoxLayout* m_historyTilesLayout = nullptr;
    QList<Tile*> m_historyTiles;
    QWidget* m_builtInSection = nullptr;
    QList<Tile*> m_builtInTiles;
};

} // namespace qm
