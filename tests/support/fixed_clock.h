#pragma once

#include "core/base/clock.h"

namespace qm::testing {

// A clock that stands still at `moment` until a test moves it.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime moment) : moment(std::move(moment)) {}
    QDateTime now() const override { return moment; }

    QDateTime moment;
};

} // namespace qm::testing
