/*
 * Keeps each ratio registered through RegisterPairedRatio in a list, in registration order. Each
 * registered benchmark body times its two sides in batches, stores the median ratio in its own
 * entry, and reports it with per-repetition times as counters. RunRatioBenchmarks runs the library
 * and then prints a line for each entry whose median is not zero. So registration has to come
 * before RunRatioBenchmarks, and an entry's median is filled in only when its benchmark runs.
 */
#include "bench/paired_ratio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace vardel::bench {
namespace {

struct RatioResult {
  std::string what;
  RatioGoal goal;
  double median = 0;
};

// A function-local static, built on first use.
std::vector<RatioResult>& Results() {
  static std::vector<RatioResult> results;
  return results;
}

// A batch of one side: a first run, untimed, that brings the side's own data
// back into the caches, then `batch` runs timed together.
double BatchSeconds(const std::function<void()>& work, int batch) {
  // The untimed call warms the caches. ClobberMemory on both sides of the timed loop keeps memory
  // effects from moving across the clock reads.
  work();
  benchmark::ClobberMemory();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < batch; ++i) work();
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy because nth_element reorders it. For an even count it returns the upper middle
// value, for example the third of four; an empty list gives 0.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

bool Met(const RatioResult& result) {
  return result.goal.kind == RatioKind::kCost ? result.median <= result.goal.goal : result.median >= result.goal.goal;
}

}  // namespace

void RegisterPairedRatio(const std::string& what, RatioGoal goal, std::function<void()> subject,
                         std::function<void()> baseline, int rounds, int batch) {
  const std::size_t index = Results().size();
  Results().push_back({what, goal});
  auto* registered = benchmark::RegisterBenchmark(what.c_str(), [=](benchmark::State& state) {
    std::vector<double> ratios, subjectTimes, baselineTimes;
    bool subjectFirst = true;
    for (auto _ : state) {
      // A subject-first round times the subject, then the baseline; the next round times the
      // baseline first and the subject after.
      double subjectTime = subjectFirst ? BatchSeconds(subject, batch) : 0;
      const double baselineTime = BatchSeconds(baseline, batch);
      if (!subjectFirst) subjectTime = BatchSeconds(subject, batch);
      subjectFirst = !subjectFirst;
      // The library's manual time covers the whole round, both sides.
      state.SetIterationTime(subjectTime + baselineTime);
      // A zero time on either side would divide by zero, so such a round adds nothing. For kSpeed,
      // a baseline of 2 ms and a subject of 4 ms give 0.5.
      if (subjectTime > 0 && baselineTime > 0) {
        ratios.push_back(goal.kind == RatioKind::kCost ? subjectTime / baselineTime : baselineTime / subjectTime);
        subjectTimes.push_back(subjectTime / batch);
        baselineTimes.push_back(baselineTime / batch);
      }
    }
    const double median = Median(ratios);
    state.counters["ratio"] = median;
    // One repetition of each side, the median of the rounds, in microseconds.
    state.counters["subject_us"] = Median(subjectTimes) * 1e6;
    state.counters["baseline_us"] = Median(baselineTimes) * 1e6;
    // index was taken at registration, so each body writes only its own entry.
    Results()[index].median = median;
  });
  registered->UseManualTime()->Unit(benchmark::kMicrosecond);
  // Each benchmark iteration is one round.
  if (rounds > 0) registered->Iterations(rounds);
}

int RunRatioBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Leftover unknown flags end the run with status 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const RatioResult& result : Results()) {
    if (result.median == 0) continue;  // filtered out
    std::printf("ratio %s: %.2fx (goal %s %.2fx) %s\n", result.what.c_str(), result.median,
                result.goal.kind == RatioKind::kCost ? "at most" : "at least", result.goal.goal,
                Met(result) ? "met" : "NOT met");
  }
  // Returns status 0 whether or not each goal was met; the printed lines carry that result.
  return 0;
}

}  // namespace vardel::bench
