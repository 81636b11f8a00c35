/*
 * Finds the recognition library at run time and forwards three calls to it through a table of
 * function pointers. Each public function asks moduleEntries() for the table; the first such call
 * tries the candidate paths in order and stores the outcome in a static shared by all threads. A
 * failure is stored too, so later calls throw the same message without searching again.
 */
#include "core/ocr/scan_recognition_module.h"

#include "core/base/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <memory>
#include <mutex>

namespace qm {
namespace {

QStringList moduleCandidates() {
    QStringList paths;
    // applicationDirPath() needs an application object; without one only the build path is tried.
    if (QCoreApplication::instance()) {
        const QDir programDir(QCoreApplication::applicationDirPath());
        paths << programDir.filePath(QStringLiteral(QM_OCR_MODULE_FILE_NAME))
              << programDir.filePath(QStringLiteral("../lib/quillmarsh/" QM_OCR_MODULE_FILE_NAME));
    }
    paths << QStringLiteral(QM_OCR_MODULE_BUILD_PATH);
    return paths;
}

struct LoadedRecognizer {
    const OcrModuleEntries* entries = nullptr;
    QString failure;
    // Kept for the life of the process and never unloaded: recognition may
    // run again at any time.
    std::unique_ptr<QLibrary> library;
};

LoadedRecognizer loadRecognizer() {
    LoadedRecognizer loaded;
    for (const QString& path : moduleCandidates()) {
        // Skipped without touching failure, so a missing file cannot hide why an existing one
        // failed to load.
        if (!QFileInfo::exists(path))
            continue;
        auto library = std::make_unique<QLibrary>(path);
        using Entry = const OcrModuleEntries* (*)();
        // resolve() loads the library if needed. The cast is unchecked: name and signature must
        // match the extern "C" function in scan_recognition_entry.cpp.
        const auto entry = reinterpret_cast<Entry>(library->resolve("qmOcrModuleEntries"));
        if (entry && (loaded.entries = entry())) {
            loaded.library = std::move(library);
            return loaded;
        }
        // With several failing candidates, the last one's message is the one reported.
        loaded.failure = library->errorString();
    }
    if (loaded.failure.isEmpty())
        loaded.failure = QStringLiteral(QM_OCR_MODULE_FILE_NAME " がありません");
    return loaded;
}

const OcrModuleEntries& moduleEntries() {
    static std::once_flag once;
    static LoadedRecognizer loaded;
    // Concurrent first callers wait here until the load has finished, so the reads of loaded below
    // need no lock.
    std::call_once(once, [] { loaded = loadRecognizer(); });
    if (!loaded.entries)
        throw DocumentReadError(
            QStringLiteral("文字認識の部品を読み込めません (%1)").arg(loaded.failure));
    return *loaded.entries;
}

} // namespace

ScanRecognition recognizeScannedPagesInModule(const QByteArray& pdfBytes,
                                              const QList<int>& pageIndices,
                                              const ScanRecognitionCallbacks& callbacks) {
    return moduleEntries().recognizeScannedPages(pdfBytes, pageIndices, callbacks);
}

ScanRecognition recognizeImagePagesInModule(const QByteArray& imageBytes,
                                            const ScanRecognitionCallbacks& callbacks) {
    return moduleEntries().recognizeImagePages(imageBytes, callbacks);
}

QByteArray searchablePdfFromImageInModule(const QByteArray& imageBytes,
                                          const RecognizedWords& words) {
    return moduleEntries().searchablePdfFromImage(imageBytes, words);
}

} // namespace qm
