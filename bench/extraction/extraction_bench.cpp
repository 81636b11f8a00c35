#include "bench_texts.h"

#include "core/document/document_text.h"
#include "core/extraction/extraction_patterns.h"
#include "core/extraction/field_extraction.h"
#include "core/extraction/field_scanner.h"
#include "core/extraction/learned_vendors.h"
#include "core/regex/ecma_regex.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace qm::bench {
namespace {

// What a user who filed for a while has taught: numbers and known names.
const LearnedVendors& learnedVendors() {
    static const LearnedVendors learned = [] {
        LearnedVendors data;
        for (int i = 0; i < 50; ++i) {
            data.vendorByNumber.insert(
                QStringLiteral("T71200011%1").arg(i, 4, 10, QLatin1Char('0')),
                QStringLiteral("取引先%1").arg(i));
            data.names.append({QStringLiteral("取引先%1").arg(i), i});
        }
        return data;
    }();
    return learned;
}

void extractAll(benchmark::State& state, const QString& text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(extractDates(text));
        benchmark::DoNotOptimize(extractAmounts(text));
        benchmark::DoNotOptimize(detectVendor(text, learnedVendors()));
    }
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
    state.counters["chars"] = double(text.size());
}

void BM_ExtractReceipt(benchmark::State& state) {
    extractAll(state, receiptText());
}
BENCHMARK(BM_ExtractReceipt)->Unit(benchmark::kMicrosecond);

void BM_ExtractMultiPage(benchmark::State& state) {
    extractAll(state, multiPageText(int(state.range(0))));
}
BENCHMARK(BM_ExtractMultiPage)->Arg(100)->Unit(benchmark::kMillisecond);

// Time per character must stay flat from one size to the next.
void BM_ExtractDigitRuns(benchmark::State& state) {
    const QString text = digitRunText(state.range(0));
    extractAll(state, text);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExtractDigitRuns)
    ->Arg(1 << 20)
    ->Arg(1 << 21)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_ExtractBlankRuns(benchmark::State& state) {
    const QString text = blankRunText(state.range(0));
    extractAll(state, text);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExtractBlankRuns)
    ->Arg(1 << 20)
    ->Arg(1 << 21)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A total label and then one long run of digits, commas and spaces, fed to
// the scanner a page at a time as a long document is: the label's search
// stays undecided to the end, and the time per character must stay flat.
void BM_ScanUndecidedRunInPages(benchmark::State& state) {
    QString text = QStringLiteral("合計");
    while (text.size() < state.range(0))
        text += QStringLiteral("1, ");
    constexpr qsizetype pageLength = 4096;
    for (auto _ : state) {
        FieldScanner scanner(learnedVendors());
        for (qsizetype at = 0; at < text.size(); at += pageLength)
            scanner.append(QStringView(text).mid(at, pageLength));
        benchmark::DoNotOptimize(scanner.finish());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScanUndecidedRunInPages)
    ->Arg(1 << 20)
    ->Arg(1 << 21)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The first reading's layout rules (which amount the receipt proves, the
// dictionary, the issuer) read the document's beginning and end: a text
// made only of summary lines with distinct amounts, store-like names and
// registration numbers, the worst a crafted document can feed them, must
// cost time in proportion to its length up to that sample and no more.
void BM_FirstReadingOfSummaryLines(benchmark::State& state) {
    QString text;
    for (int i = 0; text.size() < state.range(0); ++i)
        text +=
            QStringLiteral("セブンイレブ%1 株式会社テスト%1 登録番号 T%2\n小計 ¥%3\n消費税 ¥%4\n"
                           "合計 ¥%5\nお預り ¥%6\nお釣り ¥%7\nポイントご利用 -%4\n")
                .arg(i)
                .arg(1000000000000LL + i)
                .arg(1000 + i)
                .arg(100 + i)
                .arg(1100 + 2 * i)
                .arg(5000 + i)
                .arg(3900 - i);
    for (auto _ : state) {
        DocumentReadResult result;
        extractFields(text, learnedVendors(), result);
        benchmark::DoNotOptimize(result);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FirstReadingOfSummaryLines)
    ->Arg(1 << 14)
    ->Arg(1 << 15)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_NormalizeMultiPage(benchmark::State& state) {
    const QString raw = multiPageText(100);
    for (auto _ : state)
        benchmark::DoNotOptimize(normalizeDocumentText(raw));
    state.SetBytesProcessed(state.iterations() * raw.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_NormalizeMultiPage)->Unit(benchmark::kMillisecond);

// One scan of each pattern over the 100-page text: arguments 0 to 6 are the
// date rows, 7 to 15 the amount rows, then the extra date forms, the extra
// total labels and the registration numbers.
const std::vector<const char16_t*>& allPatterns() {
    static const std::vector<const char16_t*> list = [] {
        std::vector<const char16_t*> sources;
        // One by one: GCC 12 warns falsely about range inserts from std::array
        // in optimised builds.
        const auto append = [&sources](const auto& group) {
            for (const char16_t* source : group)
                sources.push_back(source);
        };
        append(patterns::dates);
        append(patterns::amounts);
        append(patterns::extraDates);
        append(patterns::extraAmounts);
        append(patterns::registrationNumbers);
        return sources;
    }();
    return list;
}

void BM_PatternScan(benchmark::State& state) {
    const EcmaRegex regex(allPatterns().at(size_t(state.range(0))));
    const QString text = multiPageText(100);
    qsizetype matches = 0;
    for (auto _ : state) {
        matches = 0;
        regex.forEachMatch(text, [&](const EcmaRegex::Match&) { ++matches; });
    }
    state.counters["matches"] = double(matches);
}
BENCHMARK(BM_PatternScan)->DenseRange(0, 27)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qm::bench
