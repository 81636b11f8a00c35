#pragma once

namespace qm {

struct AppServices;
class PageNavigator;

// The settings page (favorites management, export/import, hint card).
class SettingsScreen {
public:
    // Pushes the page over the caller; returns at once.
    static void show(PageNavigator& navigator, const AppServices& services);
};

} // namespace qm
