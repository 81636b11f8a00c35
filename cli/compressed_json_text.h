#pragma once

#include "core/document/document_text.h"

#include <QByteArray>
#include <QStringView>
#include <ostream>
#include <string>
#include <vector>

namespace qm::cli {

// A document's text as it is read, held as its escaped JSON string (without
// the quotes) until the reading has decided what is printed before it. Past
// the first block the text is kept compressed, so that a long document costs
// a small part of its text's size; a receipt is never compressed. The pieces
// appended must not split a surrogate pair (a page never does: it ends in a
// line feed).
class CompressedJsonText final : public DocumentTextSink {
public:
    explicit CompressedJsonText(size_t blockBytes = 256 * 1024);

    void append(QStringView text) override;

    // Writes the escaped text held so far.
    void writeTo(std::ostream& out) const;

private:
    size_t m_blockBytes;
    std::vector<QByteArray> m_compressedBlocks;
    std::string m_open; // the escaped text after the last compressed block
};

} // namespace qm::cli
