// ImgReadPng beside a plain libpng read that asks for the same transformations, on the
// largest picture of the corpus turned into PNG (plain and Adam7) by ImageMagick at start-up.
// The closing lines give ours / libpng as ratios of the fastest repetition of each, in CPU
// time: the machine is shared, so wall time measures the neighbours as much as the read.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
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

constexpr double kScreenGamma = 2.2;

bool MakePng(const fs::path& source, const fs::path& target, bool interlaced) {
    std::string command = "convert " + Quoted(source) + " -strip -type TrueColor -depth 8 " +
                          (interlaced ? "-interlace PNG " : "") + Quoted(target);
    return MakeWithShell(command, target);
}

// ---- The peer: libpng driven the way its manual shows, with the reader's transformations ----

void RequestSameTransformations(png_structp png, png_infop info) {
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_expand(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (bitDepth == 16) png_set_strip_16(png);
    png_color_16p fileBackground = nullptr;
    png_color_16 black{};
    if (png_get_bKGD(png, info, &fileBackground))
        png_set_background(png, fileBackground, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
    else
        png_set_background(png, &black, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    double fileGamma = 1.0 / kScreenGamma;
    png_get_gAMA(png, info, &fileGamma);
    png_set_gamma(png, kScreenGamma, fileGamma);
    png_set_interlace_handling(png);
}

struct PlainRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
};

// Reads the whole picture into rows it allocates; false on a libpng error. The rows stay in
// `read`, out of reach of the jump, so the caller frees them on either path.
bool ReadIntoRows(PlainRead& read, std::FILE* file) {
    if (setjmp(png_jmpbuf(read.png))) return false;
    png_init_io(read.png, file);
    png_read_info(read.png, read.info);
    RequestSameTransformations(read.png, read.info);
    png_read_update_info(read.png, read.info);
    png_uint_32 height = png_get_image_height(read.png, read.info);
    std::size_t rowBytes = png_get_rowbytes(read.png, read.info);
    auto* pixels = static_cast<png_bytep>(std::malloc(rowBytes * height));
    if (!pixels) return false;
    read.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) read.rows[y] = pixels + y * rowBytes;
    png_read_image(read.png, read.rows.data());
    png_read_end(read.png, read.info);
    return true;
}

// One complete read; the caller frees the returned pixels with std::free.
png_bytep LibpngRead(const fs::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    PlainRead read;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    read.info = png_create_info_struct(read.png);
    bool ok = ReadIntoRows(read, file);
    png_bytep pixels = read.rows.empty() ? nullptr : read.rows[0];
    png_destroy_read_struct(&read.png, &read.info, nullptr);
    std::fclose(file);
    if (ok) return pixels;
    std::free(pixels);
    return nullptr;
}

MemHandle OursRead(const fs::path& path, std::uint32_t& width, std::uint32_t& height) {
    ImgSetPngGamma(kScreenGamma);
    ImgSetPngBackground(0, 0, 0, 0, 0);
    return ImgReadPng(path.c_str(), &width, &height);
}

// ---- Benchmarks -----------------------------------------------------------------------

void BM_ImgReadPng(benchmark::State& state, fs::path path) {
    for (auto _ : state) {
        std::uint32_t width = 0, height = 0;
        MemHandle block = OursRead(path, width, height);
        if (!block) state.SkipWithError("ImgReadPng failed");
        benchmark::DoNotOptimize(block);
        MemFree(block);
    }
}

void BM_LibpngRead(benchmark::State& state, fs::path path) {
    for (auto _ : state) {
        png_bytep pixels = LibpngRead(path);
        if (!pixels) state.SkipWithError("libpng read failed");
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}

// Both readers must deliver the same bytes, or the timing compares different work.
bool SameOutput(const fs::path& path) {
    std::uint32_t width = 0, height = 0;
    MemHandle block = OursRead(path, width, height);
    png_bytep theirs = LibpngRead(path);
    const bool same = block && theirs && MemSize(block) == std::size_t{width} * height * 3 && BlockHolds(block, theirs);
    MemFree(block);
    std::free(theirs);
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!HaveCameraPicture("png_bench")) return 0;
    const ScratchFolder folder("png_bench");
    if (!folder.Made()) return 1;
    const std::vector<std::pair<std::string, bool>> variants{{"plain", false}, {"adam7", true}};
    const Timing timing{Clock::kCpu, benchmark::kMillisecond, 5};
    std::vector<std::pair<std::string, std::string>> comparisons;
    for (const auto& [name, interlaced] : variants) {
        fs::path png = folder.Path() / (name + ".png");
        if (!MakePng(CameraPicture(), png, interlaced) || !SameOutput(png)) {
            std::printf("png_bench: cannot make %s, or the readers disagree on it\n", png.c_str());
            return 1;
        }
        std::printf("png_bench: %s %s, %ju bytes\n", name.c_str(), png.c_str(),
                    static_cast<std::uintmax_t>(fs::file_size(png)));
        RegisterTimed("ImgReadPng/" + name, timing, BM_ImgReadPng, png);
        RegisterTimed("LibpngRead/" + name, timing, BM_LibpngRead, png);
        comparisons.emplace_back("ImgReadPng/" + name, "LibpngRead/" + name);
    }
    RunAndPrintRatios(timing.clock, comparisons);
    benchmark::Shutdown();
    return 0;
}
