#include "ui/main_page/keyboard_shortcuts.h"

#include <algorithm>

namespace qm {

const QList<KeyboardShortcut>& keyboardShortcuts() {
    using A = ShortcutAction;
    // Alt with the arrows walks the candidates: Up and Down as in a list,
    // Shift for the second list (amounts). Ctrl+Enter files from any field,
    // as mail programs send.
    static const QList<KeyboardShortcut> table = {
        {A::Open, {QKeySequence(Qt::CTRL | Qt::Key_O)}, QStringLiteral("書類を選んで読み込む")},
        {A::Confirm,
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
         QStringLiteral("この名前で確定する")},
        // Ctrl+→ moves by words in a text field, which has the focus most
        // of the time: Ctrl+PgDn (the next tab elsewhere) works from there.
        {A::Skip,
         {QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_Right)},
         QStringLiteral("スキップして次の書類へ")},
        {A::UndoFiling,
         {QKeySequence(Qt::CTRL | Qt::Key_Z)},
         QStringLiteral("最後の保存を元に戻す(入力欄の外で)")},
        {A::NextDate, {QKeySequence(Qt::ALT | Qt::Key_Down)}, QStringLiteral("次の日付候補")},
        {A::PreviousDate, {QKeySequence(Qt::ALT | Qt::Key_Up)}, QStringLiteral("前の日付候補")},
        {A::NextAmount,
         {QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Down)},
         QStringLiteral("次の金額候補")},
        {A::PreviousAmount,
         {QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Up)},
         QStringLiteral("前の金額候補")},
        {A::Vendor,
         {QKeySequence(Qt::CTRL | Qt::Key_K)},
         QStringLiteral("取引先を選ぶ(候補を開く)")},
        {A::ZoomIn,
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         QStringLiteral("プレビューを拡大")},
        {A::ZoomOut, {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, QStringLiteral("プレビューを縮小")},
        {A::ZoomFit, {QKeySequence(Qt::CTRL | Qt::Key_0)}, QStringLiteral("プレビューを全体表示")},
        {A::FiledReceipts,
         {QKeySequence(Qt::CTRL | Qt::Key_L)},
         QStringLiteral("保存済みの領収書を開く")},
        {A::Back,
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)},
         QStringLiteral("保存済みの領収書から戻る")},
        {A::ShortcutList,
         {QKeySequence(Qt::Key_F1), QKeySequence(Qt::CTRL | Qt::Key_Slash)},
         QStringLiteral("キーボード操作の一覧")},
    };
    return table;
}

const KeyboardShortcut& keyboardShortcut(ShortcutAction action) {
    const QList<KeyboardShortcut>& table = keyboardShortcuts();
    return *std::find_if(table.begin(), table.end(), [action](const KeyboardShortcut& entry) {
        return entry.action == action;
    });
}

QString shownKeys(ShortcutAction action) {
    return keyboardShortcut(action).keys.first().toString(QKeySequence::NativeText);
}

QString withKeys(const QString& tooltip, ShortcutAction action) {
    return tooltip + QStringLiteral(" (") + shownKeys(action) + QLatin1Char(')');
}

} // namespace qm
