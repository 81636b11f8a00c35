#pragma once

#include "cli/arguments.h"
#include "cli/commands.h"

#include <QString>
#include <optional>

namespace qm::cli {

// The save folder a command works on: --save-dir, or the folder stored by the
// app. nullopt, with the notice on stderr, when neither is set or it is no
// folder ("保存先フォルダが見つかりません: DIR"). Throws UsageError for an
// empty --save-dir.
std::optional<QString> existingSaveRoot(const ParsedArgs& parsed, Streams io);

} // namespace qm::cli
