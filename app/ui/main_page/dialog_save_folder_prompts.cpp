/*
 * Builds the two modal questions about the save folder and turns each answer into a bool. Both
 * methods fill a heap-allocated dialog through the same helper for title, heading and text, append
 * a button row, and block in DialogLayer::exec until the dialog ends. True means only that the
 * user pressed the choose button; no folder is picked or stored here. The two differ in how they
 * can be left: the first-run notice by its button, the change dialog also by cancelling.
 */
#include "ui/main_page/dialog_save_folder_prompts.h"

#include "ui/widgets/dialog_layer.h"
#include "ui/widgets/dialog_surface.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {
namespace {

const QString chooseLabel = QStringLiteral("フォルダを選ぶ");

// The first-run dialog may only be left through its button (or by closing
// the whole window): Escape and a click outside it are ignored.
class FirstRunDialog final : public QDialog {
public:
    using QDialog::QDialog;
    // QDialog routes Escape and its own close event through reject(), so an empty override keeps
    // the dialog open for both. Only accept() can end it from inside.
    void reject() override {}
    void acceptByButton() { QDialog::accept(); }
};

// Joins with line feeds, so an empty string in the list becomes a blank line between paragraphs.
// Word wrap stays off, so the callers choose the line breaks.
QLabel* bodyLabel(const QStringList& lines, QWidget* parent) {
    auto* label = new QLabel(lines.join(QLatin1Char('\n')), parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Returns the layout with heading and text already in it, so that the caller can add its buttons
// below them.
QVBoxLayout* dialogLayout(QDialog& dialog, const QString& title, const QStringList& lines) {
    dialog.setWindowTitle(title);
    applyDialogSurface(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    auto* heading = new QLabel(title, &dialog);
    auto font = heading->font();
    // Scales from the inherited size, so a 10 pt font gives a 13 pt heading.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    heading->setFont(font);
    layout->addWidget(heading);
    layout->addWidget(bodyLabel(lines, &dialog));
    return layout;
}

} // namespace

bool DialogSaveFolderPrompts::showFirstRunNotice(QWidget* parent) {
    auto* dialog = new FirstRunDialog;
    dialog->setObjectName(QStringLiteral("firstRunDialog"));
    auto* layout =
        dialogLayout(*dialog, QStringLiteral("保存先フォルダの設定"),
                     {QStringLiteral("PDFを保存するフォルダを選んでください。"), QString(),
                      QStringLiteral("リネームされたPDFは、選んだフォルダの中に"),
                      QStringLiteral("「年/月」のフォルダで自動整理されます。"), QString(),
                      QStringLiteral("💡 ヒント: 専用のフォルダ(例「領収書」)を"),
                      QStringLiteral("使いたい場合は、先にMacならFinder、"),
                      QStringLiteral("WindowsならExplorerで作成してから、"),
                      QStringLiteral("このアプリで選択してください。")});
    auto* buttons = new QDialogButtonBox(dialog);
    auto* choose = buttons->addButton(chooseLabel, QDialogButtonBox::AcceptRole);
    choose->setObjectName(QStringLiteral("firstRunChooseButton"));
    choose->setDefault(true);
    // Connected to the button itself, since this box has no reject button to serve.
    QObject::connect(choose, &QPushButton::clicked, dialog, &FirstRunDialog::acceptByButton);
    layout->addWidget(buttons);
    // The dismissal mode has to agree with the empty reject() above: the layer is told as well
    // that only the buttons end this dialog.
    return DialogLayer::exec(parent, dialog, DialogLayer::Dismissal::OnlyByItsButtons) ==
           QDialog::Accepted;
}

bool DialogSaveFolderPrompts::confirmChange(QWidget* parent) {
    auto* dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("changeFolderDialog"));
    auto* layout = dialogLayout(*dialog, QStringLiteral("保存先フォルダの変更"),
                                {QStringLiteral("💡 新規フォルダを使いたい場合は、"),
                                 QStringLiteral("先にMacならFinder、WindowsならExplorerで"),
                                 QStringLiteral("(例:「領収書」)フォルダを作成してから、"),
                                 QStringLiteral("このアプリで選択してください。")});
    auto* buttons = new QDialogButtonBox(dialog);
    auto* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    auto* choose = buttons->addButton(chooseLabel, QDialogButtonBox::AcceptRole);
    cancel->setObjectName(QStringLiteral("changeCancelButton"));
    choose->setObjectName(QStringLiteral("changeChooseButton"));
    choose->setDefault(true);
    // The box emits accepted or rejected according to the role each button was added with, so the
    // roles above decide the result.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Cancel, Escape and a click outside all count as "no": anything but Accepted returns false.
    return DialogLayer::exec(parent, dialog, DialogLayer::Dismissal::ByClickOutsideOrEsc) ==
           QDialog::Accepted;
}

} // namespace qm
