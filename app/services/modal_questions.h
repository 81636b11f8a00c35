#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace qm {

enum class ImportChoice { Merge, Replace };

// The application's own modal dialogs, behind an interface so tests answer
// them. The real implementation shows the dialogs with their exact texts.
class ModalQuestions {
public:
    virtual ~ModalQuestions() = default;
    // "保存先フォルダの設定": returns when closed with "フォルダを選ぶ".
    virtual void showFirstRunFolderNotice(QWidget* parent) = 0;
    // "保存先フォルダの変更": true only for "フォルダを選ぶ".
    virtual bool confirmChangeFolder(QWidget* parent) = 0;
    // "インポート方法を選択": nullopt for cancel or dismissal.
    virtual std::optional<ImportChoice> askImportChoice(QWidget* parent, int currentCount,
                                                        int importCount) = 0;
    // Name dialogs ("お気に入り取引先を追加" / "取引先名を編集"): the trimmed,
    // non-empty name, or nullopt when cancelled.
    virtual std::optional<QString> askVendorName(QWidget* parent, const QString& title,
                                                 const QString& initialText,
                                                 const QString& acceptLabel) = 0;
};

} // namespace qm
