#include "ui/vendors/dialog_favorites_prompts.h"

#include "ui/vendors/import_choice_dialog.h"
#include "ui/vendors/vendor_name_dialog.h"
#include "ui/widgets/dialog_layer.h"

#include <QPointer>

namespace qm {

// The dialogs are shown inside the window and watched: if the parent screen
// goes away while one is open, it takes the dialog with it and the answer is
// "none".

std::optional<ImportChoice>
DialogFavoritesPrompts::askImportChoice(QWidget* parent, int currentCount, int importCount) {
    auto* dialog = new ImportChoiceDialog(currentCount, importCount, nullptr);
    // Taken while it closes: the layer deletes it afterwards.
    std::optional<ImportChoice> choice;
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, &choice](int result) {
        if (result == QDialog::Accepted) {
            choice = dialog->choice();
        }
    });
    // A click outside it, or Esc, closes it without a choice, like "キャンセル".
    DialogLayer::exec(parent, dialog, DialogLayer::Dismissal::ByClickOutsideOrEsc);
    return choice;
}

std::optional<QString> DialogFavoritesPrompts::askVendorName(QWidget* parent, const QString& title,
                                                             const QString& initialText,
                                                             const QString& acceptLabel) {
    auto* dialog = new VendorNameDialog(title, initialText, acceptLabel, nullptr);
    std::optional<QString> name;
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, &name](int result) {
        if (result == QDialog::Accepted) {
            name = dialog->name();
        }
    });
    // Only its buttons end it: a stray click must not lose a typed name.
    DialogLayer::exec(parent, dialog, DialogLayer::Dismissal::OnlyByItsButtons);
    return name;
}

} // namespace qm
