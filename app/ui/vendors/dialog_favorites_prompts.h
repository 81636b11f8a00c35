#pragma once

#include "services/favorites_prompts.h"

namespace qm {

// The favorites dialogs as modal Qt dialogs over `parent`.
class DialogFavoritesPrompts final : public FavoritesPrompts {
public:
    std::optional<ImportChoice> askImportChoice(QWidget* parent, int currentCount,
                                                int importCount) override;
    std::optional<QString> askVendorName(QWidget* parent, const QString& title,
                                         const QString& initialText,
                                         const QString& acceptLabel) override;
};

} // namespace qm
