// The filing commands of quillmarsh-cli on their own, so their tests can run
// them as separate processes (fresh settings store, other user) without the
// rest of the CLI.

#include "cli/commands.h"

#include <QCoreApplication>
#include <iostream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    const qm::cli::Streams io{std::cin, std::cout, std::cerr};
    if (command == u"file") {
        return qm::cli::runFile(args, io);
    }
    if (command == u"history") {
        return qm::cli::runHistory(args, io);
    }
    if (command == u"favorites") {
        return qm::cli::runFavorites(args, io);
    }
    std::cerr << "usage: filing_cli_probe file|history|favorites ...\n";
    return 2;
}
