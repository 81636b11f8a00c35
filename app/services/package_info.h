#pragma once

#include <QString>

namespace qm {

// Application information read from the running executable's version data.
class PackageInfo {
public:
    virtual ~PackageInfo() = default;
    // Product version as stored, e.g. "1.3.2+8". Throws when unavailable.
    virtual QString productVersion() const = 0;
    virtual QString appName() const = 0;
};

// "1.3.2+8" -> "1.3.2"; a version without "+" is returned whole.
inline QString versionBeforePlus(const QString& productVersion) {
    const auto plus = productVersion.indexOf(QLatin1Char('+'));
    return plus < 0 ? productVersion : productVersion.left(plus);
}

} // namespace qm
