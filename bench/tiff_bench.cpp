// ImgReadTiff beside a plain TIFFReadRGBAImage into a malloc'd raster, on 12-megapixel
// TIFFs that ImageMagick makes at start-up from the corpus's largest camera picture
// (uncompressed, LZW, Deflate). The closing lines give ours / libtiff as ratios of the
// fastest repetition of each, in CPU time: the machine is shared, so wall time measures the
// neighbours too.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <tiffio.h>

#include "bench/support/imglib_read.h"
#include "bench/support/ratio_reporter.h"
#include "bench/support/scratch_pictures.h"
#include "bench/support/timing.h"
#include "imglib/imglib.h"

namespace {

namespace fs = std::filesystem;
using namespace benchsupport;

bool MakeTiff(const fs::path& source, const fs::path& target, const std::string& compression) {
    const std::string command = "convert " + Quoted(source) + " -strip -type TrueColor -depth 8 -compress " +
                                compression + " " + Quoted(target);
    return MakeWithShell(command, target);
}

// ---- The peer: libtiff's RGBA interface into one malloc'd raster ----------------------

std::uint32_t* LibtiffRead(const fs::path& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff) return nullptr;
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    auto* raster = static_cast<std::uint32_t*>(std::calloc(std::size_t{width} * height, 4));
    if (raster && !TIFFReadRGBAImage(tiff, width, height, raster, 0)) {
        std::free(raster);
        raster = nullptr;
    }
    TIFFClose(tiff);
    return raster;
}

// ---- Benchmarks -----------------------------------------------------------------------

void BM_TiffReadRgbaImage(benchmark::State& state, fs::path path) {
    for (auto _ : state) {
        std::uint32_t* raster = LibtiffRead(path);
        if (!raster) state.SkipWithError("TIFFReadRGBAImage failed");
        benchmark::DoNotOptimize(raster);
        std::free(raster);
    }
}

// Both must deliver the same picture, or the timing compares different work.
bool SameOutput(const fs::path& path) {
    std::uint32_t width = 0, height = 0;
    MemHandle block = ImgReadTiff(path.c_str(), &width, &height);
    std::uint32_t* raster = LibtiffRead(path);
    bool same = block && raster;
    if (same) {
        const auto* ours = static_cast<const std::uint8_t*>(MemLock(block));
        for (std::uint32_t y = 0; same && y < height; ++y) {
            const std::uint32_t* row = raster + std::size_t{height - 1 - y} * width;
            for (std::uint32_t x = 0; same && x < width; ++x, ours += 3)
                same = ours[0] == TIFFGetR(row[x]) && ours[1] == TIFFGetG(row[x]) && ours[2] == TIFFGetB(row[x]);
        }
        MemUnlock(block);
    }
    MemFree(block);
    std::free(raster);
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    InitializeInterleaved(argc, argv);
    if (!HaveCameraPicture("tiff_bench")) return 0;
    const ScratchFolder folder("tiff_bench");
    if (!folder.Made()) return 1;
    const std::vector<std::string> compressions{"None", "LZW", "Zip"};
    const Timing timing{Clock::kCpu, benchmark::kMillisecond, 10};
    std::vector<std::pair<std::string, std::string>> comparisons;
    for (const std::string& compression : compressions) {
        const fs::path tiff = folder.Path() / (compression + ".tif");
        if (!MakeTiff(CameraPicture(), tiff, compression) || !SameOutput(tiff)) {
            std::printf("tiff_bench: cannot make %s, or the readers disagree on it\n", tiff.c_str());
            return 1;
        }
        std::printf("tiff_bench: %s %s, %ju bytes\n", compression.c_str(), tiff.c_str(),
                    static_cast<std::uintmax_t>(fs::file_size(tiff)));
        RegisterTimed("ImgReadTiff/" + compression, timing, BM_ImgRead, &ImgReadTiff, "ImgReadTiff failed", tiff);
        RegisterTimed("TIFFReadRGBAImage/" + compression, timing, BM_TiffReadRgbaImage, tiff);
        comparisons.emplace_back("ImgReadTiff/" + compression, "TIFFReadRGBAImage/" + compression);
    }
    RunAndPrintRatios(timing.clock, comparisons);
    benchmark::Shutdown();
    return 0;
}
