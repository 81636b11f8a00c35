#pragma once

#include <QString>

namespace qm {

// The values the user confirms on the main page.
struct RenameValues {
    QString date;
    QString amount;
    QString vendor;
    QString memo;
};

// The longest file name, in bytes of UTF-8, that the file systems receipts
// are filed on take: 255 on ext4, btrfs, XFS and APFS. NTFS counts 255 UTF-16
// units, which are never more than the UTF-8 bytes of the same name.
inline constexpr qsizetype maxFileNameBytes = 255;

// Bytes a suggested name leaves free for what filing may add to it: the
// free-name search's "_100" (core/filing/free_file_name.h), and one more for
// the ".heic" of a HEIC original kept beside its PDF under the PDF's name.
inline constexpr qsizetype reservedFileNameBytes = 5;

// A suggested name and whether it had to be shortened.
struct FileNameSuggestion {
    QString fileName; // "" when no name can be formed
    // The memo or the vendor was cut at its end so that the name fits
    // (shortenedFileNameNotice tells the user).
    bool shortened = false;
};

// date_[memo_]amount_vendor.pdf. Characters that file names cannot hold (the
// nine reserved ones, control and bidirectional characters) are taken out of
// memo and vendor; the memo is trimmed. No name ("") when date, amount or
// vendor is empty, or when nothing of the vendor is left once those
// characters are out: "///" would give "…_1100_.pdf", which names no vendor
// and reads back as no filed name at all.
// A name longer than maxFileNameBytes - reservedFileNameBytes bytes of UTF-8
// has its memo and vendor cut at their ends, never the date or the amount:
// a part that needs less than half of the room keeps it all, the other gets
// the rest; the vendor keeps at least its first character. Cuts fall between
// characters as people see them (never inside a UTF-8 sequence, a surrogate
// pair or an emoji sequence). Pure; any thread.
FileNameSuggestion fileNameSuggestion(const RenameValues& values);

// fileNameSuggestion(values).fileName.
QString suggestedFileName(const RenameValues& values);

// What the user is told when the suggested name was shortened.
QString shortenedFileNameNotice();

// The longest start of `text` that takes at most `maxBytes` bytes of UTF-8,
// ending between two characters as people see them; where not even the
// first of those fits, between two code points (never inside a surrogate
// pair). "" when nothing fits. Pure.
QString cutToUtf8Bytes(const QString& text, qsizetype maxBytes);

// True exactly when the amount is "0".
bool isAmountZero(const QString& amount);

} // namespace qm
