#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace qm {

class SettingsStore;

struct SaveFolder {
    QString directory; // empty: not set
    QString bookmark;  // empty: none (always on Windows and Linux)
};

// Folder bookmarks exist only on sandboxing platforms; none here.
class FolderBookmarks {
public:
    virtual ~FolderBookmarks() = default;
    // The path the bookmark grants access to; throws on failure.
    virtual QString resolve(const QString& bookmark) = 0;
};

// Start-up restore: reads both keys and writes the two debug lines when a
// folder is stored. nullopt when no folder is stored (first start). Throws
// FileSystemError when the store cannot be read.
std::optional<SaveFolder> restoreSaveFolder(const SettingsStore& store);

// Persists a chosen folder; the bookmark only when not empty. Throws on a
// failed write.
void storeSaveFolder(SettingsStore& store, const SaveFolder& folder);

// The folder to use now, or nullopt. Bookmark first (failure logged, then
// falls back to the path; a bookmark granting no path gives nullopt). Does not
// test existence.
std::optional<QString> resolveSaveDirectory(const SaveFolder& folder, FolderBookmarks* bookmarks);

// The program and argument list that show a folder in the system file
// browser: "explorer" with a backslashed path on Windows, "xdg-open" elsewhere.
// subPath (e.g. "2024/05") is used when that folder exists, otherwise the root
// (with the debug line). Writes "フォルダを開く: " + target.
struct FolderOpenCommand {
    QString program;
    QStringList arguments;
    QString target;
};
FolderOpenCommand folderOpenCommand(const QString& root, const QString& subPath = {});

// Whether a file browser that started and ended with `exitCode` failed to
// show the folder. Windows Explorer often ends with 1 after opening the
// folder, so for it only a failure to start counts; other browsers report
// failure by a non-zero code.
bool folderOpenFailed(const FolderOpenCommand& command, int exitCode);

// The same for a named platform (tests check both forms anywhere).
enum class FileBrowserPlatform { Windows, Other };
FolderOpenCommand folderOpenCommandFor(FileBrowserPlatform platform, const QString& root,
                                       const QString& subPath = {});

} // namespace qm
