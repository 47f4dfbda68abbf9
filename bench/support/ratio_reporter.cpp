/*
 * Extends the console reporter. Each reported single-repetition run lowers a per-function minimum
 * of CPU or wall time, as the clock chooses. After all selected benchmarks have run, each
 * comparison's ours / peer ratio is printed from those minima.
 */
#include "bench/support/ratio_reporter.h"

#include <cstdio>

namespace benchsupport {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Aggregate rows such as mean or median, and failed runs, are skipped, so only single
        // repetitions compete for the minimum.
        if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
        // A function name seen for the first time enters the map as 0, which the next test treats
        // as not yet set.
        double& best = fastest_[run.run_name.function_name];
        const double time = clock_ == Clock::kCpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
        if (best == 0 || time < best) best = time;
    }
}

std::optional<double> RatioReporter::Fastest(const std::string& name) const {
    const auto found = fastest_.find(name);
    if (found == fastest_.end()) return std::nullopt;
    return found->second;
}

void RatioReporter::PrintRatio(const std::string& ours, const std::string& peer) const {
    const std::optional<double> a = Fastest(ours), b = Fastest(peer);
    if (!a || !b || *b == 0) return;
    std::printf("ratio %s / %s = %.3f\n", ours.c_str(), peer.c_str(), *a / *b);
}

void RunAndPrintRatios(Clock clock, const std::vector<std::pair<std::string, std::string>>& comparisons) {
    RatioReporter reporter(clock);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [ours, peer] : comparisons) reporter.PrintRatio(ours, peer);
}

}  // namespace benchsupport
