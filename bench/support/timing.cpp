/*
 * Builds a new argument vector of the program name, the interleaving flag, then the caller's own
 * arguments, and starts Google Benchmark with it.
 */
#include "bench/support/timing.h"

#include <vector>

namespace benchsupport {

void InitializeInterleaved(int argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static std::vector<char*> arguments;  // Google Benchmark may keep pointers into it
    arguments = {argv[0], interleave};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
}

}  // namespace benchsupport
