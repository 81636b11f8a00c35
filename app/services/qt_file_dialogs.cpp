#include "services/qt_file_dialogs.h"

#include <QFileDialog>

namespace qm {
namespace {

// "pdf" -> "*.pdf (*.pdf)": the name filter admits exactly the given extensions.
// "*.pdf *.jpg (*.pdf *.PDF *.jpg *.JPG)": the label in lower case, the
// patterns in both, because phones and scanners name files "IMG_0001.JPG" and
// the dialog matches case on Linux.
QString nameFilter(const QStringList& extensions) {
    QStringList shown;
    QStringList matched;
    for (const auto& extension : extensions) {
        shown << QStringLiteral("*.") + extension;
        matched << QStringLiteral("*.") + extension.toLower()
                << QStringLiteral("*.") + extension.toUpper();
    }
    matched.removeDuplicates();
    return shown.join(QLatin1Char(' ')) + QStringLiteral(" (") + matched.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

std::optional<QString> nonEmpty(const QString& path) {
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

} // namespace

std::optional<QString> QtFileDialogs::openFile(QWidget* parent, const QString& title,
                                               const QStringList& extensions) {
    return nonEmpty(QFileDialog::getOpenFileName(parent, title, QString(), nameFilter(extensions)));
}

QStringList QtFileDialogs::openFiles(QWidget* parent, const QString& title,
                                     const QStringList& extensions) {
    return QFileDialog::getOpenFileNames(parent, title, QString(), nameFilter(extensions));
}

std::optional<QString> QtFileDialogs::pickFolder(QWidget* parent, const QString& title) {
    return nonEmpty(
        QFileDialog::getExistingDirectory(parent, title, QString(), QFileDialog::ShowDirsOnly));
}

std::optional<QString> QtFileDialogs::saveFile(QWidget* parent, const QString& title,
                                               const QString& suggestedName,
                                               const QStringList& extensions) {
    return nonEmpty(
        QFileDialog::getSaveFileName(parent, title, suggestedName, nameFilter(extensions)));
}

} // namespace qm
