#pragma once

#include <QUrl>

namespace qm {

// Opens a URL with the system's default handler.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual bool openUrl(const QUrl& url) = 0;
};

} // namespace qm
