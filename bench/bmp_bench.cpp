// ImgReadBmp beside stb_image on 8-bit (palette) and 24-bit pictures of 12 megapixels, made
// from the corpus's largest camera picture by ImageMagick at start-up. The closing lines give
// ours / stb_image as ratios of the fastest repetition of each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb/stb_image.h>

#include "bench/support/imglib_read.h"
#include "bench/support/ratio_reporter.h"
#include "bench/support/scratch_pictures.h"
#include "bench/support/timing.h"
#include "imglib/imglib.h"

namespace {

namespace fs = std::filesystem;
using namespace benchsupport;

// BMP3 keeps the plain 40-byte header, the layout both readers take without bit fields.
bool MakeBmp(const fs::path& source, const fs::path& target, const std::string& options) {
    std::string command = "convert " + Quoted(source) + " -strip " + options + " -compress None BMP3:" +
                          Quoted(target);
    return MakeWithShell(command, target);
}

void BM_StbImage(benchmark::State& state, fs::path path) {
    for (auto _ : state) {
        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
        if (!pixels) state.SkipWithError("stbi_load failed");
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

// Both readers must deliver the same bytes, or the timing compares different work.
bool SameOutput(const fs::path& path, std::uint32_t* width, std::uint32_t* height) {
    MemHandle block = ImgReadBmp(path.c_str(), width, height);
    int w = 0, h = 0, channels = 0;
    stbi_uc* theirs = stbi_load(path.c_str(), &w, &h, &channels, 3);
    const bool same = block && theirs && static_cast<std::uint32_t>(w) == *width &&
                      static_cast<std::uint32_t>(h) == *height && BlockHolds(block, theirs);
    MemFree(block);
    stbi_image_free(theirs);
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!HaveCameraPicture("bmp_bench")) return 0;
    const ScratchFolder folder("bmp_bench");
    if (!folder.Made()) return 1;
    const Timing timing{Clock::kWall, benchmark::kMillisecond, 5};
    std::vector<std::pair<std::string, std::string>> comparisons;
    for (const auto& [name, options] : PaletteAndTrueColour()) {
        fs::path bmp = folder.Path() / (name + ".bmp");
        std::uint32_t width = 0, height = 0;
        if (!MakeBmp(CameraPicture(), bmp, options) || !SameOutput(bmp, &width, &height)) {
            std::printf("bmp_bench: cannot make %s, or the readers disagree on it\n", bmp.c_str());
            return 1;
        }
        std::printf("bmp_bench: %s %u x %u, %ju bytes\n", name.c_str(), width, height,
                    static_cast<std::uintmax_t>(fs::file_size(bmp)));
        RegisterTimed("ImgReadBmp/" + name, timing, BM_ImgRead, &ImgReadBmp, "ImgReadBmp failed", bmp);
        RegisterTimed("StbImage/" + name, timing, BM_StbImage, bmp);
        comparisons.emplace_back("ImgReadBmp/" + name, "StbImage/" + name);
    }
    RunAndPrintRatios(timing.clock, comparisons);
    benchmark::Shutdown();
    return 0;
}
