#include "core/pdf/poppler_document.h"

#include "core/base/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <limits>
#include <mutex>
#include <poppler-document.h>
#include <poppler-global.h>

namespace qm {
namespace {

// poppler reports every syntax problem it works around on standard error;
// damaged files are common and reported through the reading outcome, so the
// chatter is dropped.
void ignorePopplerMessage(const std::string&, void*) {}

// Once per process, before the first document: poppler's global state is
// created with the first document and keeps the data folder it saw then.
void configurePoppler() {
    static std::once_flag once;
    std::call_once(once, [] {
        poppler::set_debug_error_function(&ignorePopplerMessage, nullptr);
#ifdef Q_OS_WIN
        // Windows has no system poppler-data: the package ships its share
        // folder beside the executable (docs/windows-poppler.md). Without it
        // the standard Japanese fonts that are not embedded read as nothing.
        if (QCoreApplication::instance()) {
            const QString dataDir = QDir(QCoreApplication::applicationDirPath())
                                        .filePath(QStringLiteral("share/poppler"));
            poppler::set_data_dir(QDir::toNativeSeparators(dataDir).toLocal8Bit().toStdString());
        }
#endif
    });
}

} // namespace

std::unique_ptr<poppler::document> openPdfDocument(const QByteArray& pdfBytes) {
    configurePoppler();
    if (pdfBytes.size() > std::numeric_limits<int>::max())
        throw DocumentReadError(QStringLiteral("PDFを開けません (ファイルが大きすぎます)"));
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(pdfBytes.constData(), int(pdfBytes.size())));
    if (!document)
        throw DocumentReadError(
            QStringLiteral("PDFを開けません (ファイルが壊れているか、PDFではありません)"));
    // A document that needs a user password opens locked; nothing else of it
    // may be asked until it is unlocked.
    if (document->is_locked())
        throw DocumentReadError(QStringLiteral("PDFを開けません (パスワードで保護されています)"));
    return document;
}

} // namespace qm
