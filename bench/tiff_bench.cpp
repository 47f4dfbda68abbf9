// ImgReadTiff beside a plain TIFFReadRGBAImage into a malloc'd raster, on 12-megapixel
// TIFFs that ImageMagick makes at start-up from the corpus's largest camera picture
// (uncompressed, LZW, Deflate). The closing lines give ours / libtiff as ratios of the
// fastest repetition of each, in CPU time: the machine is shared, so wall time measures the
// neighbours too.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <tiffio.h>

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

bool MakeTiff(const fs::path& source, const fs::path& target, const std::string& compression) {
    const std::string command = "convert " + Quoted(source) + " -strip -type TrueColor -depth 8 -compress " +
                                compression + " " + Quoted(target) + " 2>/dev/null";
    return std::system(command.c_str()) == 0 && fs::exists(target);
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

void BM_ImgReadTiff(benchmark::State& state, fs::path path) {
    for (auto _ : state) {
        std::uint32_t width = 0, height = 0;
        MemHandle block = ImgReadTiff(path.c_str(), &width, &height);
        if (!block) state.SkipWithError("ImgReadTiff failed");
        benchmark::DoNotOptimize(block);
        MemFree(block);
    }
}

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
        std::printf("tiff_bench: corpus picture %s is absent; nothing to measure\n", source.c_str());
        return 0;
    }
    char folderTemplate[] = "/tmp/tiff_bench.XXXXXX";
    if (!mkdtemp(folderTemplate)) return 1;
    const fs::path folder = folderTemplate;
    const std::vector<std::string> compressions{"None", "LZW", "Zip"};
    for (const std::string& compression : compressions) {
        const fs::path tiff = folder / (compression + ".tif");
        if (!MakeTiff(source, tiff, compression) || !SameOutput(tiff)) {
            std::printf("tiff_bench: cannot make %s, or the readers disagree on it\n", tiff.c_str());
            fs::remove_all(folder);
            return 1;
        }
        std::printf("tiff_bench: %s %s, %ju bytes\n", compression.c_str(), tiff.c_str(),
                    static_cast<std::uintmax_t>(fs::file_size(tiff)));
        benchmark::RegisterBenchmark(("ImgReadTiff/" + compression).c_str(), BM_ImgReadTiff, tiff)
            ->Unit(benchmark::kMillisecond)->Repetitions(10);
        benchmark::RegisterBenchmark(("TIFFReadRGBAImage/" + compression).c_str(), BM_TiffReadRgbaImage, tiff)
            ->Unit(benchmark::kMillisecond)->Repetitions(10);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const std::string& compression : compressions)
        reporter.PrintRatio("ImgReadTiff/" + compression, "TIFFReadRGBAImage/" + compression);
    benchmark::Shutdown();
    fs::remove_all(folder);
    return 0;
}
