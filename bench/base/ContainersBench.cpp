// Adds, finds and removes integer tags in AFRList, in hash_table and in std::unordered_set,
// and prints each system container's time over the standard one's for the same tags.
//
// Two tag sets of 10^6: scattered tags (distinct, spread over 30 bits) and consecutive tags
// (1..n, as the kernel hands them out), the latter also at 10^4. Consecutive tags are the
// hash table's worst case: its fixed slot rule gives ten consecutive keys one start slot,
// and its fixed probe step (size / 8 - 1) comes back after eight steps to 8 slots before the
// start, so each run of ten would walk through the runs before it; the table's probe
// shortcut keeps that from growing with the square of n.

#include "base/containers/AFRList.h"
#include "base/containers/hash_table.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

std::vector<int> ScatteredTags(int n) {
  std::vector<int> tags;
  tags.reserve(static_cast<std::size_t>(n));
  std::mt19937 gen(7);
  std::unordered_set<int> seen;
  while (static_cast<int>(tags.size()) < n) {
    const int tag = static_cast<int>(gen() & 0x3fffffff) + 1;
    if (seen.insert(tag).second) tags.push_back(tag);
  }
  return tags;
}

std::vector<int> ConsecutiveTags(int n) {
  std::vector<int> tags(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) tags[static_cast<std::size_t>(i)] = i + 1;
  return tags;
}

void* AsKey(int tag) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(tag)); }

struct AFRListOps {
  AFRList<int> list;
  void Add(int t) { list.add(t); }
  int Find(int t) const { return list.find(t); }
  // Removed in insertion order, as recognisers empty their work lists.
  int Remove(int t) { return list.remove(t); }
};

struct HashTableOps {
  hash_table table;
  // The stored value only has to be non-null.
  void Add(int t) { table.add(AsKey(t), AsKey(t)); }
  int Find(int t) const { return table.get(AsKey(t)) ? 1 : 0; }
  int Remove(int t) { return table.remove(AsKey(t)); }
};

struct UnorderedSetOps {
  std::unordered_set<int> set;
  void Add(int t) { set.insert(t); }
  int Find(int t) const { return static_cast<int>(set.count(t)); }
  int Remove(int t) { return static_cast<int>(set.erase(t)); }
};

template <class Ops>
void RunTags(benchmark::State& state, const std::vector<int>& tags) {
  const int n = static_cast<int>(tags.size());
  for (auto _ : state) {
    Ops ops;
    for (int t : tags) ops.Add(t);
    int found = 0;
    for (int t : tags) found += ops.Find(t);
    int removed = 0;
    for (int t : tags) removed += ops.Remove(t);
    benchmark::DoNotOptimize(found);
    if (found != n || removed != n) state.SkipWithError("tags lost");
  }
}

template <class Ops>
void Register(const std::string& container, const std::string& set, const std::vector<int>& tags) {
  const std::string name = container + "/" + set + "/" + std::to_string(tags.size());
  benchmark::RegisterBenchmark(name.c_str(), [tags](benchmark::State& state) {
    RunTags<Ops>(state, tags);
  })->Unit(benchmark::kMillisecond);
}

void RegisterAll() {
  const std::vector<std::pair<std::string, std::vector<int>>> sets = {
      {"scattered", ScatteredTags(1000000)},
      {"consecutive", ConsecutiveTags(10000)},
      {"consecutive", ConsecutiveTags(1000000)},
  };
  for (const auto& [set, tags] : sets) {
    Register<AFRListOps>("AFRList", set, tags);
    Register<HashTableOps>("hash_table", set, tags);
    Register<UnorderedSetOps>("unordered_set", set, tags);
  }
}

// Console output, plus the time per iteration of each benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With --benchmark_repetitions the median stands for the run.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
        times_[run.run_name.str()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    for (const auto& [name, time] : times_) {
      const std::size_t slash = name.find('/');
      const std::string container = name.substr(0, slash);
      if (container == "unordered_set") continue;
      const auto standard = times_.find("unordered_set" + name.substr(slash));
      if (standard == times_.end() || standard->second <= 0) continue;
      std::printf("%-36s / std::unordered_set: %8.2f\n", name.c_str(), time / standard->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RegisterAll();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
