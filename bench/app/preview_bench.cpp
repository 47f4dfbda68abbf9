// The browser's work for one click, CPreviewStatic::ShowFile (decode, scaled copy, Exif
// listing, painting), beside ImgReadJpeg of the same 24-megapixel camera JPEG alone. The
// picture is made at start-up from the corpus's largest camera picture, keeping its Exif.
// The closing line gives ShowFile / ImgReadJpeg as a ratio of the fastest repetitions, in CPU
// time.
//
// For measuring peak memory with /usr/bin/time -v, without the picture maker in the figure:
//   preview_bench --make-picture=/tmp/camera24.jpg
//   preview_bench --peak-memory=baseline --picture=/tmp/camera24.jpg   (the browser only)
//   preview_bench --peak-memory=show --picture=/tmp/camera24.jpg       (and the picture shown once)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "app/prev_file_dlg.h"
#include "app/preview_app.h"
#include "imglib/imglib.h"

namespace {

namespace fs = std::filesystem;

const char* const kSourcePicture = "exif-samples/jpg/tests/42_IndexError.jpg";

std::string Quoted(const fs::path& path) {
    std::string quoted = "'";
    for (char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// 6000 x 4000, quality 90; ImageMagick keeps the source's Exif block.
bool MakeCameraJpeg(const fs::path& source, const fs::path& target) {
    const std::string command = "convert " + Quoted(source) + " -resize 6000x4000! -quality 90 " + Quoted(target) +
                                " 2>/dev/null";
    return std::system(command.c_str()) == 0 && fs::exists(target);
}

void BM_ImgReadJpeg(benchmark::State& state, fs::path path) {
    for (auto _ : state) {
        std::uint32_t width = 0, height = 0;
        MemHandle block = ImgReadJpeg(path.c_str(), &width, &height);
        if (!block) state.SkipWithError("ImgReadJpeg failed");
        benchmark::DoNotOptimize(block);
        MemFree(block);
    }
}

void BM_ShowFile(benchmark::State& state, CPreviewStatic* preview, fs::path path) {
    for (auto _ : state) {
        if (!preview->ShowFile(path.string())) state.SkipWithError("ShowFile failed");
        preview->repaint();
    }
}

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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const char* peakMode = nullptr;
    const char* picture = nullptr;
    const char* makePicture = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--peak-memory=", 14) == 0) peakMode = argv[i] + 14;
        if (std::strncmp(argv[i], "--picture=", 10) == 0) picture = argv[i] + 10;
        if (std::strncmp(argv[i], "--make-picture=", 15) == 0) makePicture = argv[i] + 15;
    }
    benchmark::Initialize(&argc, argv);
    QApplication application(argc, argv);

    const fs::path source = fs::path(BRIMSETT_CORPUS_DIR) / kSourcePicture;
    if (!fs::exists(source)) {
        std::printf("preview_bench: corpus picture %s is absent; nothing to measure\n", source.c_str());
        return 0;
    }
    if (makePicture) return MakeCameraJpeg(source, makePicture) ? 0 : 1;
    char folderTemplate[] = "/tmp/preview_bench.XXXXXX";
    if (!mkdtemp(folderTemplate)) return 1;
    const fs::path folder = folderTemplate;
    const fs::path jpeg = picture ? fs::absolute(picture) : folder / "camera24.jpg";
    if (!picture && !MakeCameraJpeg(source, jpeg)) {
        std::printf("preview_bench: cannot make %s\n", jpeg.c_str());
        fs::remove_all(folder);
        return 1;
    }

    fs::current_path(folder);
    CPrevFileDlg dialog(true, "", "", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kBrowserFilterText, nullptr, kBrowserTitle);
    dialog.Create()->show();
    CPreviewStatic& preview = dialog.PreviewControl();
    int status = 0;
    if (peakMode) {
        if (std::strcmp(peakMode, "show") == 0) status = preview.ShowFile(jpeg.string()) ? 0 : 1;
        std::printf("preview_bench: %s, shown %d x %d\n", peakMode, preview.PictureWidth(), preview.PictureHeight());
    } else {
        std::printf("preview_bench: %s, %ju bytes\n", jpeg.c_str(), static_cast<std::uintmax_t>(fs::file_size(jpeg)));
        benchmark::RegisterBenchmark("ImgReadJpeg/24MP", BM_ImgReadJpeg, jpeg)
            ->Unit(benchmark::kMillisecond)->Repetitions(5);
        benchmark::RegisterBenchmark("ShowFile/24MP", BM_ShowFile, &preview, jpeg)
            ->Unit(benchmark::kMillisecond)->Repetitions(5);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatio("ShowFile/24MP", "ImgReadJpeg/24MP");
    }
    benchmark::Shutdown();
    fs::remove_all(folder);
    return status;
}
