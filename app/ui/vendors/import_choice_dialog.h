#pragma once

#include "services/favorites_prompts.h"

#include <QDialog>
#include <optional>

namespace qm {

// "インポート方法を選択": merge into or replace the current favorites.
// Closing it any other way than by the two choices yields nothing.
class ImportChoiceDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImportChoiceDialog)

public:
    ImportChoiceDialog(int currentCount, int importCount, QWidget* parent);

    std::optional<ImportChoice> choice() const { return m_choice; }

private:
    void choose(ImportChoice choice);

    std::optional<ImportChoice> m_choice;
};

} // namespace qm
