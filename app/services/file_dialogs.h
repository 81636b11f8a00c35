#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace qm {

// Platform file dialogs. Extensions are given without the dot ("pdf", "json").
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual std::optional<QString> openFile(QWidget* parent, const QString& title,
                                            const QStringList& extensions) = 0;
    // Several files at once; empty when cancelled. Where a platform offers
    // only single selection, the one file.
    virtual QStringList openFiles(QWidget* parent, const QString& title,
                                  const QStringList& extensions) {
        const auto one = openFile(parent, title, extensions);
        return one ? QStringList{*one} : QStringList{};
    }
    virtual std::optional<QString> pickFolder(QWidget* parent, const QString& title) = 0;
    virtual std::optional<QString> saveFile(QWidget* parent, const QString& title,
                                            const QString& suggestedName,
                                            const QStringList& extensions) = 0;
};

} // namespace qm
