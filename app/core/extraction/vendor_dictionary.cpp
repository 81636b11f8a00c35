/*
 * Finds the dictionary vendor a noisy text names first, tolerating spacing, look-alike characters
 * and one wrong unit in longer keywords. The constructor reads tab-separated lines, folds each
 * keyword and files it under pairs of its units; firstVendorIn() folds the text the same way,
 * looks up each neighbouring pair and checks the keywords behind it. Hits are mapped back to the
 * original text, to leave out lines that name the customer and short keywords inside longer words.
 * Both sides must go through the same foldedUnit(), or their pairs would not meet.
 */
#include "core/extraction/vendor_dictionary.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <optional>
#include <vector>

namespace qm {
namespace {

// Folded form of one unit, or 0 for the units a comparison leaves out.
char16_t foldedUnit(QChar unit) {
    const char16_t u = unit.unicode();
    // The long vowel mark ー is not among the dropped dashes: it belongs to katakana words, and 一
    // folds to it below.
    if (unit.isSpace() || u == u'・' || u == u'･' || u == u'-' || u == u'‐' || u == u'‑' ||
        u == u'–' || u == u'—' || u == u'－' || u == u'−')
        return 0;
    if (u >= u'A' && u <= u'Z')
        return char16_t(u - u'A' + u'a');
    // Kanji that recognition reads for the katakana they look like (口ーソン,
    // 一 for ー): both sides fold to the katakana.
    switch (u) {
    case u'口':
        return u'ロ';
    case u'一':
        return u'ー';
    case u'力':
        return u'カ';
    case u'工':
        return u'エ';
    case u'夕':
        return u'タ';
    case u'二':
        return u'ニ';
    case u'八':
        return u'ハ';
    case u'卜':
        return u'ト';
    default:
        return u;
    }
}

QString folded(QStringView text) {
    QString result;
    for (QChar unit : text)
        if (const char16_t f = foldedUnit(unit))
            result += QChar(f);
    return result;
}

// The two 16-bit units fill separate halves of the key, so different pairs cannot collide.
quint32 pairKey(char16_t first, char16_t second) {
    return (quint32(first) << 16) | second;
}

bool isLatinOrDigit(QChar unit) {
    const char16_t u = unit.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

bool isKatakana(QChar unit) {
    const char16_t u = unit.unicode();
    return (u >= 0x30A1 && u <= 0x30FA) || u == 0x30FC;
}

// The text unit next to a short keyword must not continue it.
bool continuesWord(QChar keywordEdge, QChar textNeighbour) {
    // A null unit stands for the edge of the text.
    if (textNeighbour.isNull())
        return false;
    if (isLatinOrDigit(keywordEdge))
        return isLatinOrDigit(textNeighbour);
    // パン is refused before ダ but accepted before 屋. Edges of other scripts, such as kanji, give no
    // sign of where a word ends and are accepted.
    if (isKatakana(keywordEdge))
        return isKatakana(textNeighbour);
    return false;
}

// Whether b is a with at most one unit replaced, added or removed.
bool withinOneEdit(QStringView a, QStringView b) {
    const qsizetype la = a.size();
    const qsizetype lb = b.size();
    if (std::abs(la - lb) > 1)
        return false;
    // Past the common start, the rest must be equal once the differing unit is skipped: abcdef and
    // abxdef part at 2 and both go on with def. With different lengths only the longer side skips
    // a unit.
    qsizetype front = 0;
    while (front < la && front < lb && a[front] == b[front])
        ++front;
    if (front == la && front == lb)
        return true;
    if (la == lb)
        return a.mid(front + 1) == b.mid(front + 1);
    if (la > lb)
        return a.mid(front + 1) == b.mid(front);
    return a.mid(front) == b.mid(front + 1);
}

// From this length a keyword gets a second seed pair and may contain an error; shorter ones must
// match exactly.
constexpr qsizetype shortestTolerant = 5;
// A seed is a pair of units, so addKeyword() reads key[0] and key[1] unchecked.
constexpr qsizetype shortestKeyword = 2;

// The folded text with where each folded unit came from.
struct FoldedText {
    // Same length as `origin`; origin[i] is the index of units[i] in the original text.
    QString units;
    std::vector<qsizetype> origin;
};

FoldedText foldedWithOrigins(QStringView text) {
    FoldedText result;
    result.units.reserve(text.size());
    result.origin.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i)
        if (const char16_t f = foldedUnit(text[i])) {
            result.units += QChar(f);
            result.origin.push_back(i);
        }
    return result;
}

// Per unit of the text: whether it stands on a line that names the customer.
std::vector<bool> addresseeUnits(QStringView text) {
    std::vector<bool> marks(size_t(text.size()), false);
    qsizetype lineStart = 0;
    bool previousWasLabel = false;
    // The last line sets lineStart to one past the text size, which ends the loop, also for an
    // empty text.
    while (lineStart <= text.size()) {
        qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        const QStringView line = text.mid(lineStart, lineEnd - lineStart);
        const QString bare = folded(line);
        const bool labelOnly = bare == u"請求先" || bare == u"宛名" || bare == u"宛先" ||
                               bare == u"billto" || bare == u"請求先:" || bare == u"billto:";
        if (isAddresseeLine(line) || previousWasLabel)
            std::fill(marks.begin() + lineStart, marks.begin() + lineEnd, true);
        // Blank lines keep the state: after 請求先 and an empty line, the next line with content is
        // still marked as the customer.
        if (!bare.isEmpty())
            previousWasLabel = labelOnly;
        lineStart = lineEnd + 1;
    }
    return marks;
}

} // namespace

bool isAddresseeLine(QStringView line) {
    // Folding lets "Bill To" and "請 求 先" match, so the labels here have to be written folded:
    // lower case, without spaces.
    const QString bare = folded(line);
    // 様 counts at the end of the line or before a bracket or colon, so a sentence that merely
    // contains お客様 is not taken for an addressee.
    if (bare.contains(u"御中") || bare.endsWith(u"様") || bare.contains(u"様(") ||
        bare.contains(u"様:"))
        return true;
    for (QStringView label :
         {QStringView(u"請求先"), QStringView(u"宛名"), QStringView(u"宛先"),
          QStringView(u"billto"), QStringView(u"お客様名"), QStringView(u"ご請求先")})
        if (bare.startsWith(label))
            return true;
    return false;
}

VendorDictionary::VendorDictionary(QStringView tsv) {
    for (QStringView line : tsv.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QList<QStringView> columns = line.split(QLatin1Char('\t'));
        if (columns.size() < 3 || columns[0].trimmed().isEmpty())
            continue;
        // The index this entry gets if it is appended. That happens only when at least one keyword
        // was added, so no keyword points at a vendor that is not there.
        const qsizetype vendor = m_vendors.size();
        DictionaryVendor entry{
            columns[0].trimmed().toString(), columns[1].trimmed().toString(), {}};
        for (qsizetype c = 2; c < columns.size(); ++c) {
            // firstVendorIn() folds its text but does not apply this normal form, so full-width
            // letters there match only if the caller has normalised them.
            const QString keyword =
                columns[c].trimmed().toString().normalized(QString::NormalizationForm_KC);
            // Measured after folding: "A-" leaves one unit and is dropped.
            if (folded(keyword).size() >= shortestKeyword) {
                entry.keywords.append(keyword);
                addKeyword(keyword, vendor);
            }
        }
        if (!entry.keywords.isEmpty())
            m_vendors.append(entry);
    }
}

// One error cannot spoil both pairs, as they share no unit. For abcdef they are ab at 0 and de at
// 3: xbcdef still has de, abcdxf still has ab.
void VendorDictionary::addKeyword(const QString& keyword, qsizetype vendor) {
    const QString key = folded(keyword);
    const qsizetype index = m_keywords.size();
    m_keywords.append({key, vendor});
    m_seeds[pairKey(key[0].unicode(), key[1].unicode())].append({index, 0});
    if (key.size() >= shortestTolerant) {
        const qsizetype half = key.size() / 2;
        m_seeds[pairKey(key[half].unicode(), key[half + 1].unicode())].append({index, half});
        // Bounds how far before the current pair a hit can start, which lets firstVendorIn() stop
        // early.
        m_longestOffset = std::max(m_longestOffset, half);
    }
}

// Read on the first call and shared afterwards. If the resource cannot be opened the dictionary is
// empty and finds nothing.
const VendorDictionary& VendorDictionary::builtIn() {
    static const VendorDictionary dictionary = [] {
        QFile file(QStringLiteral(":/qm/vendor_dictionary.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            return VendorDictionary(QStringView());
        return VendorDictionary(QString::fromUtf8(file.readAll()));
    }();
    return dictionary;
}

QString VendorDictionary::firstVendorIn(QStringView text) const {
    if (m_keywords.isEmpty() || text.isEmpty())
        return {};
    const FoldedText f = foldedWithOrigins(text);
    const std::vector<bool> addressee = addresseeUnits(text);
    const QStringView units = f.units;

    // Where a hit starts (in folded units), and what decides between hits
    // that start together.
    struct Hit {
        qsizetype start = -1;
        bool exact = false;
        qsizetype length = 0;
        qsizetype keyword = 0; // the dictionary's order

        bool betterThan(const Hit& other) const {
            // A start of -1 means no hit yet, which any hit beats.
            if (other.start < 0 || start != other.start)
                return other.start < 0 || start < other.start;
            if (exact != other.exact)
                return exact;
            if (length != other.length)
                return length > other.length;
            return keyword < other.keyword;
        }
    };
    Hit best;

    auto consider = [&](qsizetype start, qsizetype covered, qsizetype keyword, bool exact) {
        const qsizetype first = f.origin[size_t(start)];
        const qsizetype last = f.origin[size_t(start + covered - 1)];
        if (addressee[size_t(first)])
            return;
        const QString& key = m_keywords[keyword].folded;
        // Neighbours come from the original text, where a space or dash still separates words; in
        // the folded text they would run together.
        if (key.size() < shortestTolerant) {
            const QChar before = first > 0 ? text[first - 1] : QChar();
            const QChar after = last + 1 < text.size() ? text[last + 1] : QChar();
            if (continuesWord(text[first], before) || continuesWord(text[last], after))
                return;
        }
        const Hit hit{start, exact, key.size(), keyword};
        if (hit.betterThan(best))
            best = hit;
    };

    // With one error the keyword covers one unit more or less than itself;
    // tried in the order that finds the closest reading first.
    auto tolerantMatch = [&](qsizetype start, qsizetype keyword) {
        const QString& key = m_keywords[keyword].folded;
        // The first length that fits ends the search, even if consider() then turns the hit down.
        for (qsizetype covered : {key.size(), key.size() - 1, key.size() + 1})
            if (start >= 0 && start + covered <= units.size() &&
                withinOneEdit(key, units.mid(start, covered))) {
                // Also reached when the second pair belongs to a faultless keyword. Its first pair
                // came at a smaller p and was already considered as exact, so this weaker hit does
                // not replace it.
                consider(start, covered, keyword, false);
                return;
            }
    };

    // A hit does not end the loop at once, because one found through its second pair may start
    // earlier. The comparison is strict: a hit with the same start can still win by being exact or
    // longer.
    for (qsizetype p = 0; p + 1 < units.size(); ++p) {
        // A hit found from here starts at p - m_longestOffset - 1 or later.
        if (best.start >= 0 && p - m_longestOffset - 1 > best.start)
            break;
        const auto seeds = m_seeds.constFind(pairKey(units[p].unicode(), units[p + 1].unicode()));
        if (seeds == m_seeds.constEnd())
            continue;
        for (const Seed& seed : *seeds) {
            const QString& key = m_keywords[seed.keyword].folded;
            if (seed.offset == 0 && units.mid(p, key.size()) == key) {
                consider(p, key.size(), seed.keyword, true);
                continue;
            }
            if (key.size() < shortestTolerant)
                continue;
            // With the first pair intact the start is known. From the second pair it is only known
            // within one unit: in bcdef, read for abcdef, de stands at 2, and 2 - 3 + 1 gives the
            // start 0.
            if (seed.offset == 0) {
                tolerantMatch(p, seed.keyword);
                continue;
            }
            // the second half is intact: the error is before it
            for (qsizetype shift : {0, -1, 1})
                tolerantMatch(p - seed.offset + shift, seed.keyword);
        }
    }
    return best.start < 0 ? QString() : m_vendors[m_keywords[best.keyword].vendor].name;
}

} // namespace qm
