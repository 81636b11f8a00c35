#pragma once

#include "services/url_launcher.h"

namespace qm {

// Hands URLs to the desktop's default handler.
class DesktopUrlLauncher final : public UrlLauncher {
public:
    bool openUrl(const QUrl& url) override;
};

} // namespace qm
