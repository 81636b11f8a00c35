#pragma once

namespace qm {

class FileDialogs;
class PackageInfo;
class KnownFolders;
class SettingsStore;
class UrlLauncher;
class ProgramRunner;
class SaveFolderPrompts;
class FavoritesPrompts;
class Clock;
class FolderBookmarks;
class Notices;
struct ReaderSetup;

// The seams between the screens and the outside world. The app library
// registers the real ones at start-up; tests fill in fakes. Not owned.
struct AppServices {
    // The five platform services, in their registration order.
    FileDialogs* fileDialogs = nullptr;
    PackageInfo* packageInfo = nullptr;
    KnownFolders* knownFolders = nullptr;
    SettingsStore* settings = nullptr;
    UrlLauncher* urlLauncher = nullptr;
    // Further seams.
    ProgramRunner* programRunner = nullptr;
    SaveFolderPrompts* saveFolderPrompts = nullptr;
    FavoritesPrompts* favoritesPrompts = nullptr;
    Clock* clock = nullptr;
    FolderBookmarks* bookmarks = nullptr; // none on Windows/Linux
    Notices* notices = nullptr;           // set by the root window
    // The program that reads documents and its bounds; none: the reader
    // beside the executable, with the standard bounds.
    const ReaderSetup* reader = nullptr;
};

} // namespace qm
