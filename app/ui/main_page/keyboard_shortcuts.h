#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

namespace qm {

// Every action of a month's filing that has keys, in the order the list
// "キーボード操作" shows them.
enum class ShortcutAction {
    Open,           // choose documents to read
    Confirm,        // file under the suggested name
    Skip,           // leave the document and take the next one
    UndoFiling,     // put the last filed document back (outside text fields)
    NextDate,       // the next date candidate
    PreviousDate,   // the previous date candidate
    NextAmount,     // the next amount candidate
    PreviousAmount, // the previous amount candidate
    Vendor,         // the vendor: its field, and the picker
    ZoomIn,         // the preview one step larger
    ZoomOut,        // one step smaller
    ZoomFit,        // the whole page
    FiledReceipts,  // 保存済みの領収書
    Back,           // from 保存済みの領収書 back to the page
    ShortcutList,   // this list
};

struct KeyboardShortcut {
    ShortcutAction action;
    QList<QKeySequence> keys; // the first is the one shown
    QString description;      // Japanese, as the list shows it
};

// The table every key and every list entry comes from.
const QList<KeyboardShortcut>& keyboardShortcuts();

const KeyboardShortcut& keyboardShortcut(ShortcutAction action);

// The keys as the user reads them ("Ctrl+Enter"), for the list and tooltips.
QString shownKeys(ShortcutAction action);

// "tooltip (Ctrl+O)": a control's tooltip with the keys of its action.
QString withKeys(const QString& tooltip, ShortcutAction action);

} // namespace qm
