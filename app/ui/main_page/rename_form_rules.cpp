/*
 * These pure functions turn the state of the rename form into what the user sees: a heading, a
 * placeholder and a frame style for date, amount and vendor. An empty value selects the wording
 * that asks for input, and the heading, placeholder and frame of one field test the same value, so
 * they change together. The amount has a third state for zero. The remaining functions normalise a
 * typed amount and decide when and how today's date is filled in.
 */
#include "ui/main_page/rename_form_rules.h"

#include "core/extraction/file_name_suggestion.h"

namespace qm::form {

QString dateHeading(const QString& selectedDate) {
    return selectedDate.isEmpty() ? QStringLiteral("🔴 📅 日付候補(クリックで選択 or 入力)")
                                  : QStringLiteral("📅 日付候補(クリックで選択)");
}

QString datePlaceholder(const QString& selectedDate) {
    return selectedDate.isEmpty()
               ? QStringLiteral("⚠️ 日付を入力してください (YYYYMMDD)")
               : QStringLiteral("日付 (YYYYMMDD)");
}

Frame dateFrame(const QString& selectedDate) {
    return selectedDate.isEmpty() ? Frame::Missing : Frame::Plain;
}

// The empty test comes first, so isAmountZero only sees text. A missing amount is marked red, a
// zero amount yellow with wording that it can still be confirmed; amountFrame tests in the same
// order and must stay in step.
QString amountHeading(const QString& selectedAmount) {
    if (selectedAmount.isEmpty()) {
        return QStringLiteral("🔴 💰 金額候補(クリックで選択 or 入力)");
    }
    if (isAmountZero(selectedAmount)) {
        return QStringLiteral("🟡 💰 金額候補(0円ですが確定可能)");
    }
    return QStringLiteral("💰 金額候補(クリックで選択)");
}

QString amountPlaceholder(const QString& selectedAmount) {
    return selectedAmount.isEmpty()
               ? QStringLiteral("⚠️ 金額を入力してください (数字のみ)")
               : QStringLiteral("金額 (数字のみ)");
}

Frame amountFrame(const QString& selectedAmount) {
    if (selectedAmount.isEmpty()) {
        return Frame::Missing;
    }
    return isAmountZero(selectedAmount) ? Frame::Zero : Frame::Plain;
}

QString vendorHeading(const QString& selectedVendor) {
    return selectedVendor.isEmpty() ? QStringLiteral("💡 🏢 取引先(編集可能)")
                                    : QStringLiteral("🏢 取引先(編集可能)");
}

QString vendorPlaceholder(const QString& selectedVendor) {
    return selectedVendor.isEmpty() ? QStringLiteral("💡 取引先を入力してください") : QString();
}

Frame vendorFrame(const QString& selectedVendor) {
    return selectedVendor.isEmpty() ? Frame::Hint : Frame::Plain;
}

// Order is kept and no digit check is made: "1,234 円" becomes "1234円", so a result may still hold
// characters that are not digits.
QString cleanedAmount(const QString& typed) {
    QString cleaned;
    cleaned.reserve(typed.size());
    for (const QChar c : typed) {
        if (c != u',' && c != u'\u3001' && c != u' ' && c != u'\u3000') {
            cleaned.append(c);
        }
    }
    return cleaned;
}

// 5 March 2024 gives "20240305"; an invalid QDate gives an empty string.
QString dateFieldText(const QDate& localDate) {
    return localDate.toString(QStringLiteral("yyyyMMdd"));
}

bool fillsTodayOnClick(bool hasDateCandidates, const QString& fieldText) {
    return !hasDateCandidates && fieldText.isEmpty();
}

} // namespace qm::form
