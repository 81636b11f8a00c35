#pragma once

#include "services/known_folders.h"

namespace qm {

// The user's folders as the platform names them (QStandardPaths).
class StandardKnownFolders final : public KnownFolders {
public:
    QString documents() const override;
    QString configuration() const override;
    QString temporary() const override;
};

} // namespace qm
