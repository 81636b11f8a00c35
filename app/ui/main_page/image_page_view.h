#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace qm {

// The preview of a photo or scan saved as an image: its first page, upright
// and fitted into the view. The file is decoded off the UI thread (a phone
// photo takes a few hundred milliseconds) and shown when it is ready, unless
// another file was asked for meanwhile.
class ImagePageView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImagePageView)

public:
    explicit ImagePageView(QWidget* parent = nullptr);

    // An empty path shows nothing.
    void showFile(const QString& path);
    // What is shown: null until the image is decoded, or when it cannot be.
    const QImage& image() const { return m_image; }

    // Photos are shown at most this long on their longer side: enough for a
    // preview, and a 48-megapixel photo is not held whole.
    static constexpr int longestSide = 2000;

signals:
    // The image for the current path is decoded (or failed: image() is null).
    void loaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QString m_failure;
    quint64 m_generation = 0;
};

} // namespace qm
