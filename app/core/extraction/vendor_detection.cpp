#include "core/extraction/extraction_patterns.h"
#include "core/extraction/field_extraction.h"
#include "core/extraction/learned_vendors.h"
#include "core/regex/ecma_regex.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <vector>

namespace qm {
namespace {

struct VendorRow {
    QStringView name;
    std::vector<QStringView> keywords;
};

// Specific services stand before the general row of the same vendor; the
// first row with a keyword in the text wins. Web domains and host names are
// the vendors' public ones.
const std::array<VendorRow, 18>& vendorRows() {
    static const std::array<VendorRow, 18> rows = {{
        {u"Amazon",
         {u"Amazon.co.jp", u"アマゾンジャパン", u"amazon.co.jp", u"Amazon Services International",
          u"amazon.com"}},
        {u"楽天モバイル", {u"楽天モバイル", u"Rakuten Mobile"}},
        {u"楽天ひかり", {u"楽天ひかり", u"Rakuten Hikari"}},
        {u"楽天", {u"楽天", u"Rakuten"}},
        {u"Google Cloud", {u"Google Cloud", u"cloud.google.com"}},
        {u"Google Store", {u"Google Store", u"store.google.com"}},
        {u"Google Play", {u"Google Play", u"play.google.com"}},
        {u"Google", {u"Google", u"google.com"}},
        {u"Apple Developer", {u"Apple Developer Program", u"developer.apple.com"}},
        {u"App Store", {u"App Store", u"apps.apple.com"}},
        {u"Apple Store", {u"Apple Store", u"store.apple.com"}},
        {u"Apple", {u"Apple Japan", u"Apple Inc", u"Apple Account", u"iTunes K.K."}},
        {u"Microsoft", {u"Microsoft", u"microsoft.com"}},
        {u"Adobe", {u"Adobe KK", u"Adobe Inc", u"Adobe"}},
        {u"Canva", {u"Canva"}},
        {u"OpenAI", {u"OpenAI", u"ChatGPT"}},
        {u"Xserver",
         {u"エックスサーバー", u"Xserver", u"xserver.ne.jp", u"xserver.co.jp", u"7120001168421"}},
        {u"自動車税", {u"自動車税", u"軽自動車税", u"納税通知書"}},
    }};
    return rows;
}

// Every keyword with its row, for finding the first row with a keyword in
// the text in one pass: the earliest row among all keywords that occur.
struct RowKeyword {
    QStringView text;
    size_t row;
};

struct KeywordIndex {
    std::vector<RowKeyword> keywords;
    std::bitset<65536> firstUnits;
};

const KeywordIndex& keywordIndex() {
    static const KeywordIndex index = [] {
        KeywordIndex built;
        for (size_t row = 0; row < vendorRows().size(); ++row)
            for (QStringView keyword : vendorRows()[row].keywords) {
                built.keywords.push_back({keyword, row});
                built.firstUnits.set(keyword.front().unicode());
            }
        return built;
    }();
    return index;
}

const std::vector<EcmaRegex>& registrationNumberPatterns() {
    static const std::vector<EcmaRegex> compiled = [] {
        std::vector<EcmaRegex> list;
        for (const char16_t* source : patterns::registrationNumbers)
            list.emplace_back(source);
        return list;
    }();
    return compiled;
}

// Names of one character would be found in almost any text.
constexpr qsizetype shortestSearchedName = 2;

// The longest known name in the text; among equally long ones the most used,
// then the first in the list.
QString knownNameIn(const QString& text, const QList<KnownVendorName>& names) {
    const KnownVendorName* best = nullptr;
    for (const KnownVendorName& known : names) {
        if (known.name.size() < shortestSearchedName || !text.contains(known.name))
            continue;
        if (!best || known.name.size() > best->name.size() ||
            (known.name.size() == best->name.size() && known.uses > best->uses))
            best = &known;
    }
    return best ? best->name : QString();
}

} // namespace

QStringList registrationNumbers(const QString& text) {
    struct Found {
        qsizetype at;
        QString number;
    };
    std::vector<Found> found;
    for (const EcmaRegex& pattern : registrationNumberPatterns())
        pattern.forEachMatch(text, [&](const EcmaRegex::Match& match) {
            QString number = QStringLiteral("T");
            for (int group = 1; group <= pattern.captureCount(); ++group)
                number += match.captured(group);
            found.push_back({match.start(), number});
        });
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.at < b.at; });
    QStringList numbers;
    for (const Found& item : found)
        if (!numbers.contains(item.number))
            numbers.append(item.number);
    return numbers;
}

Candidate detectVendor(const QString& text, const LearnedVendors& learned) {
    if (!learned.vendorByNumber.isEmpty())
        for (const QString& number : registrationNumbers(text))
            if (const auto vendor = learned.vendorByNumber.constFind(number);
                vendor != learned.vendorByNumber.constEnd() && !vendor->isEmpty())
                return {*vendor, CandidateSource::LearnedNumber};
    if (QString builtIn = detectVendor(text); !builtIn.isEmpty())
        return {builtIn, CandidateSource::Base};
    if (QString known = knownNameIn(text, learned.names); !known.isEmpty())
        return {known, CandidateSource::LearnedName};
    return {};
}

QString detectVendor(const QString& text) {
    const KeywordIndex& index = keywordIndex();
    size_t firstRow = vendorRows().size();
    const QStringView view(text);
    for (qsizetype at = 0; at < view.size() && firstRow > 0; ++at) {
        const char16_t unit = view[at].unicode();
        if (!index.firstUnits.test(unit))
            continue;
        const QStringView rest = view.mid(at);
        for (const RowKeyword& keyword : index.keywords)
            if (keyword.row < firstRow && keyword.text.front() == unit &&
                rest.startsWith(keyword.text))
                firstRow = keyword.row;
    }
    return firstRow < vendorRows().size() ? vendorRows()[firstRow].name.toString() : QString();
}

} // namespace qm
