/*
 * Asks for one vendor name and hands it back trimmed. Both the accept button and Enter in the
 * field lead to tryAccept, which closes the dialog only when text is left after trimming; cancel
 * goes straight to reject. The caller reads the name once the dialog was accepted.
 */
#include "ui/vendors/vendor_name_dialog.h"
#include "ui/widgets/dialog_surface.h"

#include "core/base/text_trim.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

VendorNameDialog::VendorNameDialog(const QString& title, const QString& initialText,
                                   const QString& acceptLabel, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    applyDialogSurface(this);
    setMinimumWidth(360);

    auto* heading = new QLabel(title, this);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    headingFont.setBold(true);
    heading->setFont(headingFont);

    m_field = new QLineEdit(initialText, this);
    m_field->setObjectName(QStringLiteral("vendorNameField"));
    m_field->setPlaceholderText(QStringLiteral("取引先名"));
    m_field->setMinimumHeight(36);

    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Without this the cancel button would take over Enter as the default button while it has the
    // focus.
    cancel->setAutoDefault(false);
    auto* accept = new QPushButton(acceptLabel, this);
    accept->setObjectName(QStringLiteral("acceptButton"));
    // Enter in the field presses this button through the dialog.
    accept->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(heading);
    layout->addWidget(m_field);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(accept, &QPushButton::clicked, this, &VendorNameDialog::tryAccept);
    m_field->setFocus();
}

void VendorNameDialog::tryAccept() {
    // With "  ABC " in the field the stored name is "ABC"; a field of blanks alone gives an empty
    // string and nothing happens.
    const QString trimmed = trimWhiteSpace(m_field->text());
    if (trimmed.isEmpty()) {
        return;
    }
    // Stored before accept(), which closes the dialog and lets the caller read it. A cancelled
    // dialog leaves it empty.
    m_name = trimmed;
    accept();
}

} // namespace qm
