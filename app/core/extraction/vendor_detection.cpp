/*
 * Finds who issued a text, by registration numbers, by names the user has filed under and by a
 * built-in keyword table. The text may arrive in pieces: a scan takes each one with its position
 * in the whole text and remembers how far it got, and the next piece has to start no later than
 * neededFrom(), or a match across the border is lost. VendorScan runs the number scan first,
 * because a learned number makes the other two needless, and its vendor() then weighs the results.
 * detectVendor() and registrationNumbers() pass a whole text as one final piece at position 0.
 */
#include "core/extraction/candidate_scans.h"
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

// Views into string literals, so they stay valid for the life of the program. Keywords are
// compared with case, so a host name may need its own entry next to a capitalised form.
struct VendorRow {
    QStringView name;
    std::vector<QStringView> keywords;
};

// Specific services stand before the general row of the same vendor; the
// first row with a keyword in the text wins. Web domains and host names are
// the vendors' public ones.
const std::array<VendorRow, 18>& vendorRows() {
    // The array size has to follow the list: with fewer rows the rest would be empty rows without
    // keywords, with more it does not compile.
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

// `firstUnits` has a bit for each value of a UTF-16 unit, so a position where no keyword can start
// is dismissed with one lookup. `longest` decides how much text two pieces must share.
struct KeywordIndex {
    std::vector<RowKeyword> keywords;
    std::bitset<65536> firstUnits;
    qsizetype longest = 0;
};

const KeywordIndex& keywordIndex() {
    static const KeywordIndex index = [] {
        KeywordIndex built;
        for (size_t row = 0; row < vendorRows().size(); ++row)
            for (QStringView keyword : vendorRows()[row].keywords) {
                built.keywords.push_back({keyword, row});
                built.firstUnits.set(keyword.front().unicode());
                built.longest = std::max(built.longest, keyword.size());
            }
        return built;
    }();
    return index;
}

// Compiled once on first use and not changed afterwards, so the pointers registrationPatternList()
// hands out stay valid.
const std::vector<EcmaRegex>& registrationNumberPatterns() {
    static const std::vector<EcmaRegex> compiled = [] {
        std::vector<EcmaRegex> list;
        for (const char16_t* source : patterns::registrationNumbers)
            list.emplace_back(source);
        return list;
    }();
    return compiled;
}

// Keeps the order of registrationNumberPatterns(), since scan() uses one index for a pattern and
// its resume state.
std::vector<const EcmaRegex*> registrationPatternList() {
    std::vector<const EcmaRegex*> patterns;
    for (const EcmaRegex& pattern : registrationNumberPatterns())
        patterns.push_back(&pattern);
    return patterns;
}

// Names of one character would be found in almost any text.
constexpr qsizetype shortestSearchedName = 2;

} // namespace

RegistrationNumberScan::RegistrationNumberScan() : m_resumes(registrationPatternList()) {}

void RegistrationNumberScan::scan(QStringView piece, qsizetype pieceStart, bool wholeTail) {
    const std::vector<EcmaRegex>& patterns = registrationNumberPatterns();
    for (size_t i = 0; i < patterns.size(); ++i) {
        const EcmaRegex& pattern = patterns[i];
        m_resumes[i] = pattern.scanPiece(
            piece, pieceStart, m_resumes[i], wholeTail, [&](const EcmaRegex::Match& match) {
                // The key is T and the captured groups only, without whatever else the pattern
                // matched.
                QString number = QStringLiteral("T");
                for (int group = 1; group <= pattern.captureCount(); ++group)
                    number += match.captured(group);
                const qsizetype at = pieceStart + match.start();
                const auto known = m_firstAt.constFind(number);
                // Keeps the smallest position in the whole text, whichever pattern or piece
                // reports the number again.
                if (known == m_firstAt.constEnd() || at < *known)
                    m_firstAt.insert(number, at);
            });
    }
}

qsizetype RegistrationNumberScan::neededFrom() const {
    return m_resumes.neededFrom();
}

QStringList RegistrationNumberScan::numbers() const {
    // The map is keyed by number, so its entries are turned round and sorted to get text order.
    std::vector<std::pair<qsizetype, QString>> found;
    for (auto it = m_firstAt.constBegin(); it != m_firstAt.constEnd(); ++it)
        found.emplace_back(it.value(), it.key());
    std::sort(found.begin(), found.end());
    QStringList numbers;
    for (const auto& item : found)
        numbers.append(item.second);
    return numbers;
}

