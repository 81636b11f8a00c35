#pragma once

#include "ui/vendors/learned_list_card.h"

namespace qm {

class SettingsStore;

// The registration numbers learned from filings, on the settings screen: one
// row per number with the vendor of its latest filing.
class LearnedNumbersCard final : public LearnedListCard {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LearnedNumbersCard)

public:
    explicit LearnedNumbersCard(SettingsStore* store, QWidget* parent = nullptr);
};

} // namespace qm
