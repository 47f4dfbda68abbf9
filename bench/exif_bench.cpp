// ReadExifInfo beside exiv2 on the real camera JPEG and TIFF files of the corpus. Both sides
// do the whole job a listing needs: open the file, find and read the tag data, and write every
// tag as text (ours into an information list, exiv2's keys and printed values into a string).
// The closing lines give exiv2 / ours per file, from the fastest repetition of each in CPU
// time (the machine is shared, so wall time measures the neighbours as much as the read).
#include <benchmark/benchmark.h>
#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "exif/exif_files.h"
#include "exif/info_list.h"

namespace {

namespace fs = std::filesystem;
using namespace benchsupport;

void BM_ReadExifInfo(benchmark::State& state, std::string path) {
    std::size_t lines = 0;
    for (auto _ : state) {
        VectorInfoList list;
        if (!ReadExifInfo(path, list)) state.SkipWithError("ReadExifInfo failed");
        lines = list.Count();
        benchmark::DoNotOptimize(list);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

std::string Exiv2Listing(const std::string& path) {
    auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    std::ostringstream out;
    for (const Exiv2::Exifdatum& datum : exif) out << datum.key() << " = " << datum.print(&exif) << '\n';
    return out.str();
}

void BM_Exiv2(benchmark::State& state, std::string path) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        try {
            const std::string listing = Exiv2Listing(path);
            bytes = listing.size();
            benchmark::DoNotOptimize(listing.data());
        } catch (const Exiv2::AnyError&) {
            state.SkipWithError("exiv2 failed");
            break;
        }
    }
    state.counters["text_bytes"] = static_cast<double>(bytes);
}

// exiv2's time over ours: how many times faster ours is. 0 when either is missing.
double SpeedUp(const RatioReporter& reporter, const std::string& ours, const std::string& peer) {
    const std::optional<double> a = reporter.Fastest(ours), b = reporter.Fastest(peer);
    if (!a || !b || *a == 0) return 0;
    return *b / *a;
}

std::vector<fs::path> CameraFiles(const fs::path& samples) {
    std::vector<fs::path> files;
    for (const char* folder : {"jpg", "tiff"}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(samples / folder, ec)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".jpg" || ext == ".tiff")) files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    // Only files both sides list: the broken samples measure error paths, not listing.
    std::erase_if(files, [](const fs::path& path) {
        VectorInfoList list;
        if (!ReadExifInfo(path.string(), list)) return true;
        try {
            return Exiv2Listing(path.string()).empty();
        } catch (const Exiv2::AnyError&) {
            return true;
        }
    });
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    const fs::path samples = fs::path(BRIMSETT_CORPUS_DIR) / "exif-samples";
    const std::vector<fs::path> files = CameraFiles(samples);
    if (files.empty()) {
        std::printf("exif_bench: corpus suite %s is absent; nothing to measure\n", samples.c_str());
        return 0;
    }
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        benchmark::RegisterBenchmark(("ReadExifInfo/" + name).c_str(), BM_ReadExifInfo, file.string())
            ->Unit(benchmark::kMicrosecond)->MinTime(0.05)->Repetitions(3);
        benchmark::RegisterBenchmark(("Exiv2/" + name).c_str(), BM_Exiv2, file.string())
            ->Unit(benchmark::kMicrosecond)->MinTime(0.05)->Repetitions(3);
    }
    RatioReporter reporter(Clock::kCpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double slowest = 0;
    std::size_t measured = 0;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const double speedUp = SpeedUp(reporter, "ReadExifInfo/" + name, "Exiv2/" + name);
        if (speedUp == 0) continue;
        std::printf("ratio exiv2 / ReadExifInfo %-40s = %6.1f\n", name.c_str(), speedUp);
        slowest = measured++ == 0 ? speedUp : std::min(slowest, speedUp);
    }
    std::printf("ratio exiv2 / ReadExifInfo, smallest over %zu files = %.1f\n", measured, slowest);
    benchmark::Shutdown();
    return 0;
}
