#pragma once

#include "core/ledger/ledger.h"
#include "services/app_services.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QTableWidget;

namespace qm {

class LedgerFilterProxy;
class LedgerTableModel;
class PageNavigator;

// "保存済みの領収書": every filed document of the save folder's YYYY/MM tree,
// searchable by date range, amount range and vendor text (combined), sorted
// by date until a column header is clicked, with the totals of the shown rows
// and per vendor, opening a document or its folder, and a CSV export of the
// shown rows. Names that do not follow the naming scheme are listed apart.
// The folder is listed off the UI thread; refresh() lists it again (the main
// page calls it after filing or undoing).
class LedgerScreen final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LedgerScreen)

public:
    // Pushes the page over the caller and returns it (owned by the navigator).
    static LedgerScreen* open(PageNavigator& navigator, const AppServices& services,
                              const QString& saveRoot);

    LedgerScreen(PageNavigator& navigator, const AppServices& services, QString saveRoot,
                 QWidget* parent = nullptr);

    void refresh();

    // For tests and the main page.
    bool isListing() const { return m_listing; }
    const Ledger& ledger() const { return m_ledger; }
    QList<const LedgerEntry*> shownEntries() const;
    QTableView* table() const { return m_table; }
    // The line that says whether the save folder matches the journal.
    QString verificationText() const;

signals:
    // A listing has been applied to the table.
    void listed();

private:
    QWidget* buildTopBar();
    QWidget* buildFilterRow();
    QWidget* buildActionRow();
    QWidget* buildTotalsPanel();
    QWidget* buildNonConformingPanel();

    void applyListing(const Ledger& ledger);
    // Compares the save folder with the filing journal off the UI thread
    // and shows the outcome in one line under the status.
    void verifyWithJournal(quint64 generation);
    void applyFilter();
    void updateTotals();
    void openDocument(const QString& relativePath);
    void showInFolder(const QString& relativePath);
    void exportCsv();
    const LedgerEntry* selectedEntry() const;
    void notify(const QString& message, bool error);

    PageNavigator& m_navigator;
    AppServices m_services;
    QString m_saveRoot;
    Ledger m_ledger;
    bool m_listing = false;
    quint64 m_generation = 0;

    QLabel* m_verification = nullptr;
    LedgerTableModel* m_model = nullptr;
    LedgerFilterProxy* m_proxy = nullptr;
    QLineEdit* m_fromDate = nullptr;
    QLineEdit* m_toDate = nullptr;
    QLineEdit* m_minAmount = nullptr;
    QLineEdit* m_maxAmount = nullptr;
    QLineEdit* m_vendorText = nullptr;
    QTableView* m_table = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_totalLine = nullptr;
    QTableWidget* m_vendorTotals = nullptr;
    QLabel* m_nonConformingHeading = nullptr;
    QListWidget* m_nonConforming = nullptr;
    QPushButton* m_openButton = nullptr;
    QPushButton* m_folderButton = nullptr;
    QPushButton* m_exportButton = nullptr;
};

} // namespace qm
