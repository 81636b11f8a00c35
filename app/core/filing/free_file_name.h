#pragma once

#include <QString>

namespace qm::detail {

// The unsuffixed name plus _2 ... _100 make the 100 names one document may take.
inline constexpr int highestNameSuffix = 100;

// stem + "_" + n + extension, split at the last "." of the file name. A
// stem that would make the name longer than maxFileNameBytes
// (core/extraction/file_name_suggestion.h) is cut at its end to fit.
QString suffixedPath(const QString& path, int n);

// The first of path, path_2 ... path_100 that nothing occupies at all (a
// folder or a dangling link counts as taken). Used after a move was refused
// because its name got taken meanwhile. Throws AppException when all are taken.
QString firstUnoccupiedPath(const QString& path);

// Shown when all 100 names of a document are taken.
QString allNamesTakenMessage();

} // namespace qm::detail
