#pragma once

#include "core/vendors/learned_vendor_numbers.h"

#include <QFrame>
#include <QList>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qm {

class SettingsStore;

// The registration numbers learned from filings, on the settings screen: one
// row per number with its vendor and a delete button, a button that clears
// them all, or a grey line when there are none. Reads the store off the UI
// thread when created; deleting writes at once, on the UI thread, like the
// favorites.
class LearnedNumbersCard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LearnedNumbersCard)

public:
    explicit LearnedNumbersCard(SettingsStore* store, QWidget* parent = nullptr);

    const LearnedVendorNumbers& numbers() const { return m_numbers; }
    bool isLoading() const { return m_loading; }

signals:
    // The first read has ended and the rows are shown.
    void loaded();

private:
    void setNumbers(const LearnedVendorNumbers& numbers);
    void rebuildRows();
    QWidget* numberRow(const LearnedVendorNumbers::Entry& entry);
    void forget(const QString& number);
    void forgetAll();
    // Writes the list; on a failed write the card keeps what is stored.
    void store(const LearnedVendorNumbers& numbers);

    SettingsStore* m_store;
    LearnedVendorNumbers m_numbers;
    bool m_loading = true;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<QWidget*> m_rows;
    QLabel* m_emptyLine = nullptr;
    QPushButton* m_clearAll = nullptr;
};

} // namespace qm
