#include "ui/main_page/printed_value_pick.h"

#include "core/extraction/field_extraction.h"

#include <QList>
#include <algorithm>

namespace qm {
namespace {

// A click a little beside a thin glyph still picks its word.
constexpr qreal clickReach = 2.0;

bool onOneLine(const QRectF& a, const QRectF& b) {
    const qreal overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return overlap >= 0.5 * std::min(a.height(), b.height());
}

// Words of one page in reading order: lines from the top, words from the
// left. Lines are formed first (a word joins the line whose first word it
// shares a line with), so that the order is one even for slightly uneven
// baselines.
QList<const PrintedWord*> inReadingOrder(QList<const PrintedWord*> words) {
    std::stable_sort(words.begin(), words.end(), [](const PrintedWord* a, const PrintedWord* b) {
        return a->rect.top() < b->rect.top();
    });
    QList<QList<const PrintedWord*>> lines;
    for (const PrintedWord* word : words) {
        if (lines.isEmpty() || !onOneLine(lines.last().first()->rect, word->rect))
            lines.append(QList<const PrintedWord*>());
        lines.last().append(word);
    }
    QList<const PrintedWord*> ordered;
    for (QList<const PrintedWord*>& line : lines) {
        std::stable_sort(line.begin(), line.end(), [](const PrintedWord* a, const PrintedWord* b) {
            return a->rect.left() < b->rect.left();
        });
        ordered.append(line);
    }
    return ordered;
}

// The words joined as the document text joins them (a space between words,
// a line feed between lines), and where each word starts in it.
struct JoinedText {
    QString text;
    QList<qsizetype> starts;
};

JoinedText joined(const QList<const PrintedWord*>& words) {
    JoinedText result;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (i > 0)
            result.text += onOneLine(words[i - 1]->rect, words[i]->rect) ? QLatin1Char(' ')
                                                                         : QLatin1Char('\n');
        result.starts.append(result.text.size());
        result.text += words[i]->text;
    }
    return result;
}

// The first date and amount of `text` that overlap [from, to), or of the
// whole text when `to` is negative.
void readValues(const QString& text, qsizetype from, qsizetype to, PrintedPick& pick) {
    const auto covers = [&](qsizetype start, qsizetype length) {
        return to < 0 || (start < to && start + length > from);
    };
    const QList<DatePlace> dates = datePlaces(text);
    for (const DatePlace& place : dates)
        if (covers(place.start, place.length)) {
            pick.date = place.date;
            break;
        }
    for (const AmountPlace& place : amountPlaces(text, dates))
        if (covers(place.start, place.length) && place.value != QLatin1String("0")) {
            pick.amount = place.value;
            break;
        }
}

} // namespace

PrintedPick pickAt(const PrintedWords& words, int page, QPointF point) {
    const PrintedWord* hit = nullptr;
    for (const PrintedWord& word : words)
        if (word.page == page &&
            word.rect.adjusted(-clickReach, -clickReach, clickReach, clickReach).contains(point)) {
            hit = &word;
            break;
        }
    if (hit == nullptr)
        return {};
    QList<const PrintedWord*> line;
    for (const PrintedWord& word : words)
        if (word.page == page && onOneLine(word.rect, hit->rect))
            line.append(&word);
    line = inReadingOrder(line);
    const JoinedText lineText = joined(line);
    const qsizetype at = lineText.starts[line.indexOf(hit)];
    PrintedPick pick;
    readValues(lineText.text, at, at + hit->text.size(), pick);
    pick.text = hit->text;
    return pick;
}

PrintedPick pickIn(const PrintedWords& words, int page, const QRectF& area) {
    QList<const PrintedWord*> covered;
    for (const PrintedWord& word : words)
        if (word.page == page && word.rect.intersects(area))
            covered.append(&word);
    if (covered.isEmpty())
        return {};
    const JoinedText text = joined(inReadingOrder(covered));
    PrintedPick pick;
    readValues(text.text, 0, -1, pick);
    // A name may run over two lines; a field holds one.
    pick.text = QString(text.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return pick;
}

} // namespace qm
