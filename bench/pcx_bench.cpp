// ImgReadPcx beside a plain copy of as many bytes as it outputs, on 256-colour and 24-bit
// pictures made from the corpus's largest camera picture by ImageMagick at start-up. The
// copy is the floor any reader writing that buffer must pay; the closing lines give
// ImgReadPcx / copy as ratios of the fastest repetition of each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/imglib_read.h"
#include "bench/support/ratio_reporter.h"
#include "bench/support/scratch_pictures.h"
#include "bench/support/timing.h"
#include "imglib/imglib.h"

namespace {

namespace fs = std::filesystem;
using namespace benchsupport;

bool MakePcx(const fs::path& source, const fs::path& target, const std::string& options) {
    std::string command = "convert " + Quoted(source) + " -strip " + options + " PCX:" + Quoted(target);
    return MakeWithShell(command, target);
}

// A fresh zero-filled destination per repetition, as the reader has, filled by one copy.
void BM_PlainCopy(benchmark::State& state, std::size_t bytes) {
    std::vector<std::uint8_t> source(bytes, 0x5A);
    for (auto _ : state) {
        auto* destination = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
        if (!destination) state.SkipWithError("no memory");
        else std::memcpy(destination, source.data(), bytes);
        benchmark::DoNotOptimize(destination);
        benchmark::ClobberMemory();
        std::free(destination);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!HaveCameraPicture("pcx_bench")) return 0;
    const ScratchFolder folder("pcx_bench");
    if (!folder.Made()) return 1;
    const Timing timing{Clock::kWall, benchmark::kMillisecond, 5};
    std::vector<std::pair<std::string, std::string>> comparisons;
    for (const auto& [name, options] : PaletteAndTrueColour()) {
        fs::path pcx = folder.Path() / (name + ".pcx");
        std::uint32_t width = 0, height = 0;
        MemHandle block = MakePcx(CameraPicture(), pcx, options) ? ImgReadPcx(pcx.c_str(), &width, &height) : nullptr;
        if (!block) {
            std::printf("pcx_bench: cannot make or read %s\n", pcx.c_str());
            return 1;
        }
        MemFree(block);
        std::printf("pcx_bench: %s %u x %u, %ju bytes\n", name.c_str(), width, height,
                    static_cast<std::uintmax_t>(fs::file_size(pcx)));
        RegisterTimed("ImgReadPcx/" + name, timing, BM_ImgRead, &ImgReadPcx, "ImgReadPcx failed", pcx);
        RegisterTimed("PlainCopy/" + name, timing, BM_PlainCopy, std::size_t{width} * height * 3);
        comparisons.emplace_back("ImgReadPcx/" + name, "PlainCopy/" + name);
    }
    RunAndPrintRatios(timing.clock, comparisons);
    benchmark::Shutdown();
    return 0;
}
