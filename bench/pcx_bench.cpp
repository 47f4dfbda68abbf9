// ImgReadPcx beside a plain copy of as many bytes as it outputs, on 256-colour and 24-bit
// pictures made from the corpus's largest camera picture by ImageMagick at start-up. The
// copy is the floor any reader writing that buffer must pay; the closing lines give
// ImgReadPcx / copy as ratios of the fastest repetition of each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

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

bool MakePcx(const fs::path& source, const fs::path& target, const std::string& options) {
    std::string command = "convert " + Quoted(source) + " -strip " + options + " PCX:" + Quoted(target) +
                          " 2>/dev/null";
    return std::system(command.c_str()) == 0 && fs::exists(target);
}

void BM_ImgReadPcx(benchmark::State& state, fs::path path) {
    for (auto _ : state) {
        std::uint32_t width = 0, height = 0;
        MemHandle block = ImgReadPcx(path.c_str(), &width, &height);
        if (!block) state.SkipWithError("ImgReadPcx failed");
        benchmark::DoNotOptimize(block);
        MemFree(block);
    }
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
        std::printf("pcx_bench: corpus picture %s is absent; nothing to measure\n", source.c_str());
        return 0;
    }
    char folderTemplate[] = "/tmp/pcx_bench.XXXXXX";
    if (!mkdtemp(folderTemplate)) return 1;
    fs::path folder = folderTemplate;
    const std::vector<std::pair<std::string, std::string>> variants{
        {"8bit", "+dither -colors 256 -type Palette"}, {"24bit", "-type TrueColor"}};
    for (const auto& [name, options] : variants) {
        fs::path pcx = folder / (name + ".pcx");
        std::uint32_t width = 0, height = 0;
        MemHandle block = MakePcx(source, pcx, options) ? ImgReadPcx(pcx.c_str(), &width, &height) : nullptr;
        if (!block) {
            std::printf("pcx_bench: cannot make or read %s\n", pcx.c_str());
            fs::remove_all(folder);
            return 1;
        }
        MemFree(block);
        std::printf("pcx_bench: %s %u x %u, %ju bytes\n", name.c_str(), width, height,
                    static_cast<std::uintmax_t>(fs::file_size(pcx)));
        benchmark::RegisterBenchmark(("ImgReadPcx/" + name).c_str(), BM_ImgReadPcx, pcx)
            ->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();
        benchmark::RegisterBenchmark(("PlainCopy/" + name).c_str(), BM_PlainCopy, std::size_t{width} * height * 3)
            ->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& variant : variants)
        reporter.PrintRatio("ImgReadPcx/" + variant.first, "PlainCopy/" + variant.first);
    benchmark::Shutdown();
    fs::remove_all(folder);
    return 0;
}
