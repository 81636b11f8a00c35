#pragma once

// A few bits for every position of a text, kept in blocks that are allocated
// when a position in them is first written and recycled once the scan has
// passed them. A scan only ever looks at positions from its current start on,
// so the memory held is that of the span one search covers, not of the whole
// text. Internal to ecma_regex.cpp.

#include <QtGlobal>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace qm::detail {

class PositionBits final {
public:
    PositionBits(qsizetype positions, int bitsPerPosition)
        : m_bitsPerPosition(size_t(bitsPerPosition)),
          m_wordsPerBlock((blockPositions * m_bitsPerPosition + 63) / 64),
          m_blocks(size_t(positions) / blockPositions + 1) {}

    bool test(qsizetype position, int bit) const {
        const std::uint64_t* block = m_blocks[size_t(position) / blockPositions].get();
        if (!block)
            return false;
        const size_t index = offset(position, bit);
        return (block[index >> 6] >> (index & 63)) & 1u;
    }

    void set(qsizetype position, int bit) {
        const size_t index = offset(position, bit);
        blockFor(position)[index >> 6] |= std::uint64_t(1) << (index & 63);
    }

    void clear(qsizetype position, int bit) {
        std::uint64_t* block = m_blocks[size_t(position) / blockPositions].get();
        if (!block)
            return;
        const size_t index = offset(position, bit);
        block[index >> 6] &= ~(std::uint64_t(1) << (index & 63));
    }

    // Positions before this one are not asked about any more.
    void releaseBefore(qsizetype position) {
        const size_t end = size_t(position) / blockPositions;
        for (; m_firstLive < end; ++m_firstLive) {
            std::unique_ptr<std::uint64_t[]>& block = m_blocks[m_firstLive];
            if (!block)
                continue;
            std::memset(block.get(), 0, m_wordsPerBlock * sizeof(std::uint64_t));
            m_spare.push_back(std::move(block));
        }
    }

private:
    static constexpr size_t blockPositions = 4096;

    size_t offset(qsizetype position, int bit) const {
        return (size_t(position) % blockPositions) * m_bitsPerPosition + size_t(bit);
    }

    std::uint64_t* blockFor(qsizetype position) {
        std::unique_ptr<std::uint64_t[]>& block = m_blocks[size_t(position) / blockPositions];
        if (!block) {
            if (m_spare.empty()) {
                block = std::make_unique<std::uint64_t[]>(m_wordsPerBlock); // zeroed
            } else {
                block = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        return block.get();
    }

    size_t m_bitsPerPosition;
    size_t m_wordsPerBlock;
    std::vector<std::unique_ptr<std::uint64_t[]>> m_blocks;
    std::vector<std::unique_ptr<std::uint64_t[]>> m_spare;
    size_t m_firstLive = 0;
};

} // namespace qm::detail
