#pragma once

#include "services/app_services.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

class QLabel;
class QLineEdit;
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
    // Yields the tapped name, or nullopt when dismissed.
    static std::optional<QString> pickVendor(QWidget* parent,
                                             const QList<QPair<QString, qint64>>& historyCounts,
                                             const AppServices& services);

    VendorPickerDialog(const QList<QPair<QString, qint64>>& historyCounts,
                       const AppServices& services, QWidget* parent = nullptr);

    std::optional<QString> chosenName() const { return m_chosen; }
    const QStringList& favorites() const { return m_favorites; }
    bool favoritesLoaded() const { return m_favoritesLoaded; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildSearchField();
    QWidget* buildFavoritesSection();
    QWidget* buildHistorySection(const QList<QPair<QString, qint64>>& historyCounts);
    QWidget* buildBuiltInSection();
    QWidget* buildNoResultsHint();
    QLabel* sectionHeader(const QString& text, const QString& objectName, QWidget* parent);

    void onFavoritesLoaded(const QStringList& favorites);
    void setFavorites(const QStringList& favorites);
    void rebuildFavoriteTiles();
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
    std::optional<QString> m_chosen;

    QLineEdit* m_search = nullptr;
    QWidget* m_sections = nullptr;
    QWidget* m_noResults = nullptr;
    QLabel* m_noResultsMessage = nullptr;
    QWidget* m_favoritesSection = nullptr;
    QVBoxLayout* m_favoriteTilesLayout = nullptr;
    QList<Tile*> m_favoriteTiles;
    QWidget* m_addEntry = nullptr;
    QWidget* m_exchangeRow = nullptr;
    QWidget* m_historySection = nullptr;
    QList<Tile*> m_historyTiles;
    QWidget* m_builtInSection = nullptr;
    QList<Tile*> m_builtInTiles;
};

} // namespace qm
