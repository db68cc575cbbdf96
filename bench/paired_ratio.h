// Ratios measured side by side: a benchmark whose every iteration runs the
// subject and then its baseline, timing each, so that both sides meet the
// same machine state; the figure is the median of the per-iteration ratios.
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

// `what` names the ratio as the line will read; `iterations`, when above 0,
// fixes how many pairs are run (otherwise the benchmark library decides).
void RegisterPairedRatio(const std::string& what, RatioGoal goal, std::function<void()> subject,
                         std::function<void()> baseline, int iterations = 0);

// Runs every registered benchmark (the library's own flags apply), then
// prints the ratio lines. Returns the program's exit status.
int RunRatioBenchmarks(int argc, char** argv);

}  // namespace vardel::bench
