/*
 * Looks for the Japanese catalogue in each search folder and installs the first one that loads.
 * The path returned is that of the file in use, or empty if none was.
 */
#include "services/qt_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace qm::QtTranslations {
namespace {

const QString catalogue = QStringLiteral("qtbase_ja");

} // namespace

QStringList searchFolders() {
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
}

QString install(QCoreApplication& application) {
    for (const QString& folder : searchFolders()) {
        // Owned by the application: translations stay installed until it ends.
        auto* translator = new QTranslator(&application);
        if (translator->load(catalogue, folder) &&
            QCoreApplication::installTranslator(translator)) {
            return translator->filePath();
        }
        // This translator is a child of the application and would otherwise stay until exit
        // without use.
        delete translator;
    }
    return {};
}

} // namespace qm::QtTranslations
