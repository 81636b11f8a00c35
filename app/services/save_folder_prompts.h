#pragma once

class QWidget;

namespace qm {

// The two save-folder dialogs, behind an interface so tests answer them.
class SaveFolderPrompts {
public:
    virtual ~SaveFolderPrompts() = default;
    // "保存先フォルダの設定": returns once closed with "フォルダを選ぶ"
    // (clicking outside does not close it).
    virtual void showFirstRunNotice(QWidget* parent) = 0;
    // "保存先フォルダの変更": true only for "フォルダを選ぶ"; "キャンセル" or
    // clicking outside gives false.
    virtual bool confirmChange(QWidget* parent) = 0;
};

} // namespace qm
