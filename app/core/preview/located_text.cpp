#include "core/preview/located_text.h"

#include "core/document/unicode_normalization.h"

#include <poppler/cpp/poppler-page.h>

#include <algorithm>

namespace qm {
namespace {

// Two boxes stand on one line when they share at least half the height of
// the lower one: a superscript or a larger total still counts, the next line
// does not.
bool onOneLine(const QRectF& a, const QRectF& b) {
    const qreal overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return overlap >= 0.5 * std::min(a.height(), b.height());
}

// Puts a page's words together with their places, deciding from the places
// where a line ends and where words stand apart.
class LocatedPageBuilder final {
public:
    explicit LocatedPageBuilder(int pageNumber) { m_page.page = pageNumber; }

    void startWord(const QRectF& wordBox, bool spacedFromLast) {
        if (!m_lastWord.isNull()) {
            // A word left of the last one on its line starts another column
            // or another line: keeps "合計" and a price of the next row apart.
            const bool newLine =
                !onOneLine(m_lastWord, wordBox) || wordBox.left() < m_lastWord.left();
            const qreal gap = wordBox.left() - m_lastWord.right();
            if (newLine)
                addSeparator(QLatin1Char('\n'));
            else if (spacedFromLast || gap > 0.2 * std::min(wordBox.height(), m_lastWord.height()))
                addSeparator(QLatin1Char(' '));
        }
        m_lastWord = wordBox;
    }

    void addCharacter(char32_t character, const QRectF& box) {
        if (character < 0x80) {
            add(QChar(char16_t(character)), box);
            return;
        }
        // As the document text is normalised: full-width digits are digits,
        // "㈱" is "(株)".
        for (const QChar unit : toNfkc(QString::fromUcs4(&character, 1)))
            add(unit, box);
    }

    LocatedPage take() { return std::move(m_page); }

private:
    void add(QChar unit, const QRectF& box) {
        m_page.text += unit;
        m_page.boxes.append(unit.isSpace() ? QRectF() : box);
    }
    void addSeparator(QChar separator) {
        m_page.text += separator;
        m_page.boxes.append(QRectF());
    }

    LocatedPage m_page;
    QRectF m_lastWord;
};

QString qStringOf(const poppler::ustring& text) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text.data()),
                              qsizetype(text.size()));
}

// Character `index` of `count` in a word without boxes of its own: an even
// share of the word's width.
QRectF shareOf(const QRectF& word, qsizetype index, qsizetype count) {
    const qreal width = word.width() / qreal(std::max<qsizetype>(1, count));
    return QRectF(word.left() + width * qreal(index), word.top(), width, word.height());
}

} // namespace

EvidenceBoxes LocatedPage::boxesOf(qsizetype start, qsizetype length) const {
    EvidenceBoxes parts;
    QRectF line;
    const auto close = [&] {
        if (!line.isNull())
            parts.append({page, line});
        line = QRectF();
    };
    const qsizetype end = std::min(text.size(), start + length);
    for (qsizetype i = std::max<qsizetype>(0, start); i < end; ++i) {
        if (text[i] == QLatin1Char('\n')) {
            close();
            continue;
        }
        const QRectF& box = boxes[i];
        if (box.isNull())
            continue;
        if (!line.isNull() && !onOneLine(line, box))
            close();
        line = line.isNull() ? box : line.united(box);
    }
    close();
    return parts;
}

PrintedWords LocatedPage::words() const {
    PrintedWords found;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool inWord = i < text.size() && !text[i].isSpace();
        if (inWord && start < 0)
            start = i;
        if (inWord || start < 0)
            continue;
        // A word runs over one line: its parts, were there several, are one
        // word to pick all the same.
        QRectF rect;
        for (const EvidenceBox& part : boxesOf(start, i - start))
            rect = rect.united(part.rect);
        if (!rect.isNull())
            found.append({page, rect, text.mid(start, i - start)});
        start = -1;
    }
    return found;
}

LocatedPage locatedTextLayer(poppler::page& page, int pageNumber) {
    LocatedPageBuilder builder(pageNumber);
    bool spacedFromLast = false;
    for (const poppler::text_box& word : page.text_list()) {
        const poppler::rectf bounds = word.bbox();
        const QRectF wordBox(bounds.x(), bounds.y(), bounds.width(), bounds.height());
        builder.startWord(wordBox, spacedFromLast);
        const QList<uint> characters = qStringOf(word.text()).toUcs4();
        for (qsizetype i = 0; i < characters.size(); ++i) {
            // One glyph box per character (poppler keeps them per Unicode
            // character, a ligature's share each); an empty one when poppler
            // has none.
            const poppler::rectf glyph = word.char_bbox(size_t(i));
            const QRectF box = glyph.width() > 0 || glyph.height() > 0
                                   ? QRectF(glyph.x(), glyph.y(), glyph.width(), glyph.height())
                                   : shareOf(wordBox, i, characters.size());
            builder.addCharacter(char32_t(characters[i]), box);
        }
        spacedFromLast = word.has_space_after();
    }
    return builder.take();
}

LocatedPage locatedRecognizedPage(const RecognizedWords& words, int pageNumber, QSizeF pageSize) {
    LocatedPageBuilder builder(pageNumber);
    for (const RecognizedWord& word : words) {
        if (word.page != pageNumber - 1)
            continue;
        const QRectF wordBox(word.box.x() * pageSize.width(), word.box.y() * pageSize.height(),
                             word.box.width() * pageSize.width(),
                             word.box.height() * pageSize.height());
        // The recogniser puts a space between its words.
        builder.startWord(wordBox, true);
        const QList<uint> characters = word.text.toUcs4();
        for (qsizetype i = 0; i < characters.size(); ++i)
            builder.addCharacter(char32_t(characters[i]), shareOf(wordBox, i, characters.size()));
    }
    return builder.take();
}

} // namespace qm
