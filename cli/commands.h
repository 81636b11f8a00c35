#pragma once

#include <QStringList>
#include <iosfwd>

namespace qm::cli {

// Each command gets the arguments after its own name and returns the exit
// code. Output is UTF-8.
struct Streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

int runExtract(const QStringList& args, Streams io); // extract FILE... | extract --text
int runName(const QStringList& args, Streams io); // name --date D --amount A --vendor V [--memo M]
int runFile(const QStringList& args, Streams io); // file PDF --date ... [--save-dir DIR]
int runHistory(const QStringList& args, Streams io); // history
int runFavorites(const QStringList& args,
                 Streams io); // favorites list|add|remove|rename|export|import
int runLedger(const QStringList& args, Streams io); // ledger [--save-dir DIR] [filters] [--format]
int runDuplicates(const QStringList& args, Streams io); // duplicates [--save-dir DIR]
int runLearned(const QStringList& args, Streams io);    // learned list|forget NUMBER
int runJournal(const QStringList& args, Streams io);    // journal [--format json|text]
int runVerify(const QStringList& args, Streams io);     // verify [--save-dir DIR]

} // namespace qm::cli
