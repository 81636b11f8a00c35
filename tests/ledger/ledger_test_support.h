/*
 * Puts real files on disk for tests, creating the parent folder before writing. A failed assertion
 * in a helper ends only that helper; the calling test runs on.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qm::test {

// A real one-page PDF showing `text`; different texts give different bytes.
inline void writeReceiptPdf(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setCreator(QStringLiteral("quillmarsh tests"));
    // Declared after the writer so that it is destroyed first, which ends the painting while the
    // writer still exists.
    QPainter painter(&writer);
    painter.drawText(20, 40, text);
}

inline void copyFile(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).absolutePath());
    // QFile::copy does not overwrite, so an existing target fails here.
    ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString() << " -> " << to.toStdString();
}

inline void touchFile(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace qm::test
