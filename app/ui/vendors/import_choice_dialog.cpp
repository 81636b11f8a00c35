/*
 * Builds a dialog that shows how many favorites exist now and how many the import would bring,
 * then offers cancel, merge and replace. Merge and replace go through choose(), which stores the
 * answer and accepts the dialog. Cancel goes straight to reject and leaves the answer unset, so an
 * empty choice() means that nothing was decided.
 */
#include "ui/vendors/import_choice_dialog.h"

#include "ui/style/page_styles.h"
#include "ui/widgets/dialog_surface.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {
namespace {

// The parent owns the button. The object name tells the three buttons apart for lookups that do
// not depend on the Japanese text.
QPushButton* choiceButton(const QString& text, const QString& objectName, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // No button answers Enter: replacing the favorites must be a deliberate click.
    button->setAutoDefault(false);
    return button;
}

} // namespace

ImportChoiceDialog::ImportChoiceDialog(int currentCount, int importCount, QWidget* parent)
    : QDialog(parent) {
    const QString title = QStringLiteral("インポート方法を選択");
    setWindowTitle(title);
    applyDialogSurface(this);

    auto* heading = new QLabel(title, this);
    QFont headingFont = heading->font();
    // Scaled from the font the label starts with, not set to a fixed size: 10 pt becomes 13 pt.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    headingFont.setBold(true);
    heading->setFont(headingFont);

    auto* current = new QLabel(QStringLiteral("現在のお気に入り: ") +
                                   QString::number(currentCount) + QStringLiteral(" 件"),
                               this);
    current->setObjectName(QStringLiteral("currentCountLabel"));
    auto* incoming = new QLabel(QStringLiteral("インポートするデータ: ") +
                                    QString::number(importCount) + QStringLiteral(" 件"),
                                this);
    incoming->setObjectName(QStringLiteral("importCountLabel"));
    auto* question = new QLabel(QStringLiteral("どちらを選びますか?"), this);
    QFont bold = question->font();
    bold.setBold(true);
    question->setFont(bold);

    auto* cancel = choiceButton(QStringLiteral("キャンセル"), QStringLiteral("cancelButton"), this);
    auto* merge = choiceButton(QStringLiteral("マージ(統合)"), QStringLiteral("mergeButton"), this);
    auto* replace = choiceButton(QStringLiteral("置き換え"), QStringLiteral("replaceButton"), this);
    // Replace alone gets the warning look, because it is the choice that gives up the current
    // favorites.
    replace->setStyleSheet(style::warningButtonSheet());

    auto* buttons = new QHBoxLayout;
    // The stretch takes the spare width and so pushes the three buttons to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(merge);
    buttons->addWidget(replace);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(8);
    layout->addWidget(heading);
    layout->addSpacing(8);
    layout->addWidget(current);
    layout->addWidget(incoming);
    layout->addSpacing(16);
    layout->addWidget(question);
    layout->addSpacing(12);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(merge, &QPushButton::clicked, this, [this] { choose(ImportChoice::Merge); });
    connect(replace, &QPushButton::clicked, this, [this] { choose(ImportChoice::Replace); });
}

// The choice is stored first because accept() closes the dialog and emits its signals: code that
// runs on them already finds the answer in choice().
void ImportChoiceDialog::choose(ImportChoice choice) {
    m_choice = choice;
    accept();
}

} // namespace qm
