#pragma once

#include "services/save_folder_prompts.h"

namespace qm {

// The first-run and change dialogs of the save folder, shown inside the
// window over a dimmed layer.
class DialogSaveFolderPrompts final : public SaveFolderPrompts {
public:
    bool showFirstRunNotice(QWidget* parent) override;
    bool confirmChange(QWidget* parent) override;
};

} // namespace qm
