// ImgReadJpeg beside a plain libjpeg-turbo decode to memory, on a 12-megapixel JPEG that
// cjpeg makes at start-up from the corpus's largest camera picture (baseline and
// progressive). The closing lines give ours / libjpeg as ratios of the fastest repetition
// of each, in CPU time: the machine is shared, so wall time measures the neighbours too.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "bench/support/imglib_read.h"
#include "bench/support/ratio_reporter.h"
#include "bench/support/scratch_pictures.h"
#include "bench/support/timing.h"
#include "imglib/imglib.h"

namespace {

namespace fs = std::filesystem;
using namespace benchsupport;

bool MakeJpeg(const fs::path& source, const fs::path& target, const std::string& cjpegOptions) {
    const std::string command = "djpeg " + Quoted(source) + " | cjpeg -quality 90 " + cjpegOptions +
                                " -outfile " + Quoted(target);
    return MakeWithShell(command, target) && fs::file_size(target) > 0;
}

// ---- The peer: libjpeg-turbo straight into one malloc'd picture, default parameters ----

struct PlainPicture {
    unsigned char* pixels = nullptr;
    std::size_t size = 0;
};

PlainPicture LibjpegRead(const fs::path& path) {
    PlainPicture picture;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return picture;
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);  // the benchmark pictures are sound; errors end the run
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    const std::size_t rowBytes = std::size_t{info.output_width} * info.output_components;
    picture.size = rowBytes * info.output_height;
    picture.pixels = static_cast<unsigned char*>(std::malloc(picture.size));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.pixels + info.output_scanline * rowBytes;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return picture;
}

// ---- Benchmarks -----------------------------------------------------------------------

void BM_LibjpegRead(benchmark::State& state, fs::path path) {
    for (auto _ : state) {
        PlainPicture picture = LibjpegRead(path);
        if (!picture.pixels) state.SkipWithError("libjpeg read failed");
        benchmark::DoNotOptimize(picture.pixels);
        std::free(picture.pixels);
    }
}

// Both must deliver the same bytes, or the timing compares different work.
bool SameOutput(const fs::path& path) {
    std::uint32_t width = 0, height = 0;
    MemHandle block = ImgReadJpeg(path.c_str(), &width, &height);
    PlainPicture theirs = LibjpegRead(path);
    const bool same = block && theirs.pixels && MemSize(block) == theirs.size && BlockHolds(block, theirs.pixels);
    MemFree(block);
    std::free(theirs.pixels);
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    InitializeInterleaved(argc, argv);
    if (!HaveCameraPicture("jpeg_bench")) return 0;
    const ScratchFolder folder("jpeg_bench");
    if (!folder.Made()) return 1;
    const std::vector<std::pair<std::string, std::string>> variants{{"baseline", "-optimize"},
                                                                    {"progressive", "-progressive"}};
    const Timing timing{Clock::kCpu, benchmark::kMillisecond, 10};
    std::vector<std::pair<std::string, std::string>> comparisons;
    for (const auto& [name, options] : variants) {
        const fs::path jpeg = folder.Path() / (name + ".jpg");
        if (!MakeJpeg(CameraPicture(), jpeg, options) || !SameOutput(jpeg)) {
            std::printf("jpeg_bench: cannot make %s, or the readers disagree on it\n", jpeg.c_str());
            return 1;
        }
        std::printf("jpeg_bench: %s %s, %ju bytes\n", name.c_str(), jpeg.c_str(),
                    static_cast<std::uintmax_t>(fs::file_size(jpeg)));
        RegisterTimed("ImgReadJpeg/" + name, timing, BM_ImgRead, &ImgReadJpeg, "ImgReadJpeg failed", jpeg);
        RegisterTimed("LibjpegRead/" + name, timing, BM_LibjpegRead, jpeg);
        comparisons.emplace_back("ImgReadJpeg/" + name, "LibjpegRead/" + name);
    }
    RunAndPrintRatios(timing.clock, comparisons);
    benchmark::Shutdown();
    return 0;
}
