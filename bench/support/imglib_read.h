#pragma once
// Our side of a reader benchmark: one of imglib's whole-file readers, used as the browser
// uses it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>

#include "imglib/imglib.h"

namespace benchsupport {

using ImgReader = MemHandle (*)(const char* path, std::uint32_t* width, std::uint32_t* height);

// One complete read per iteration, its block freed at once as a caller would.
void BM_ImgRead(benchmark::State& state, ImgReader read, const char* failure, std::filesystem::path path);

// True when the MemSize(block) bytes of `block` equal those at `bytes`: both readers must
// deliver the same picture, or the timing compares different work.
bool BlockHolds(MemHandle block, const std::uint8_t* bytes);

}  // namespace benchsupport
