#pragma once

#include <QString>

namespace qm {

// Well-known folder locations (documents, configuration, temporary).
class KnownFolders {
public:
    virtual ~KnownFolders() = default;
    virtual QString documents() const = 0;
    virtual QString configuration() const = 0;
    virtual QString temporary() const = 0;
};

} // namespace qm
