/*
 * Finds the folder a command works on, preferring --save-dir over the folder stored in the
 * settings, and accepts it only if it is an existing directory.
 */
#include "cli/save_root.h"

#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/filing/save_folder.h"
#include "core/storage/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <ostream>

namespace qm::cli {
namespace {

// --save-dir, or the folder stored by the app. nullopt (with the app's notice
// on stderr) when neither is there.
std::optional<QString> saveRoot(const ParsedArgs& parsed, Streams io) {
    if (const QString* dir = optionalOption(parsed, QStringLiteral("--save-dir"))) {
        // An empty value is a usage error and does not fall back to the stored folder.
        if (dir->isEmpty()) {
            throw UsageError(QStringLiteral("--save-dir must not be empty"));
        }
        return QDir::fromNativeSeparators(*dir);
    }
    std::optional<QString> stored;
    try {
        const SettingsStore store;
        if (const auto folder = restoreSaveFolder(store)) {
            stored = resolveSaveDirectory(*folder, nullptr);
        }
    } catch (const std::exception& failure) {
        // A failure to read the settings is only logged; stored stays empty, so the user gets the
        // same notice as when no folder was ever set.
        debugLog(QStringLiteral("保存先の復元に失敗: ") + describeFailure(failure));
    }
    if (!stored) {
        io.err << QStringLiteral("保存先フォルダが設定されていません") << '\n';
    }
    return stored;
}

} // namespace

std::optional<QString> existingSaveRoot(const ParsedArgs& parsed, Streams io) {
    const std::optional<QString> root = saveRoot(parsed, io);
    // An empty root passes through untouched, because saveRoot has already printed its notice.
    if (root && !QFileInfo(*root).isDir()) {
        io.err << QStringLiteral("保存先フォルダが見つかりません: ") << *root << '\n';
        return std::nullopt;
    }
    return root;
}

} // namespace qm::cli
