// ImgReadBmp beside stb_image on 8-bit (palette) and 24-bit pictures of 12 megapixels, made
// from the corpus's largest camera picture by ImageMagick at start-up. The closing lines give
// ours / stb_image as ratios of the fastest repetition of each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb/stb_image.h>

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

// BMP3 keeps the plain 40-byte header, the layout both readers take without bit fields.
bool MakeBmp(const fs::path& source, const fs::path& target, const std::string& options) {
    std::string command = "convert " + Quoted(source) + " -strip " + options + " -compress None BMP3:" +
                          Quoted(target) + " 2>/dev/null";
    return std::system(command.c_str()) == 0 && fs::exists(target);
}

void BM_ImgReadBmp(benchmark::State& state, fs::path path) {
    for (auto _ : state) {
        std::uint32_t width = 0, height = 0;
        MemHandle block = ImgReadBmp(path.c_str(), &width, &height);
        if (!block) state.SkipWithError("ImgReadBmp failed");
        benchmark::DoNotOptimize(block);
        MemFree(block);
    }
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
    bool same = block && theirs && static_cast<std::uint32_t>(w) == *width && static_cast<std::uint32_t>(h) == *height;
    if (same) {
        same = std::equal(theirs, theirs + MemSize(block), static_cast<const stbi_uc*>(MemLock(block)));
        MemUnlock(block);
    }
    MemFree(block);
    stbi_image_free(theirs);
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
            double time = run.GetAdjustedRealTime();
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
        std::printf("bmp_bench: corpus picture %s is absent; nothing to measure\n", source.c_str());
        return 0;
    }
    char folderTemplate[] = "/tmp/bmp_bench.XXXXXX";
    if (!mkdtemp(folderTemplate)) return 1;
    fs::path folder = folderTemplate;
    const std::vector<std::pair<std::string, std::string>> variants{
        {"8bit", "+dither -colors 256 -type Palette"}, {"24bit", "-type TrueColor"}};
    for (const auto& [name, options] : variants) {
        fs::path bmp = folder / (name + ".bmp");
        std::uint32_t width = 0, height = 0;
        if (!MakeBmp(source, bmp, options) || !SameOutput(bmp, &width, &height)) {
            std::printf("bmp_bench: cannot make %s, or the readers disagree on it\n", bmp.c_str());
            fs::remove_all(folder);
            return 1;
        }
        std::printf("bmp_bench: %s %u x %u, %ju bytes\n", name.c_str(), width, height,
                    static_cast<std::uintmax_t>(fs::file_size(bmp)));
        benchmark::RegisterBenchmark(("ImgReadBmp/" + name).c_str(), BM_ImgReadBmp, bmp)
            ->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();
        benchmark::RegisterBenchmark(("StbImage/" + name).c_str(), BM_StbImage, bmp)
            ->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& variant : variants)
        reporter.PrintRatio("ImgReadBmp/" + variant.first, "StbImage/" + variant.first);
    benchmark::Shutdown();
    fs::remove_all(folder);
    return 0;
}
