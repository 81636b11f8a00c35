/*
 * The dialog builds a two-column grid from the table returned by keyboardShortcuts(), one line per
 * entry with the description on the left and its keys on the right. All of this happens once in
 * the constructor, so an open dialog doesn't follow later changes to the table. The close button
 * ends it through accept().
 */
#include "ui/main_page/shortcut_list_dialog.h"

#include "ui/main_page/keyboard_shortcuts.h"
#include "ui/style/app_theme.h"
#include "ui/style/page_styles.h"
#include "ui/widgets/dialog_surface.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

ShortcutListDialog::ShortcutListDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("shortcutListDialog"));
    setWindowTitle(QStringLiteral("キーボード操作"));
    setAccessibleName(QStringLiteral("キーボード操作"));
    applyDialogSurface(this);

    auto* title = new QLabel(QStringLiteral("キーボード操作"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(6);
    int row = 0;
    for (const KeyboardShortcut& shortcut : keyboardShortcuts()) {
        auto* what = new QLabel(shortcut.description, this);
        // Native text spells the keys the way the platform does, so the same table reads
        // differently on macOS and Windows.
        QStringList keys;
        for (const QKeySequence& sequence : shortcut.keys)
            keys.append(sequence.toString(QKeySequence::NativeText));
        auto* how = new QLabel(keys.join(QStringLiteral(" / ")), this);
        how->setObjectName(QStringLiteral("shortcutKeys"));
        how->setStyleSheet(
            QStringLiteral("font-weight: bold; color: %1;").arg(theme::css(theme::primary())));
        // Read out as one row: what, then the keys.
        what->setBuddy(how);
        // An entry "X" with the keys Ctrl+O and F2 shows "Ctrl+O / F2" on Windows but is announced
        // as "X: Ctrl+O F2", without the slash.
        how->setAccessibleName(shortcut.description + QStringLiteral(": ") + keys.join(u' '));
        grid->addWidget(what, row, 0);
        grid->addWidget(how, row, 1);
        ++row;
    }

    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("shortcutListClose"));
    close->setStyleSheet(style::primaryButtonSheet());
    // As the default button it is pressed by Enter; Escape closes the dialog through QDialog
    // itself.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    column->addWidget(title);
    // The grid was created without a parent and gets its owner here; its labels already belong to
    // the dialog.
    column->addLayout(grid);
    column->addWidget(close, 0, Qt::AlignRight);
}

} // namespace qm
