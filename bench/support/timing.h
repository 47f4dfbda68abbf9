#pragma once
// Both sides of a comparison are registered with the same timing, so that their ratio
// compares like with like.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/ratio_reporter.h"

namespace benchsupport {

struct Timing {
    Clock clock;
    benchmark::TimeUnit unit;
    int repetitions;
};

// Registers `body(state, args...)` under `name`, measured on the timing's clock.
template <class Body, class... Args>
void RegisterTimed(const std::string& name, const Timing& timing, Body body, Args... args) {
    benchmark::internal::Benchmark* registered = benchmark::RegisterBenchmark(name.c_str(), body, args...);
    registered->Unit(timing.unit)->Repetitions(timing.repetitions);
    if (timing.clock == Clock::kWall) registered->UseRealTime();
}

// Starts Google Benchmark with the repetitions of ours and of the peer in random order, so
// that a busy spell of the shared machine does not fall on one side only; arguments given
// on the command line win.
void InitializeInterleaved(int argc, char** argv);

}  // namespace benchsupport
