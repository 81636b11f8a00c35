/*
 * Finds where the values read from a document are printed, as boxes on its pages. locatedPages()
 * reads the file and gives each page's text with a box per character; locateEvidenceIn() searches
 * that text and turns the offsets it finds into boxes. Both it and printedWordsOf() work on the
 * same page list, so the file need not be read again for either. The places of dates and amounts
 * stay parallel to the candidate lists of the reading.
 */
#include "core/preview/evidence_location.h"

#include "core/document/document_file.h"
#include "core/document/document_kind.h"
#include "core/document/page_preview.h"
#include "core/extraction/field_extraction.h"
#include "core/ocr/image_pages.h"
#include "core/pdf/poppler_document.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <QHash>
#include <algorithm>
#include <array>
#include <memory>

namespace qm {
namespace {

// The text without white space, case folded, and where each of its units
// stands in the text: names are found across the spaces a layout put in.
struct CompactText {
    QString text;
    // One entry per unit of text, rising: "A B" gives the text "ab" and the offsets 0 and 2.
    QList<qsizetype> at;
};

CompactText compactOf(const QString& text) {
    CompactText compact;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isSpace())
            continue;
        // Folding a single QChar gives exactly one unit, which keeps both members the same length;
        // folding a whole string could lengthen it.
        compact.text += text[i].toCaseFolded();
        compact.at.append(i);
    }
    return compact;
}

QString compactName(const QString& name) {
    return compactOf(name).text;
}

// The name's forms to look for: as proposed, then without its company form
// (株式会社ABC is often printed (株)ABC or ABC alone).
QStringList vendorForms(const QString& vendor) {
    QStringList forms{compactName(vendor)};
    static const std::array<QStringView, 7> companyForms = {
        u"株式会社", u"有限会社", u"合同会社", u"(株)", u"(有)", u"(同)", u"Inc."};
    QString bare = vendor;
    for (QStringView form : companyForms)
        bare.remove(form.toString());
    // A bare form of one character would match almost anywhere, and one equal to the full form
    // would only repeat the search. "株式会社ABC" gives "株式会社abc" and then "abc".
    if (const QString compact = compactName(bare); compact.size() >= 2 && compact != forms.first())
        forms.append(compact);
    return forms;
}

EvidenceBoxes vendorPlace(const QList<LocatedPage>& pages, const QString& vendor) {
    if (vendor.trimmed().isEmpty())
        return {};
    QList<CompactText> compacts;
    for (const LocatedPage& page : pages)
        compacts.append(compactOf(page.text));
    // Forms are the outer loop, so the full name on a later page wins over the bare name on an
    // earlier one. The first match ends the search.
    for (const QString& form : vendorForms(vendor)) {
        if (form.isEmpty())
            continue;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const LocatedPage& page = pages[p];
            const CompactText& compact = compacts[p];
            const qsizetype found = compact.text.indexOf(form);
            if (found < 0)
                continue;
            const qsizetype start = compact.at[found];
            // Mapping the last matched unit and adding one takes in the spaces between. For "bc"
            // in "A B C", found is 1, start is 2 and end is 5, so the stretch is "B C".
            const qsizetype end = compact.at[found + form.size() - 1] + 1;
            return page.boxesOf(start, end - start);
        }
    }
    return {};
}

// Gathers the places of one list of candidates, at most
// maxPlacesPerCandidate each.
class CandidatePlaces final {
public:
    explicit CandidatePlaces(const QStringList& values)
        : m_places(values.size()), m_counts(values.size(), 0) {
        // A value listed twice keeps its last index, and its places go to that entry.
        for (qsizetype i = 0; i < values.size(); ++i)
            m_indexes.insert(values[i], i);
    }

    void add(const QString& value, const EvidenceBoxes& boxes) {
        const auto found = m_indexes.constFind(value);
        // Values that were not proposed are ignored, and a place without boxes does not use up the
        // limit. A place that runs over two lines counts once, though it appends two boxes.
        if (found == m_indexes.constEnd() || boxes.isEmpty() ||
            m_counts[*found] >= maxPlacesPerCandidate)
            return;
        ++m_counts[*found];
        m_places[*found].append(boxes);
    }

