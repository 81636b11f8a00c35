#include "core/document/pdf_text.h"

#include "core/base/text_trim.h"
#include "core/document/poppler_document.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <poppler-document.h>
#include <poppler-page.h>
#include <system_error>
#include <thread>
#include <vector>

namespace qm::PdfTextReader {
namespace {

// Below this many pages a second document and thread cost more than they save.
constexpr int pagesPerExtraThread = 4;

QString pageLoadFailure(int pageIndex) {
    return QStringLiteral("PDFの%1ページ目を読み込めません").arg(pageIndex + 1);
}

// poppler ends every line with a line feed and the page with a form feed;
// other text layers use carriage returns. The page gets single line feeds
// between its lines and nothing after the last one, so that the page break
// added when the pages are joined is the only one.
QString withLineFeeds(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.remove(QLatin1Char('\f'));
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char('\n'))
        --end;
    text.truncate(end);
    return trimWhiteSpace(text).isEmpty() ? QString() : text;
}

QString pageText(const poppler::document& document, int pageIndex) {
    const std::unique_ptr<poppler::page> page(document.create_page(pageIndex));
    if (!page)
        throw DocumentReadError(pageLoadFailure(pageIndex));
    const poppler::ustring text =
        page->text(poppler::rectf(), poppler::page::text_layout_enum::physical_layout);
    // poppler's ustring holds UTF-16 code units in the machine's byte order.
    static_assert(sizeof(poppler::ustring::value_type) == sizeof(QChar));
    return withLineFeeds(
        QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size())));
}

// The pages still to read, handed out one at a time so that threads on a busy
// machine share the work evenly. After a failure no new pages are handed out,
// and the failure of the lowest page is the one reported, whatever the
// threads' timing.
class PageQueue {
public:
    PageQueue(int pageCount, const std::function<bool()>& isCancelled)
        : m_pageCount(pageCount), m_isCancelled(isCancelled) {}

    // The next page to read, or -1 when there is none.
    int next() {
        if (m_failed.load(std::memory_order_relaxed))
            return -1;
        if (m_isCancelled && m_isCancelled()) {
            m_cancelled = true;
            return -1;
        }
        const int page = m_next.fetch_add(1, std::memory_order_relaxed);
        return page < m_pageCount ? page : -1;
    }

    void fail(int pageIndex, std::exception_ptr error) {
        const std::lock_guard lock(m_mutex);
        if (!m_error || pageIndex < m_errorPage) {
            m_error = error;
            m_errorPage = pageIndex;
        }
        m_failed = true;
    }

    void rethrowFailure() const {
        if (m_cancelled.load())
            throw DocumentReadCancelled();
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    const int m_pageCount;
    const std::function<bool()>& m_isCancelled;
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_next{0};
    std::atomic<bool> m_failed{false};
    std::mutex m_mutex;
    std::exception_ptr m_error;
    int m_errorPage = 0;
};

// Each page's slot in texts is written by exactly one thread.
void readQueuedPages(const poppler::document& document, PageQueue& queue, QString* texts) {
    for (int page = queue.next(); page >= 0; page = queue.next()) {
        try {
            texts[page] = pageText(document, page);
        } catch (...) {
            queue.fail(page, std::current_exception());
        }
    }
}

// A worker opens its own document: poppler documents must not be shared
// between threads.
void readQueuedPagesInOwnDocument(const QByteArray& pdfBytes, PageQueue& queue, QString* texts) {
    try {
        const std::unique_ptr<poppler::document> document = openPdfDocument(pdfBytes);
        readQueuedPages(*document, queue, texts);
    } catch (...) {
        // The first document opened, so this one will too; should it not
        // (memory), the pages are read by the other threads.
    }
}

int threadCountFor(int pageCount) {
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(pageCount / pagesPerExtraThread, 1, cores);
}

} // namespace

QStringList readPageTexts(const QByteArray& pdfBytes, const std::function<bool()>& isCancelled) {
    const std::unique_ptr<poppler::document> document = openPdfDocument(pdfBytes);
    const int pageCount = document->pages();
    QStringList texts(pageCount);
    QString* const pageSlots = texts.data(); // detached once, before any thread starts
    PageQueue queue(pageCount, isCancelled);
    std::vector<std::jthread> workers;
    for (int worker = 1; worker < threadCountFor(pageCount); ++worker) {
        try {
            workers.emplace_back([&] { readQueuedPagesInOwnDocument(pdfBytes, queue, pageSlots); });
        } catch (const std::system_error&) {
            break; // no thread to be had: the threads there are read every page
        }
    }
    readQueuedPages(*document, queue, pageSlots);
    workers.clear(); // joins
    queue.rethrowFailure();
    return texts;
}

} // namespace qm::PdfTextReader
