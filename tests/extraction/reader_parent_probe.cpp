// A program that reads one document through the reader process, as the app
// does, so that a test can kill it while the reader works:
// reader_parent_probe READER FILE
#include "core/document/reader_process.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    const qm::DocumentReadResult result = qm::readDocumentInReader(args[1], args[2]);
    std::puts(result.message.left(80).toUtf8().constData());
    return 0;
}
