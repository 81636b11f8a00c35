#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace qm {

// Qt's own texts (the context menu of text fields, file dialogs, standard
// buttons) in Japanese, like the rest of the app.
namespace QtTranslations {

// The folders searched for qtbase_ja.qm, in order: Qt's translations folder,
// then "translations" beside the executable (where the Windows build ships it).
QStringList searchFolders();

// Loads qtbase_ja.qm from the first folder that has it and installs it for the
// whole application. Returns the file that was installed, or an empty string
// when none was found (Qt then stays in English). UI thread; call once at
// start-up, after the application object exists.
QString install(QCoreApplication& application);

} // namespace QtTranslations
} // namespace qm
