/*
 * Passes each URL to QDesktopServices and returns its success flag unchanged.
 */
#include "services/desktop_url_launcher.h"

#include <QDesktopServices>

namespace qm {

bool DesktopUrlLauncher::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace qm