// The row count stands for "nothing found"; scanning only lowers it.
BuiltInVendorScan::BuiltInVendorScan() : m_firstRow(vendorRows().size()) {}

void BuiltInVendorScan::scan(QStringView piece, qsizetype pieceStart, bool wholeTail) {
    const KeywordIndex& index = keywordIndex();
    // Needs pieceStart to be at most m_next; a later piece would make this negative and read
    // before its beginning.
    const qsizetype from = m_next - pieceStart;
    // A keyword starting nearer the end than this may go on in the next piece.
    const qsizetype end = wholeTail ? piece.size() : piece.size() - (index.longest - 1);
    // With a longest keyword of 29 units and a piece of 100 that is not the last, starts 0 to 71
    // are tested now; a keyword at 71 just fits. Later text can only improve the row: "Google"
    // gives row 7, a "Google Play" further on row 6. Row 0 cannot be beaten, so it ends the loop.
    for (qsizetype at = from; at < end && m_firstRow > 0; ++at) {
        const char16_t unit = piece[at].unicode();
        if (!index.firstUnits.test(unit))
            continue;
        const QStringView rest = piece.mid(at);
        for (const RowKeyword& keyword : index.keywords)
            if (keyword.row < m_firstRow && keyword.text.front() == unit &&
                rest.startsWith(keyword.text))
                m_firstRow = keyword.row;
    }
    // A piece shorter than the overlap makes `end` negative; max() then keeps the old position and
    // nothing is skipped. Once row 0 is found the whole piece counts as done, so no text is held
    // back for this scan.
    m_next = pieceStart + (m_firstRow == 0 ? piece.size() : std::max(from, end));
}

bool BuiltInVendorScan::found() const {
    return m_firstRow < vendorRows().size();
}

QString BuiltInVendorScan::vendor() const {
    return found() ? vendorRows()[m_firstRow].name.toString() : QString();
}

// `m_nameFound` runs parallel to learned.names, and the longest name sets the overlap that
// namesNeededFrom() asks for.
VendorScan::VendorScan(const LearnedVendors& learned)
    : m_learned(learned), m_nameFound(size_t(learned.names.size()), false) {
    for (const KnownVendorName& known : learned.names)
        m_longestName = std::max(m_longestName, known.name.size());
}

void VendorScan::scan(QStringView piece, qsizetype pieceStart, bool wholeTail) {
    // Has to come first: hasLearnedNumber() looks at the numbers this call finds.
    m_numbers.scan(piece, pieceStart, wholeTail);
    // A learned number decides, wherever it is; a name the user filed under
    // beats the built-in table (a rail receipt that shows a phone's Google
    // bar is still the railway the user filed it as).
    if (!hasLearnedNumber()) {
        m_builtIn.scan(piece, pieceStart, wholeTail);
        scanKnownNames(piece, pieceStart);
    }
    // Moved on only after scanKnownNames(), which needs the old end to know where the new text
    // begins.
    m_namesNext = pieceStart + piece.size();
}

// Stays true once set, which spares later lookups. Found numbers are not dropped again, so the
// answer cannot become outdated.
bool VendorScan::hasLearnedNumber() {
    m_learnedNumberSeen = m_learnedNumberSeen || !learnedNumberVendor().isEmpty();
    return m_learnedNumberSeen;
}

// Takes the numbers in text order; the first one with a vendor filed under it wins, and unknown
// ones are passed over.
QString VendorScan::learnedNumberVendor() const {
    if (!m_learned.vendorByNumber.isEmpty())
        for (const QString& number : m_numbers.numbers())
            if (QString vendor = m_learned.vendorByNumber.value(number); !vendor.isEmpty())
                return vendor;
    return {};
}

// With a longest name of 10 units and 100 units read, this gives 91: a name starting at 90 has
// been seen whole, one starting at 91 may still be incomplete.
qsizetype VendorScan::namesNeededFrom() const {
    return std::max<qsizetype>(0, m_namesNext - std::max<qsizetype>(0, m_longestName - 1));
}

