#pragma once
// The result of a benchmark here is a ratio: ours beside a peer in the same binary. The
// reporter keeps the fastest repetition of each benchmark, so that the ratio is not set by
// the slowest moment of a shared machine.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace benchsupport {

// CPU time leaves the neighbours on a shared machine out; wall time is for work whose cost
// lies partly outside the process (page faults of fresh buffers, file reads).
enum class Clock { kCpu, kWall };

// Prints as usual and keeps the fastest repetition of each benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(Clock clock) : clock_(clock) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    // The fastest repetition of `name`; absent when it did not run or failed.
    std::optional<double> Fastest(const std::string& name) const;
    // "ratio ours / peer = x"; nothing when either is missing or the peer took no time.
    void PrintRatio(const std::string& ours, const std::string& peer) const;

private:
    Clock clock_;
    std::map<std::string, double> fastest_;
};

// Runs the benchmarks the command line selects, then prints each comparison's ratio.
void RunAndPrintRatios(Clock clock, const std::vector<std::pair<std::string, std::string>>& comparisons);

}  // namespace benchsupport
