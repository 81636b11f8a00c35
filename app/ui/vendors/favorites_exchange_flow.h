#pragma once

#include "services/app_services.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace qm {

// The favorites flows that the vendor picker and the settings screen both
// offer: adding and removing a favorite, export and import. A flow works on a copy of the screen's
// shown list and hands the new list back; the screen applies it only if it is still open. The
// screen may close (and be deleted) while a dialog or a file operation is pending: the flow then
// still finishes its store work but shows nothing.
class FavoritesExchangeFlow final {
public:
    FavoritesExchangeFlow(QWidget* screen, const AppServices& services);

    // Asks for a name and adds it; the new list, or nullopt when cancelled or
    // the store refused (not reported: the list stays as it was).
    std::optional<QStringList> addFavorite();
    // Removes the name at once, without asking; the new list, or nullopt when
    // the store refused (not reported).
    std::optional<QStringList> removeFavorite(const QString& name);
    void exportFavorites(const QStringList& shown);
    // The list that the import produced, or nullopt when nothing changed.
    std::optional<QStringList> importFavorites(const QStringList& shown);

private:
    bool screenOpen() const { return !m_screen.isNull(); }
    void notify(const QString& message, int displayMs) const;

    QPointer<QWidget> m_screen;
    AppServices m_services; // a copy: the screen's may go away mid-flow
};

// The path the export writes: ".json" appended unless the path already ends
// with exactly that (case-sensitive, so "backup.JSON" becomes "backup.JSON.json").
QString exportPathWithJsonSuffix(const QString& chosenPath);

} // namespace qm