// Names are searched in the new text and in what a name running into it
// could have started with before.
void VendorScan::scanKnownNames(QStringView piece, qsizetype pieceStart) {
    const QStringView text = piece.mid(std::max<qsizetype>(0, namesNeededFrom() - pieceStart));
    for (qsizetype i = 0; i < m_learned.names.size(); ++i) {
        const QString& name = m_learned.names[i].name;
        // A name stays found, so reading the overlap twice changes nothing.
        if (!m_nameFound[size_t(i)] && name.size() >= shortestSearchedName && text.contains(name))
            m_nameFound[size_t(i)] = true;
    }
}

// After a learned number the other two scans stand still, and their old positions would hold back
// text that is no longer searched.
qsizetype VendorScan::neededFrom() const {
    if (m_learnedNumberSeen)
        return m_numbers.neededFrom();
    return std::min({m_numbers.neededFrom(), m_builtIn.neededFrom(), namesNeededFrom()});
}

Candidate VendorScan::vendor() const {
    // Looked up again here, since scan() keeps only the fact that such a number exists, not its
    // vendor.
    if (QString vendor = learnedNumberVendor(); !vendor.isEmpty())
        return {vendor, CandidateSource::LearnedNumber};
    if (Candidate name = knownName(); !name.value.isEmpty())
        return name;
    if (m_builtIn.found())
        return {m_builtIn.vendor(), CandidateSource::Base};
    return {};
}

// The longest known name in the text; among equally long ones the most
// used, then the first in the list.
Candidate VendorScan::knownName() const {
    const KnownVendorName* best = nullptr;
    for (qsizetype i = 0; i < m_learned.names.size(); ++i) {
        const KnownVendorName& known = m_learned.names[i];
        if (!m_nameFound[size_t(i)])
            continue;
        // Strict comparisons leave the earlier entry in place when length and uses are both equal.
        if (!best || known.name.size() > best->name.size() ||
            (known.name.size() == best->name.size() && known.uses > best->uses))
            best = &known;
    }
    return best ? Candidate{best->name, CandidateSource::LearnedName} : Candidate{};
}

// A number printed several times is listed once, at its first place.
QStringList registrationNumbers(const QString& text) {
    RegistrationNumberScan scan;
    scan.scan(text, 0, true);
    return scan.numbers();
}

Candidate detectVendor(const QString& text, const LearnedVendors& learned) {
    VendorScan scan(learned);
    scan.scan(text, 0, true);
    return scan.vendor();
}

namespace {

// What follows a brand where a receipt names the way it was paid, not who
// was paid: 楽天Edy, 楽天ペイ, Google Pay, Apple Pay, 楽天ポイント, 楽天カード.
bool isPaymentMention(QStringView after) {
    // Without trimming, the " Pay" after "Google" would not match.
    after = after.trimmed();
    for (QStringView word :
         {QStringView(u"Edy"), QStringView(u"EDY"), QStringView(u"ペイ"), QStringView(u"Pay"),
          QStringView(u"PAY"), QStringView(u"ポイント"), QStringView(u"カード"),
          QStringView(u"Card"), QStringView(u"銀行"), QStringView(u"Points"),
          QStringView(u"Wallet"), QStringView(u"ウォレット"), QStringView(u"ギフト")})
        if (after.startsWith(word))
            return true;
    return false;
}

} // namespace

// True when keywords of the vendor's row occur and each occurrence is followed by a payment word.
// 楽天ペイ alone gives true; with 楽天市場 before it the answer is false at once. A vendor outside the
// table, or a text without its keywords, gives false.
bool namesOnlyAPaymentMethod(QStringView text, const QString& tableVendor) {
    const auto row = std::find_if(vendorRows().begin(), vendorRows().end(),
                                  [&](const VendorRow& r) { return r.name == tableVendor; });
    if (row == vendorRows().end())
        return false;
    bool found = false;
    for (QStringView keyword : row->keywords)
        for (qsizetype at = text.indexOf(keyword); at >= 0;
             at = text.indexOf(keyword, at + keyword.size())) {
            // The payment words have at most 6 units, so a window of 12 leaves room for up to 6
            // spaces before them.
            if (!isPaymentMention(text.mid(at + keyword.size(), 12)))
                return false;
            found = true;
        }
    return found;
}

// Uses the built-in table alone; the result is empty when no keyword occurs.
QString detectVendor(const QString& text) {
    BuiltInVendorScan scan;
    scan.scan(text, 0, true);
    return scan.vendor();
}

} // namespace qm
