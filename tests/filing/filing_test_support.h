#pragma once

#include "core/base/debug_log.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qm::test {

// Collects debug lines for the life of the object.
class DebugLines {
public:
    DebugLines() {
        m_previous = setDebugLogSink([this](const QString& line) { m_lines.append(line); });
    }
    ~DebugLines() { setDebugLogSink(m_previous); }
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    const QStringList& lines() const { return m_lines; }
    QStringList startingWith(const QString& prefix) const {
        QStringList found;
        for (const QString& line : m_lines) {
            if (line.startsWith(prefix)) {
                found.append(line);
            }
        }
        return found;
    }

private:
    QStringList m_lines;
    DebugLogSink m_previous;
};

// Something that looks like a small PDF, different every time so a wrong copy
// cannot pass for the right one.
inline QByteArray pdfBytes(int size = 4096) {
    QByteArray bytes("%PDF-1.4\n");
    while (bytes.size() < size) {
        bytes.append(char(QRandomGenerator::global()->bounded(256)));
    }
    return bytes;
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// Every entry of a folder, hidden ones included (a left-over temporary copy
// would be hidden).
inline QStringList folderEntries(const QString& path) {
    return QDir(path).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

inline bool onDifferentFileSystems(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev != second.st_dev;
}

} // namespace qm::test
