#include "core/document/pdf_text.h"

#include "core/base/text_trim.h"
#include "core/pdf/poppler_document.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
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

// Hands the pages read on several threads to the consumer in page order, one
// call at a time: whichever thread finds the next page ready delivers it and
// the ready pages after it, while the others go on reading. Pages wait here
// only while an earlier one is still being read.
class InOrderDelivery {
public:
    InOrderDelivery(PageQueue& queue, const PageTextConsumer& consumer)
        : m_queue(queue), m_consumer(consumer) {}

    void add(int pageIndex, QString text) {
        bool backlog = false;
        {
            const std::lock_guard lock(m_mutex);
            m_ready.emplace(pageIndex, std::move(text));
            backlog = m_ready.size() > maxWaitingPages;
        }
        deliverReady(backlog);
    }

private:
    // A reader that finds this many pages waiting helps deliver them instead
    // of reading more.
    static constexpr size_t maxWaitingPages = 32;

    void deliverReady(bool wait) {
        for (;;) {
            std::unique_lock deliverer(m_delivering, std::defer_lock);
            if (wait)
                deliverer.lock();
            else if (!deliverer.try_lock())
                return; // the thread delivering sees this page before it stops
            deliverWhileNextIsReady();
            deliverer.unlock();
            // A page that came in after the deliverer looked, but before it
            // let go, would otherwise wait for the next page to come in.
            const std::lock_guard lock(m_mutex);
            if (m_failed || !m_ready.contains(m_next))
                return;
            wait = false;
        }
    }

    void deliverWhileNextIsReady() {
        for (;;) {
            QString text;
            int pageIndex = 0;
            {
                const std::lock_guard lock(m_mutex);
                const auto ready = m_ready.find(m_next);
                if (m_failed || ready == m_ready.end())
                    return;
                pageIndex = m_next++;
                text = std::move(ready->second);
                m_ready.erase(ready);
            }
            try {
                m_consumer(pageIndex, std::move(text));
            } catch (...) {
                m_queue.fail(pageIndex, std::current_exception());
                const std::lock_guard lock(m_mutex);
                m_failed = true;
                m_ready.clear();
                return;
            }
        }
    }

    PageQueue& m_queue;
    const PageTextConsumer& m_consumer;
    std::mutex m_delivering; // held by the one thread calling the consumer
    std::mutex m_mutex;      // guards what follows
    std::map<int, QString> m_ready;
    int m_next = 0;
    bool m_failed = false;
};

void readQueuedPages(const poppler::document& document, PageQueue& queue,
                     InOrderDelivery& delivery) {
    for (int page = queue.next(); page >= 0; page = queue.next()) {
        QString text;
        try {
            text = pageText(document, page);
        } catch (...) {
            queue.fail(page, std::current_exception());
            return;
        }
        delivery.add(page, std::move(text));
    }
}

// A worker opens its own document: poppler documents must not be shared
// between threads.
void readQueuedPagesInOwnDocument(const QByteArray& pdfBytes, PageQueue& queue,
                                  InOrderDelivery& delivery) {
    std::unique_ptr<poppler::document> document;
    try {
        document = openPdfDocument(pdfBytes);
    } catch (...) {
        // The first document opened, so this one will too; should it not
        // (memory), the pages are read by the other threads.
        return;
    }
    readQueuedPages(*document, queue, delivery);
}

int threadCountFor(int pageCount) {
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(pageCount / pagesPerExtraThread, 1, cores);
}

} // namespace

void readPagesInOrder(const QByteArray& pdfBytes, const std::function<bool()>& isCancelled,
                      const PageTextConsumer& onPage) {
    const std::unique_ptr<poppler::document> document = openPdfDocument(pdfBytes);
    const int pageCount = document->pages();
    PageQueue queue(pageCount, isCancelled);
    InOrderDelivery delivery(queue, onPage);
    std::vector<std::jthread> workers;
    for (int worker = 1; worker < threadCountFor(pageCount); ++worker) {
        try {
            workers.emplace_back([&] { readQueuedPagesInOwnDocument(pdfBytes, queue, delivery); });
        } catch (const std::system_error&) {
            break; // no thread to be had: the threads there are read every page
        }
    }
    readQueuedPages(*document, queue, delivery);
    workers.clear(); // joins
    queue.rethrowFailure();
}

QStringList readPageTexts(const QByteArray& pdfBytes, const std::function<bool()>& isCancelled) {
    QStringList texts;
    readPagesInOrder(pdfBytes, isCancelled,
                     [&texts](int, QString text) { texts.append(std::move(text)); });
    return texts;
}

} // namespace qm::PdfTextReader
