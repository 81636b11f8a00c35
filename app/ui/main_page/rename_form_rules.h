#pragma once

#include <QDate>
#include <QString>

namespace qm::form {

// How a field's frame looks, derived from its value.
enum class Frame {
    Plain,   // grey and thin; primary colour when focused
    Missing, // red and thick (date and amount)
    Zero,    // orange and thick (amount "0")
    Hint,    // blue and thick (vendor)
};

QString dateHeading(const QString& selectedDate);
QString datePlaceholder(const QString& selectedDate);
Frame dateFrame(const QString& selectedDate);

QString amountHeading(const QString& selectedAmount);
QString amountPlaceholder(const QString& selectedAmount);
Frame amountFrame(const QString& selectedAmount);

QString vendorHeading(const QString& selectedVendor);
QString vendorPlaceholder(const QString& selectedVendor);
Frame vendorFrame(const QString& selectedVendor);

// The typed amount without commas, ideographic commas, spaces and
// ideographic spaces; nothing else is removed.
QString cleanedAmount(const QString& typed);

// What a click into the empty date field fills in: YYYYMMDD of the local date.
QString dateFieldText(const QDate& localDate);

// The date field fills in today only when the document offered no date and
// the field is empty.
bool fillsTodayOnClick(bool hasDateCandidates, const QString& fieldText);

} // namespace qm::form
