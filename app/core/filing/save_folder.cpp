/*
 * Stores the chosen save folder as a path with an optional bookmark, turns that pair back into a
 * usable path, and builds the command that shows a folder in the file browser. Storing and
 * restoring are linked only through two settings keys. Resolving prefers what the bookmark grants
 * to the stored path. The open command is only returned, not run; its exit code is judged
 * separately.
 */
#include "core/filing/save_folder.h"

#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/storage/settings_store.h"

#include <QFileInfo>

namespace qm {

std::optional<SaveFolder> restoreSaveFolder(const SettingsStore& store) {
    const std::optional<QString> path =
        store.readString(QString::fromLatin1(settings_keys::saveDirectory));
    // A missing bookmark becomes an empty string, which the rest of this code treats as having
    // none.
    const QString bookmark =
        store.readString(QString::fromLatin1(settings_keys::saveDirectoryBookmark))
            .value_or(QString());
    if (!path || path->isEmpty()) {
        return std::nullopt;
    }
    debugLog(QStringLiteral("保存先パスを復元: ") + *path);
    // Logs the bookmark's length, not its content.
    debugLog(QStringLiteral("Bookmark復元: ") +
             (bookmark.isEmpty()
                  ? QStringLiteral("なし")
                  : u'(' + QString::number(bookmark.size()) + QStringLiteral("文字)")));
    return SaveFolder{*path, bookmark};
}

void storeSaveFolder(SettingsStore& store, const SaveFolder& folder) {
    store.writeString(QString::fromLatin1(settings_keys::saveDirectory), folder.directory);
    if (!folder.bookmark.isEmpty()) {
        store.writeString(QString::fromLatin1(settings_keys::saveDirectoryBookmark),
                          folder.bookmark);
    }
}

std::optional<QString> resolveSaveDirectory(const SaveFolder& folder, FolderBookmarks* bookmarks) {
    // With a null `bookmarks`, a stored bookmark is skipped and the plain path is used.
    if (!folder.bookmark.isEmpty() && bookmarks) {
        try {
            const QString granted = bookmarks->resolve(folder.bookmark);
            if (granted.isEmpty()) {
                return std::nullopt;
            }
            return granted;
        } catch (const std::exception& failure) {
            debugLog(QStringLiteral("Bookmark解決エラー: ") + describeFailure(failure));
        }
    }
    if (folder.directory.isEmpty()) {
        return std::nullopt;
    }
    return folder.directory;
}

FolderOpenCommand folderOpenCommandFor(FileBrowserPlatform platform, const QString& root,
                                       const QString& subPath) {
    QString target = root;
    if (!subPath.isEmpty()) {
        const QString subFolder = root + u'/' + subPath;
        // isDir() is also false for a regular file of that name, so the root is opened then too.
        if (QFileInfo(subFolder).isDir()) {
            target = subFolder;
        } else {
            debugLog(QStringLiteral("サブフォルダが存在しないためルートを開く: ") + subFolder);
        }
    }
    FolderOpenCommand command;
    if (platform == FileBrowserPlatform::Windows) {
        // Done after the folder test, which uses Qt's forward slashes: "C:/docs/2024" becomes
        // "C:\docs\2024".
        target.replace(u'/', u'\\');
        command.program = QStringLiteral("explorer");
    } else {
        command.program = QStringLiteral("xdg-open");
    }
    debugLog(QStringLiteral("フォルダを開く: ") + target);
    // Keeps the path without the "./" added below: for "-in", target stays "-in" while the
    // argument is "./-in".
    command.target = target;
    // xdg-open would read a relative path starting with "-" as an option.
    const bool looksLikeOption = platform == FileBrowserPlatform::Other && target.startsWith(u'-');
    command.arguments = {looksLikeOption ? QStringLiteral("./") + target : target};
    return command;
}

FolderOpenCommand folderOpenCommand(const QString& root, const QString& subPath) {
#ifdef Q_OS_WIN
    return folderOpenCommandFor(FileBrowserPlatform::Windows, root, subPath);
#else
    return folderOpenCommandFor(FileBrowserPlatform::Other, root, subPath);
#endif
}

bool folderOpenFailed(const FolderOpenCommand& command, int exitCode) {
    // Recognises the platform by program name, so this text must match the one set in
    // folderOpenCommandFor.
    if (command.program == QLatin1String("explorer")) {
        return false;
    }
    return exitCode != 0;
}

} // namespace qm
