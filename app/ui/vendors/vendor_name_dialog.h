#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace qm {

// One text field for a vendor name ("取引先名") with "キャンセル" and an accept
// button. Accepting trims the text; an empty result keeps the dialog open.
class VendorNameDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VendorNameDialog)

public:
    VendorNameDialog(const QString& title, const QString& initialText, const QString& acceptLabel,
                     QWidget* parent);

    // The trimmed name once accepted.
    const QString& name() const { return m_name; }

private:
    void tryAccept();

    QLineEdit* m_field = nullptr;
    QString m_name;
};

} // namespace qm
