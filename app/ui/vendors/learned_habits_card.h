#pragma once

#include "ui/vendors/learned_list_card.h"

namespace qm {

class SettingsStore;

// What the app learned about each vendor's documents, on the settings
// screen: one row per vendor with the words printed before the date and the
// amount the user chose, which the vendor's next documents propose first.
class LearnedHabitsCard final : public LearnedListCard {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LearnedHabitsCard)

public:
    explicit LearnedHabitsCard(SettingsStore* store, QWidget* parent = nullptr);
};

} // namespace qm
