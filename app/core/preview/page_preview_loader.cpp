#include "core/preview/page_preview_loader.h"

#include <QPromise>
#include <QTemporaryDir>
#include <QtConcurrent>

namespace qm {
namespace {

// Runs on a pool thread: the reader draws each page into a folder of our
// own, which goes when the drawing ends; each page is decoded here, off the
// UI thread.
void drawPages(QPromise<PagePreviewUpdate>& promise, const ReaderSetup& setup,
               const QString& path) {
    QTemporaryDir folder;
    PagePreviewUpdate end;
    if (!folder.isValid()) {
        end.failure =
            QStringLiteral("エラー: 一時フォルダーを作れません (%1)").arg(folder.errorString());
        promise.addResult(end);
        return;
    }
    const PagePreviewsResult drawn = renderPagesInReader(
        setup.program, path, folder.path(), setup.limits,
        [&promise] { return promise.isCanceled(); },
        [&](const PagePreview& page) {
            PagePreviewUpdate update;
            update.pages = page.pages;
            update.page = {page.page, QImage(page.imageFile), page.pointSize};
            QFile::remove(page.imageFile);
            if (update.page.image.isNull())
                return; // the end says which pages are missing
            promise.addResult(std::move(update));
        });
    if (drawn.cancelled)
        return;
    end.failure = drawn.failure;
    promise.addResult(std::move(end));
}

} // namespace

PagePreviewLoader::PagePreviewLoader(ReaderSetup setup, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)) {
    if (m_setup.program.isEmpty())
        m_setup.program = defaultReaderProgram();
}

PagePreviewLoader::~PagePreviewLoader() {
    if (m_watcher) {
        // At close: the reader is killed within a poll, and no drawing
        // outlives the window that asked for it.
        m_watcher->future().cancel();
        m_watcher->future().waitForFinished();
    }
}

void PagePreviewLoader::load(const QString& path) {
    if (path == m_path)
        return;
    abandon();
    m_path = path;
    m_pages.clear();
    m_pageCount = 0;
    m_failure.clear();
    if (!path.isEmpty()) {
        m_watcher = new QFutureWatcher<PagePreviewUpdate>(this);
        auto* watcher = m_watcher;
        connect(watcher, &QFutureWatcherBase::resultReadyAt, this, [this, watcher](int index) {
            if (watcher == m_watcher)
                apply(watcher->resultAt(index));
        });
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
            watcher->deleteLater();
            if (watcher != m_watcher)
                return;
            m_watcher = nullptr;
            emit changed();
        });
        watcher->setFuture(QtConcurrent::run(drawPages, m_setup, path));
    }
    emit changed();
}

void PagePreviewLoader::abandon() {
    if (!m_watcher)
        return;
    // The drawing sees the cancellation within a poll and kills its reader;
    // the watcher goes with its last signal, which is no longer ours.
    m_watcher->future().cancel();
    m_watcher->disconnect(this);
    connect(m_watcher, &QFutureWatcherBase::finished, m_watcher, &QObject::deleteLater);
    m_watcher->setParent(nullptr);
    m_watcher = nullptr;
}

void PagePreviewLoader::apply(const PagePreviewUpdate& update) {
    if (update.pages > 0)
        m_pageCount = update.pages;
    if (update.page.image.isNull()) {
        m_failure = update.failure;
        return;
    }
    m_pages.append(update.page);
    emit pageAdded(int(m_pages.size()) - 1);
}

} // namespace qm