    // Moves the places out, so it must be the last call on the object.
    QList<EvidenceBoxes> take() { return std::move(m_places); }

private:
    QHash<QString, qsizetype> m_indexes;
    QList<EvidenceBoxes> m_places;
    QList<int> m_counts;
};

// The page as shown, in points: its crop box, turned by its rotation (the
// preview draws it so, and the text layer's boxes are given so).
QSizeF shownSize(const poppler::page& page) {
    // The crop box is given unturned, so a quarter turn swaps its sides: 595 by 842 points is
    // shown as 842 by 595.
    const poppler::rectf box = page.page_rect(poppler::crop_box);
    const bool sideways = page.orientation() == poppler::page::landscape ||
                          page.orientation() == poppler::page::seascape;
    return sideways ? QSizeF(box.height(), box.width()) : QSizeF(box.width(), box.height());
}

bool hasWordsOn(const RecognizedWords& words, int pageIndex) {
    return std::any_of(words.begin(), words.end(),
                       [pageIndex](const RecognizedWord& word) { return word.page == pageIndex; });
}

QList<LocatedPage> pdfPages(const QByteArray& bytes, const RecognizedWords& words) {
    const std::unique_ptr<poppler::document> document = openPdfDocument(bytes);
    QList<LocatedPage> pages;
    for (int index = 0; index < document->pages() && index < maxPreviewPages; ++index) {
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        // A page that cannot be created ends the list; the pages before it are kept.
        if (!page)
            break;
        // Recognised words take precedence over the page's text layer. They count pages from 0,
        // LocatedPage from 1, hence index + 1.
        pages.append(hasWordsOn(words, index)
                         ? locatedRecognizedPage(words, index + 1, shownSize(*page))
                         : locatedTextLayer(*page, index + 1));
    }
    return pages;
}

QList<LocatedPage> imagePages(const QByteArray& bytes, const RecognizedWords& words) {
    QList<LocatedPage> pages;
    const QList<QImage> images = decodeImagePages(bytes, maxPreviewPages);
    for (qsizetype index = 0; index < images.size(); ++index) {
        // The size the filed PDF gives the photo, which the preview shows.
        const QImage& image = images[index];
        // Dots per metre times 0.0254 is dots per inch: 11811 gives about 300. The words' boxes
        // are fractions of the page, so this size decides where they land.
        const QSizeF size = imagePageSize(image.size(), image.dotsPerMeterX() * 0.0254);
        pages.append(locatedRecognizedPage(words, int(index) + 1, size));
    }
    return pages;
}

} // namespace

CandidateEvidence locateEvidenceIn(const QList<LocatedPage>& pages,
                                   const DocumentReadResult& reading) {
    CandidatePlaces dates(reading.dates);
    CandidatePlaces amounts(reading.amounts);
    for (const LocatedPage& page : pages) {
        // Dates come first because amountPlaces() needs them to pass over digits that belong to a
        // date. Pages are taken in order, so the limit per candidate keeps the earliest places.
        const QList<DatePlace> datesOnPage = datePlaces(page.text);
        for (const DatePlace& place : datesOnPage)
            dates.add(place.date, page.boxesOf(place.start, place.length));
        for (const AmountPlace& place : amountPlaces(page.text, datesOnPage))
            amounts.add(place.value, page.boxesOf(place.start, place.length));
    }
    return {dates.take(), amounts.take(), vendorPlace(pages, reading.vendor)};
}

QList<LocatedPage> locatedPages(const QString& path, const DocumentReadResult& reading) {
    if (reading.status != DocumentReadStatus::Ok)
        return {};
    // Reading the file and opening the PDF both report failure by throwing; either way the caller
    // gets an empty list.
    try {
        const QByteArray bytes = readDocumentFile(path);
        return documentKindOf(path) == DocumentKind::Image
                   ? imagePages(bytes, reading.recognizedWords)
                   : pdfPages(bytes, reading.recognizedWords);
    } catch (const std::exception&) {
        return {};
    }
}

PrintedWords printedWordsOf(const QList<LocatedPage>& pages) {
    PrintedWords words;
    for (const LocatedPage& page : pages)
        words.append(page.words());
    return words;
}

} // namespace qm
