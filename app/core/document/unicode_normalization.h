#pragma once

#include <QString>
#include <QStringView>

namespace qm {

// Unicode normalisation form NFKC, the same result as
// QString::normalized(NormalizationForm_KC) but in time linear in the text
// length: QString::normalized rewrites the string in place once per changed
// character, which grows with the square of the length on long documents full
// of full-width forms. The text is normalised in pieces of about chunkSize
// characters, cut only before characters at which normalisation cannot look
// back across the cut.
QString toNfkc(QStringView text, qsizetype chunkSize = 2048);

} // namespace qm
