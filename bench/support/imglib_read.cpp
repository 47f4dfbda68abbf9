/*
 * Runs one imglib whole-file reader per benchmark iteration, freeing each returned block at once,
 * and checks a reader's block byte for byte against a peer's output.
 */
#include "bench/support/imglib_read.h"

#include <algorithm>

namespace benchsupport {

void BM_ImgRead(benchmark::State& state, ImgReader read, const char* failure, std::filesystem::path path) {
    for (auto _ : state) {
        std::uint32_t width = 0, height = 0;
        MemHandle block = read(path.c_str(), &width, &height);
        if (!block) state.SkipWithError(failure);
        benchmark::DoNotOptimize(block);
        MemFree(block);
    }
}

bool BlockHolds(MemHandle block, const std::uint8_t* bytes) {
    const auto* ours = static_cast<const std::uint8_t*>(MemLock(block));
    // Only MemSize(block) bytes are compared, so `bytes` must hold at least that many; the block
    // stays locked just for the comparison.
    const bool same = std::equal(bytes, bytes + MemSize(block), ours);
    MemUnlock(block);
    return same;
}

}  // namespace benchsupport
