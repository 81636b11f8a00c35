#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace qm::fuzz {

// Creates the QCoreApplication the PDF engine and QSettings expect, silences
// the debug log and Qt's own messages (they would drown the fuzzer's output),
// and pins the time zone so runs are reproducible.
void initialiseRuntime();

// The input as the app would see text from a UTF-8 file.
QString textFromBytes(const uint8_t* data, size_t size);

// A property of the code under test does not hold: print what and abort so
// libFuzzer records the input as a crash.
[[noreturn]] void fail(const char* what, const QString& detail = {});

// The extractors' output contracts: dates are distinct eight-digit ASCII
// strings; amounts are distinct decimal strings of positive int64 values
// without leading zeros. Calls fail() when a list breaks them.
void checkDateCandidates(const QStringList& dates, const QString& input);
void checkAmountCandidates(const QStringList& amounts, const QString& input);

// A writable folder on tmpfs (falls back to the system temp folder) that
// lives as long as the process.
QString scratchDirectory();

} // namespace qm::fuzz
