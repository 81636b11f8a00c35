// Timings on the generated save folder of 10,000 documents. "Cold" means
// nothing of ours is cached (no listing in memory, no hash cache file); the
// operating system's page cache is warm, since the tree was just written.
// Targets: listing under 1 s cold, filtering under 50 ms per keystroke,
// duplicate check under 200 ms with the hash cache warm.

#include "core/ledger/content_hash_cache.h"
#include "core/ledger/duplicate_finder.h"
#include "core/ledger/ledger.h"
#include "core/ledger/ledger_filter_proxy.h"
#include "core/ledger/ledger_table_model.h"
#include "core/ledger/ledger_totals.h"
#include "saved_tree.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace qm::bench {
namespace {

void BM_ListLedger(benchmark::State& state) {
    const SavedTree& tree = SavedTree::instance();
    qsizetype rows = 0;
    for (auto _ : state) {
        const Ledger ledger = listLedger(tree.root());
        rows = ledger.entries.size() + ledger.nonConforming.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["documents"] = double(rows);
}
BENCHMARK(BM_ListLedger)->Unit(benchmark::kMillisecond);

// What the screen does when it opens: list, fill the model, sort by date,
// total the shown rows.
void BM_ListIntoSortedModel(benchmark::State& state) {
    const SavedTree& tree = SavedTree::instance();
    for (auto _ : state) {
        LedgerTableModel model;
        LedgerFilterProxy proxy(&model);
        model.setEntries(listLedger(tree.root()).entries);
        benchmark::DoNotOptimize(ledgerTotals(proxy.shownEntries()).sum);
    }
}
BENCHMARK(BM_ListIntoSortedModel)->Unit(benchmark::kMillisecond);

// One keystroke in a search field: a new filter on the 10,000-row model,
// with the shown rows' totals recomputed as the screen does.
void BM_FilterKeystroke(benchmark::State& state) {
    const SavedTree& tree = SavedTree::instance();
    LedgerTableModel model;
    LedgerFilterProxy proxy(&model);
    model.setEntries(listLedger(tree.root()).entries);
    if (state.range(0) == 1) {
        proxy.sort(LedgerTableModel::VendorColumn, Qt::AscendingOrder);
    }
    const QStringList typed = {QStringLiteral("a"),
                               QStringLiteral("am"),
                               QStringLiteral("ama"),
                               QStringLiteral("amaz"),
                               QStringLiteral("ア"),
                               QStringLiteral("アス"),
                               QString()};
    LedgerFilter filter;
    filter.fromDate = QStringLiteral("20210101");
    filter.minAmount = 1000;
    qsizetype i = 0;
    for (auto _ : state) {
        filter.vendorText = typed[i++ % typed.size()];
        proxy.setLedgerFilter(filter);
        benchmark::DoNotOptimize(ledgerTotals(proxy.shownEntries()).sum);
    }
    state.SetLabel(state.range(0) == 1 ? "sorted by vendor" : "sorted by date");
}
BENCHMARK(BM_FilterKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DuplicateCheckColdCache(benchmark::State& state) {
    const SavedTree& tree = SavedTree::instance();
    for (auto _ : state) {
        ContentHashCache cache; // nothing cached, nothing written
        benchmark::DoNotOptimize(
            findStoredDuplicate(tree.duplicateCandidate(), tree.root(), cache));
    }
}
BENCHMARK(BM_DuplicateCheckColdCache)->Unit(benchmark::kMillisecond);

// The app keeps its cache in memory between checks: the tree walk, the size
// comparison and the cache lookups remain.
void BM_DuplicateCheckWarmCache(benchmark::State& state) {
    const SavedTree& tree = SavedTree::instance();
    ContentHashCache cache;
    const QString candidate =
        state.range(0) == 0 ? tree.duplicateCandidate() : tree.sameSizeCandidate();
    bool found = false;
    findStoredDuplicate(candidate, tree.root(), cache);
    for (auto _ : state) {
        found = findStoredDuplicate(candidate, tree.root(), cache).has_value();
    }
    state.SetLabel(found ? "duplicate found" : "same size, no duplicate");
}
BENCHMARK(BM_DuplicateCheckWarmCache)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole tree grouped by content (`quillmarsh-cli duplicates`): every file
// that shares its size with another is hashed. Cold: no cache file; warm: the
// cache file of a previous run is loaded first.
void BM_DuplicateGroups(benchmark::State& state) {
    const SavedTree& tree = SavedTree::instance();
    const bool warm = state.range(0) == 1;
    QFile::remove(tree.cachePath());
    if (warm) {
        ContentHashCache cache(tree.cachePath());
        findDuplicateGroups(tree.root(), cache);
    }
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            QFile::remove(tree.cachePath());
            state.ResumeTiming();
        }
        ContentHashCache cache(tree.cachePath());
        cache.load();
        benchmark::DoNotOptimize(findDuplicateGroups(tree.root(), cache).size());
    }
    state.SetLabel(warm ? "warm cache file" : "cold, no cache file");
}
BENCHMARK(BM_DuplicateGroups)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qm::bench
