#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace qm {

enum class ImportChoice { Merge, Replace };

// The favorites dialogs, behind an interface so tests answer them.
class FavoritesPrompts {
public:
    virtual ~FavoritesPrompts() = default;
    // "インポート方法を選択": nullopt for "キャンセル" or dismissal.
    virtual std::optional<ImportChoice> askImportChoice(QWidget* parent, int currentCount,
                                                        int importCount) = 0;
    // "お気に入り取引先を追加" (empty field, "追加") or "取引先名を編集"
    // (current name, "保存"): the trimmed, non-empty name, or nullopt.
    virtual std::optional<QString> askVendorName(QWidget* parent, const QString& title,
                                                 const QString& initialText,
                                                 const QString& acceptLabel) = 0;
};

} // namespace qm
