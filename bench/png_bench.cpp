// ImgReadPng beside a plain libpng read that asks for the same transformations, on the
// largest picture of the corpus turned into PNG (plain and Adam7) by ImageMagick at start-up.
// The closing lines give ours / libpng as ratios of the fastest repetition of each, in CPU
// time: the machine is shared, so wall time measures the neighbours as much as the read.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "imglib/imglib.h"

namespace {

namespace fs = std::filesystem;

// 4032 x 3024, the corpus's largest camera picture.
const char* const kSourcePicture = "exif-samples/jpg/tests/42_IndexError.jpg";
constexpr double kScreenGamma = 2.2;

std::string Quoted(const fs::path& path) {
    std::string quoted = "'";
    for (char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool MakePng(const fs::path& source, const fs::path& target, bool interlaced) {
    std::string command = "convert " + Quoted(source) + " -strip -type TrueColor -depth 8 " +
                          (interlaced ? "-interlace PNG " : "") + Quoted(target) + " 2>/dev/null";
    return std::system(command.c_str()) == 0 && fs::exists(target);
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
    bool same = block && theirs && MemSize(block) == std::size_t{width} * height * 3;
    if (same) {
        same = std::equal(theirs, theirs + MemSize(block), static_cast<const png_byte*>(MemLock(block)));
        MemUnlock(block);
    }
    MemFree(block);
    std::free(theirs);
    return same;
}

// Prints as usual and keeps the fastest repetition of each benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            double& best = fastest_[run.run_name.function_name];
            double time = run.GetAdjustedCPUTime();
            if (best == 0 || time < best) best = time;
        }
    }
    void PrintRatio(const std::string& ours, const std::string& peer) const {
        auto a = fastest_.find(ours), b = fastest_.find(peer);
        if (a == fastest_.end() || b == fastest_.end() || b->second == 0) return;
        std::printf("ratio %s / %s = %.3f\n", ours.c_str(), peer.c_str(), a->second / b->second);
    }

private:
    std::map<std::string, double> fastest_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    fs::path source = fs::path(BRIMSETT_CORPUS_DIR) / kSourcePicture;
    if (!fs::exists(source)) {
        std::printf("png_bench: corpus picture %s is absent; nothing to measure\n", source.c_str());
        return 0;
    }
    char folderTemplate[] = "/tmp/png_bench.XXXXXX";
    if (!mkdtemp(folderTemplate)) return 1;
    fs::path folder = folderTemplate;
    const std::vector<std::pair<std::string, bool>> variants{{"plain", false}, {"adam7", true}};
    for (const auto& [name, interlaced] : variants) {
        fs::path png = folder / (name + ".png");
        if (!MakePng(source, png, interlaced) || !SameOutput(png)) {
            std::printf("png_bench: cannot make %s, or the readers disagree on it\n", png.c_str());
            fs::remove_all(folder);
            return 1;
        }
        std::printf("png_bench: %s %s, %ju bytes\n", name.c_str(), png.c_str(),
                    static_cast<std::uintmax_t>(fs::file_size(png)));
        benchmark::RegisterBenchmark(("ImgReadPng/" + name).c_str(), BM_ImgReadPng, png)
            ->Unit(benchmark::kMillisecond)->Repetitions(5);
        benchmark::RegisterBenchmark(("LibpngRead/" + name).c_str(), BM_LibpngRead, png)
            ->Unit(benchmark::kMillisecond)->Repetitions(5);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& variant : variants)
        reporter.PrintRatio("ImgReadPng/" + variant.first, "LibpngRead/" + variant.first);
    benchmark::Shutdown();
    fs::remove_all(folder);
    return 0;
}
