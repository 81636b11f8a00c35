/*
 * Decodes the first page of an image document on a worker thread and paints it centred in the
 * widget. showFile clears the old picture and starts the decoding. The finished handler stores
 * either the image or a failure text on the UI thread, and paintEvent draws whichever is there. A
 * generation counter ties each result to the request that started it.
 */
#include "ui/main_page/image_page_view.h"

#include "core/base/errors.h"
#include "core/document/document_file.h"
#include "core/ocr/image_pages.h"
#include "ui/style/app_theme.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QtConcurrent>

namespace qm {
namespace {

struct Decoded {
    QImage image;
    QString failure;
};

Decoded decodeForPreview(const QString& path) {
    try {
        QImage page = decodeImagePages(readDocumentFile(path), 1).value(0);
        // A page of 8000 x 6000 becomes 2000 x 1500, while a smaller one is left as it is. When
        // nothing was decoded, value(0) is a null image with sides of 0 and skips the scaling.
        if (std::max(page.width(), page.height()) > ImagePageView::longestSide)
            page = page.scaled(ImagePageView::longestSide, ImagePageView::longestSide,
                               Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return {page, {}};
    } catch (const DocumentReadError& error) {
        // Failures travel back as text in the result, so the finished handler needs no exception
        // handling.
        return {{}, error.description()};
    } catch (const std::exception& error) {
        return {{}, QString::fromLocal8Bit(error.what())};
    }
}

} // namespace

ImagePageView::ImagePageView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("previewImage"));
}

void ImagePageView::showFile(const QString& path) {
    m_image = QImage();
    m_failure.clear();
    // Counted up for an empty path as well, so that a decoding still running cannot bring the old
    // picture back.
    const quint64 generation = ++m_generation;
    update();
    if (path.isEmpty())
        return;
    auto* watcher = new QFutureWatcher<Decoded>(this);
    connect(watcher, &QFutureWatcher<Decoded>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return; // another file was asked for meanwhile
        const Decoded decoded = watcher->result();
        m_image = decoded.image;
        m_failure = decoded.failure;
        update();
        emit loaded();
    });
    watcher->setFuture(QtConcurrent::run(decodeForPreview, path));
}

void ImagePageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), theme::previewBackdrop());
    const QRect area = rect().adjusted(8, 8, -8, -8);
    if (m_image.isNull()) {
        painter.setPen(Qt::white);
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                         m_failure.isEmpty()
                             ? QStringLiteral("読み込み中...")
                             : QStringLiteral("プレビューできません: ") + m_failure);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = m_image.size().scaled(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.drawImage(target, m_image);
}

} // namespace qm
