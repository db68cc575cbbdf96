// Ratios of two sides doing equal work, each measured warm: in every round a
// batch of repetitions of one side, then a batch of the other, the side that
// goes first alternating from round to round. A batch's first repetition
// runs in whatever the other side left in the caches and is not timed; the
// repetitions after it are, together. A round gives one ratio of the two
// batches' times, and the figure is the median of the rounds' ratios.
// Every program that measures ratios ends with RunRatioBenchmarks, which
// prints one line a ratio, "ratio <what>: <value>x (goal ...) met|NOT met",
// the lines bench/run collects.
#pragma once

#include <functional>
#include <string>

namespace vardel::bench {

enum class RatioKind {
  kCost,   // subject time / baseline time; the goal is an upper bound
  kSpeed,  // baseline time / subject time (the subject's speed in baseline units); the goal is a lower bound
};

struct RatioGoal {
  RatioKind kind;
  double goal;
};

// The timed repetitions of each side in a round, unless told otherwise.
constexpr int kDefaultBatch = 4;

// `what` names the ratio as the line will read; `rounds`, when above 0, fixes
// how many rounds are run (otherwise the benchmark library decides); `batch`
// is the number of timed repetitions of each side in a round.
void RegisterPairedRatio(const std::string& what, RatioGoal goal, std::function<void()> subject,
                         std::function<void()> baseline, int rounds = 0, int batch = kDefaultBatch);

// Runs every registered benchmark (the library's own flags apply), then
// prints the ratio lines. Returns the program's exit status.
int RunRatioBenchmarks(int argc, char** argv);

}  // namespace vardel::bench
