#include "core/document/unicode_normalization.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <random>

namespace qm {
namespace {

// Pieces around which NFKC reorders, composes or decomposes: combining marks,
// kana with voicing marks, Hangul jamo and syllables, full-width and
// half-width forms, ligatures, surrogate pairs.
const QStringList pieces = {
    "a",      "e",      "A",          " ",      "\n",     "\r\n",   "1",      "〃",     "\u0301",
    "\u0308", "\u0323", "\u0327",     "\u3099", "\u309a", "\u309b", "\uff9e", "\uff76", "か",
    "は",     "ウ",     "ｳ",          "\u1100", "\u1161", "\u11a8", "\uac00", "Ａ",     "１",
    "，",     "￥",     "\u2f49",     "月",     "漢",     "\ufb01", "\u00bd", "\u2460", "\u3000",
    "\u00a0", "\u212b", "\U0001d400", "\u0344", "\u0f73", "\u1e9b"};

TEST(ToNfkc, EqualsQtsNormalisationWhereverTheTextIsCut) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> pick(0, int(pieces.size()) - 1);
    std::uniform_int_distribution<int> length(0, 60);
    for (int i = 0; i < 4000; ++i) {
        QString text;
        for (int n = length(random); n > 0; --n)
            text += pieces[pick(random)];
        const QString expected = text.normalized(QString::NormalizationForm_KC);
        for (qsizetype chunk : {1, 2, 3, 7, 2048})
            ASSERT_EQ(toNfkc(text, chunk), expected)
                << "chunk " << chunk << ": " << text.toStdString();
    }
}

} // namespace
} // namespace qm
