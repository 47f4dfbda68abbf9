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

#include "imglib/imglib.h"

namespace {

namespace fs = std::filesystem;

// 4032 x 3024, the corpus's largest camera picture.
const char* const kSourcePicture = "exif-samples/jpg/tests/42_IndexError.jpg";

std::string Quoted(const fs::path& path) {
    std::string quoted = "'";
    for (char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool MakeJpeg(const fs::path& source, const fs::path& target, const std::string& cjpegOptions) {
    const std::string command = "djpeg " + Quoted(source) + " | cjpeg -quality 90 " + cjpegOptions +
                                " -outfile " + Quoted(target) + " 2>/dev/null";
    return std::system(command.c_str()) == 0 && fs::exists(target) && fs::file_size(target) > 0;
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

void BM_ImgReadJpeg(benchmark::State& state, fs::path path) {
    for (auto _ : state) {
        std::uint32_t width = 0, height = 0;
        MemHandle block = ImgReadJpeg(path.c_str(), &width, &height);
        if (!block) state.SkipWithError("ImgReadJpeg failed");
        benchmark::DoNotOptimize(block);
        MemFree(block);
    }
}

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
    bool same = block && theirs.pixels && MemSize(block) == theirs.size;
    if (same) {
        same = std::equal(theirs.pixels, theirs.pixels + theirs.size, static_cast<const unsigned char*>(MemLock(block)));
        MemUnlock(block);
    }
    MemFree(block);
    std::free(theirs.pixels);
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
            const double time = run.GetAdjustedCPUTime();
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

// Repetitions of ours and of the peer run in random order, so that a busy spell of the
// shared machine does not fall on one side only; arguments given on the command line win.
std::vector<char*> WithInterleaving(int argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments{argv[0], interleave};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments = WithInterleaving(argc, argv);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    const fs::path source = fs::path(BRIMSETT_CORPUS_DIR) / kSourcePicture;
    if (!fs::exists(source)) {
        std::printf("jpeg_bench: corpus picture %s is absent; nothing to measure\n", source.c_str());
        return 0;
    }
    char folderTemplate[] = "/tmp/jpeg_bench.XXXXXX";
    if (!mkdtemp(folderTemplate)) return 1;
    const fs::path folder = folderTemplate;
    const std::vector<std::pair<std::string, std::string>> variants{{"baseline", "-optimize"},
                                                                    {"progressive", "-progressive"}};
    for (const auto& [name, options] : variants) {
        const fs::path jpeg = folder / (name + ".jpg");
        if (!MakeJpeg(source, jpeg, options) || !SameOutput(jpeg)) {
            std::printf("jpeg_bench: cannot make %s, or the readers disagree on it\n", jpeg.c_str());
            fs::remove_all(folder);
            return 1;
        }
        std::printf("jpeg_bench: %s %s, %ju bytes\n", name.c_str(), jpeg.c_str(),
                    static_cast<std::uintmax_t>(fs::file_size(jpeg)));
        benchmark::RegisterBenchmark(("ImgReadJpeg/" + name).c_str(), BM_ImgReadJpeg, jpeg)
            ->Unit(benchmark::kMillisecond)->Repetitions(10);
        benchmark::RegisterBenchmark(("LibjpegRead/" + name).c_str(), BM_LibjpegRead, jpeg)
            ->Unit(benchmark::kMillisecond)->Repetitions(10);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& variant : variants)
        reporter.PrintRatio("ImgReadJpeg/" + variant.first, "LibjpegRead/" + variant.first);
    benchmark::Shutdown();
    fs::remove_all(folder);
    return 0;
}
