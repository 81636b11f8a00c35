#pragma once

class QWidget;

namespace qm {

// The two save-folder dialogs, behind an interface so tests answer them.
class SaveFolderPrompts {
public:
    virtual ~SaveFolderPrompts() = default;
    // "保存先フォルダの設定": true once closed with "フォルダを選ぶ" (clicking
    // outside does not close it); false when it ended because the window is
    // closing, and then nothing more may be asked.
    virtual bool showFirstRunNotice(QWidget* parent) = 0;
    // "保存先フォルダの変更": true only for "フォルダを選ぶ"; "キャンセル" or
    // clicking outside gives false.
    virtual bool confirmChange(QWidget* parent) = 0;
};

} // namespace qm
