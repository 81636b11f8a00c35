/*
 * Puts QFileDialog behind the FileDialogs interface, so callers need not know about Qt's static
 * dialog functions.
 */
#pragma once

#include "services/file_dialogs.h"

namespace qm {

// The platform's own open, folder and save dialogs through QFileDialog.
class QtFileDialogs final : public FileDialogs {
public:
    // A cancelled dialog gives an empty path, which is returned as nullopt.
    std::optional<QString> openFile(QWidget* parent, const QString& title,
                                    const QStringList& extensions) override;
    // Replaces the base class's single-file fallback with real multiple selection.
    QStringList openFiles(QWidget* parent, const QString& title,
                          const QStringList& extensions) override;
    std::optional<QString> pickFolder(QWidget* parent, const QString& title) override;
    std::optional<QString> saveFile(QWidget* parent, const QString& title,
                                    const QString& suggestedName,
                                    const QStringList& extensions) override;
};

} // namespace qm
