#include "core/document/document_file.h"

#include "core/document/pdf_text.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qm {
namespace {

DocumentReadError unreadable(const QString& reason) {
    return DocumentReadError(QStringLiteral("ファイルを読み込めません (%1)").arg(reason));
}

DocumentReadError tooLarge(qint64 size) {
    return DocumentReadError(
        QStringLiteral("ファイルが大きすぎます (%1 MB、読み込めるのは %2 MB まで)")
            .arg((size + 1024 * 1024 - 1) / (1024 * 1024))
            .arg(largestDocumentBytes / (1024 * 1024)));
}

#ifdef Q_OS_UNIX
QString kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("フォルダです");
    if (S_ISFIFO(mode))
        return QStringLiteral("名前付きパイプです");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("デバイスファイルです");
    if (S_ISSOCK(mode))
        return QStringLiteral("ソケットです");
    return QStringLiteral("通常のファイルではありません");
}

DocumentReadError notARegularFile(mode_t mode) {
    return DocumentReadError(QStringLiteral("PDFとして読み込めません (%1)").arg(kindOf(mode)));
}

// Opened without blocking (a pipe swapped in after the check would otherwise
// wait for a writer), then checked again on the open handle.
int openRegularFile(const QString& path, qint64& size) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        throw unreadable(qt_error_string(errno));
    if (!S_ISREG(info.st_mode))
        throw notARegularFile(info.st_mode);
    if (info.st_size > largestDocumentBytes)
        throw tooLarge(info.st_size);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw unreadable(qt_error_string(errno));
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const mode_t mode = info.st_mode;
        ::close(fd);
        throw notARegularFile(mode);
    }
    if (info.st_size > largestDocumentBytes) {
        ::close(fd);
        throw tooLarge(info.st_size);
    }
    size = info.st_size;
    return fd;
}
#endif

// Reads into a buffer of the size the file had when opened, so that memory
// follows the file and not the limit (asking QIODevice for up to the limit at
// once reserves the limit, twice over). The buffer only grows for a file that
// grows meanwhile, and at most one byte past the limit: such a file is still
// refused instead of read without end.
QByteArray readToEnd(QFile& file, qint64 expectedSize) {
    const qint64 bufferLimit = largestDocumentBytes + 1;
    QByteArray bytes(qsizetype(std::min(expectedSize + 1, bufferLimit)), Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() >= bufferLimit)
                throw tooLarge(bytes.size());
            bytes.resize(qsizetype(std::min<qint64>(2 * bytes.size(), bufferLimit)));
        }
        const qint64 got = file.read(bytes.data() + filled, bytes.size() - filled);
        if (got < 0)
            throw unreadable(file.errorString());
        if (got == 0)
            break;
        filled += qsizetype(got);
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace

QByteArray readDocumentFile(const QString& path) {
    QFile file;
    qint64 expectedSize = 0;
#ifdef Q_OS_UNIX
    const int fd = openRegularFile(path, expectedSize);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw unreadable(file.errorString());
    }
#else
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw DocumentReadError(QStringLiteral("PDFとして読み込めません (%1)")
                                    .arg(info.isDir()
                                             ? QStringLiteral("フォルダです")
                                             : QStringLiteral("通常のファイルではありません")));
    if (info.size() > largestDocumentBytes)
        throw tooLarge(info.size());
    expectedSize = info.size();
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        throw unreadable(file.errorString());
#endif
    return readToEnd(file, expectedSize);
}

} // namespace qm
