#pragma once

#include "core/document/page_preview.h"
#include "core/document/reader_process.h"

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

namespace qm {

// A page of the preview, ready to be shown.
struct ShownPage {
    int page = 0;     // 1-based
    QImage image;     // upright, at most previewLongestSide pixels long
    QSizeF pointSize; // the page in PDF points: maps boxes found in the text onto the image
};

// One update from a preview being drawn: a page, or (image null) the end.
struct PagePreviewUpdate {
    ShownPage page;
    int pages = 0;   // pages in the document
    QString failure; // at the end: why not every page could be drawn
};

// The pages of the document in the preview, drawn by the reader process
// (renderPagesInReader) so that the app never opens a document itself: a
// document that makes the PDF engine spin or allocate costs the reader,
// within the reading bounds, and never pauses the window. Pages arrive one
// by one on the UI thread. Asking for another document abandons the current
// one at once (its reader is killed); what it would still deliver is dropped.
class PagePreviewLoader final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PagePreviewLoader)

public:
    // An empty program: the reader beside the executable.
    explicit PagePreviewLoader(ReaderSetup setup, QObject* parent = nullptr);
    ~PagePreviewLoader() override;

    // Starts drawing `path`'s pages; an empty path shows nothing. The same
    // path again keeps what is shown.
    void load(const QString& path);

    const QString& path() const { return m_path; }
    const QList<ShownPage>& pages() const { return m_pages; }
    // Pages the document has (known from the first page on).
    int pageCount() const { return m_pageCount; }
    bool isLoading() const { return m_watcher != nullptr; }
    // Why the preview is incomplete or empty; empty while loading or when
    // every page was drawn.
    const QString& failure() const { return m_failure; }

signals:
    // A page was appended to pages().
    void pageAdded(int index);
    // The document's drawing ended (failure() says whether it all went well),
    // or load() changed what is shown.
    void changed();

private:
    void abandon();
    void apply(const PagePreviewUpdate& update);

    ReaderSetup m_setup;
    QString m_path;
    QList<ShownPage> m_pages;
    int m_pageCount = 0;
    QString m_failure;
    QFutureWatcher<PagePreviewUpdate>* m_watcher = nullptr;
};

} // namespace qm
