#include "cli/compressed_json_text.h"

#include "cli/json_string_output.h"

namespace qm::cli {
namespace {

// Page text in physical layout is mostly runs of spaces: the fastest level
// already shrinks it several times over.
constexpr int compressionLevel = 1;

} // namespace

CompressedJsonText::CompressedJsonText(size_t blockBytes) : m_blockBytes(blockBytes) {}

void CompressedJsonText::append(QStringView text) {
    if (m_open.empty())
        m_open.reserve(m_blockBytes + m_blockBytes / 4); // a block and the page that ends it
    appendJsonEscaped(m_open, text);
    if (m_open.size() < m_blockBytes)
        return;
    m_compressedBlocks.push_back(qCompress(reinterpret_cast<const uchar*>(m_open.data()),
                                           qsizetype(m_open.size()), compressionLevel));
    m_open.clear();
}

void CompressedJsonText::writeTo(std::ostream& out) const {
    for (const QByteArray& block : m_compressedBlocks) {
        const QByteArray escaped = qUncompress(block);
        out.write(escaped.constData(), std::streamsize(escaped.size()));
    }
    out.write(m_open.data(), std::streamsize(m_open.size()));
}

} // namespace qm::cli
