#pragma once

#include "services/save_folder_prompts.h"

namespace qm {

// The first-run and change dialogs of the save folder as modal Qt dialogs.
class DialogSaveFolderPrompts final : public SaveFolderPrompts {
public:
    void showFirstRunNotice(QWidget* parent) override;
    bool confirmChange(QWidget* parent) override;
};

} // namespace qm
