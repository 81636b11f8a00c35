#include "ui/vendors/dialog_favorites_prompts.h"

#include "ui/vendors/import_choice_dialog.h"
#include "ui/vendors/vendor_name_dialog.h"

#include <QPointer>

namespace qm {

// The dialogs live on the heap and are watched: if the parent screen goes
// away while one is open, it takes the dialog with it and the answer is "none".

std::optional<ImportChoice>
DialogFavoritesPrompts::askImportChoice(QWidget* parent, int currentCount, int importCount) {
    QPointer<ImportChoiceDialog> dialog = new ImportChoiceDialog(currentCount, importCount, parent);
    dialog->exec();
    if (!dialog) {
        return std::nullopt;
    }
    const std::optional<ImportChoice> choice = dialog->choice();
    delete dialog;
    return choice;
}

std::optional<QString> DialogFavoritesPrompts::askVendorName(QWidget* parent, const QString& title,
                                                             const QString& initialText,
                                                             const QString& acceptLabel) {
    QPointer<VendorNameDialog> dialog =
        new VendorNameDialog(title, initialText, acceptLabel, parent);
    const int result = dialog->exec();
    if (!dialog) {
        return std::nullopt;
    }
    std::optional<QString> name;
    if (result == QDialog::Accepted) {
        name = dialog->name();
    }
    delete dialog;
    return name;
}

} // namespace qm
