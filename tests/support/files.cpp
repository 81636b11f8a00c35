/*
 * Helpers that write, copy, read and list files for tests, and tell whether two paths share a
 * device. Failure is reported as false or as empty bytes.
 */
#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <sys/stat.h>

namespace qm::testing {
namespace {

// The device of an existing path, or nothing.
bool deviceOf(const QString& path, dev_t* device) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return false;
    }
    *device = info.st_dev;
    return true;
}

} // namespace

namespace {

bool write(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // The flush brings out errors that buffered writing would otherwise hide until the file
    // closes.
    return file.open(mode) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

bool writeFile(const QString& path, const QByteArray& bytes) {
    return write(path, bytes, QIODevice::WriteOnly);
}

bool writeNewFile(const QString& path, const QByteArray& bytes) {
    // NewOnly makes the open fail if the file exists, leaving its content alone.
    return write(path, bytes, QIODevice::WriteOnly | QIODevice::NewOnly);
}

bool copyFile(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).absolutePath());
    return QFile::copy(from, to);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // An unreadable file looks the same as an empty one.
        return {};
    }
    return file.readAll();
}

// The nine-byte header is never cut: a size of 4 still gives 9 bytes.
QByteArray pdfBytes(int size) {
    QByteArray bytes("%PDF-1.4\n");
    while (bytes.size() < size) {
        bytes.append(char(QRandomGenerator::global()->bounded(256)));
    }
    return bytes;
}

QStringList folderEntries(const QString& path) {
    return QDir(path).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool sameFileSystem(const QString& a, const QString& b) {
    dev_t first = 0;
    dev_t second = 0;
    return deviceOf(a, &first) && deviceOf(b, &second) && first == second;
}

// Not the negation of sameFileSystem: if either path is missing, both return false.
bool onDifferentFileSystems(const QString& a, const QString& b) {
    dev_t first = 0;
    dev_t second = 0;
    return deviceOf(a, &first) && deviceOf(b, &second) && first != second;
}

} // namespace qm::testing
