#pragma once

#include "services/package_info.h"

namespace qm {

// Reads the product version that the running host executable carries: its
// version resource on Windows, the exported version string elsewhere.
class HostPackageInfo final : public PackageInfo {
public:
    QString productVersion() const override;
    QString appName() const override;
};

} // namespace qm
