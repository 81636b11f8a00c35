#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qm {

class CandidateChips;

// What the rename form shows, taken from the page state at each update.
struct RenameFormView {
    QStringList dateCandidates;
    QStringList amountCandidates;
    QString selectedDate;
    QString selectedAmount;
    QString selectedVendor;
    bool canConfirm = false;
};

// Headings, candidate chips, the four fields, the vendor picker button and
// the confirm button. The fields themselves belong to the page, which keeps
// their texts; the form only lays them out and styles them. The confirm
// button lives in its own bar, which the page places below the scrolling
// part of the column so that it always stays in view.
class RenameForm final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RenameForm)

public:
    // A long statement can offer thousands of candidates; beyond this many a
    // list shows one more chip that shows the rest on request.
    static constexpr int chipsShownAtFirst = 30;

    RenameForm(QLineEdit* dateField, QLineEdit* amountField, QLineEdit* vendorField,
               QLineEdit* memoField, QWidget* parent = nullptr);

    void refresh(const RenameFormView& view);
    // The bar with the confirm button; shown and hidden together with the form.
    QWidget* confirmBar() const { return m_confirmBar; }

signals:
    void dateChipClicked(const QString& label);
    void amountChipClicked(const QString& label);
    // A chip under the pointer or with the focus (its label; empty when none).
    void dateChipPointed(const QString& label);
    void amountChipPointed(const QString& label);
    void dateFieldClicked();
    void vendorPickerClicked();
    void confirmClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_dateField;
    QLineEdit* m_amountField;
    QLineEdit* m_vendorField;
    QLineEdit* m_memoField;
    QLabel* m_dateHeading = nullptr;
    QLabel* m_amountHeading = nullptr;
    QLabel* m_vendorHeading = nullptr;
    CandidateChips* m_dateChips = nullptr;
    CandidateChips* m_amountChips = nullptr;
    QPushButton* m_picker = nullptr;
    QPushButton* m_confirm = nullptr;
    QWidget* m_confirmBar = nullptr;
};

} // namespace qm
