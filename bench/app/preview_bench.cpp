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

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/prev_file_dlg.h"
#include "app/preview_app.h"
#include "bench/support/imglib_read.h"
#include "bench/support/ratio_reporter.h"
#include "bench/support/scratch_pictures.h"
#include "bench/support/timing.h"
#include "imglib/imglib.h"

namespace {

namespace fs = std::filesystem;
using namespace benchsupport;

// 6000 x 4000, quality 90; ImageMagick keeps the source's Exif block.
bool MakeCameraJpeg(const fs::path& source, const fs::path& target) {
    const std::string command = "convert " + Quoted(source) + " -resize 6000x4000! -quality 90 " + Quoted(target);
    return MakeWithShell(command, target);
}

void BM_ShowFile(benchmark::State& state, CPreviewStatic* preview, fs::path path) {
    for (auto _ : state) {
        if (!preview->ShowFile(path.string())) state.SkipWithError("ShowFile failed");
        preview->repaint();
    }
}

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

    if (!HaveCameraPicture("preview_bench")) return 0;
    if (makePicture) return MakeCameraJpeg(CameraPicture(), makePicture) ? 0 : 1;
    const ScratchFolder folder("preview_bench");
    if (!folder.Made()) return 1;
    const fs::path jpeg = picture ? fs::absolute(picture) : folder.Path() / "camera24.jpg";
    if (!picture && !MakeCameraJpeg(CameraPicture(), jpeg)) {
        std::printf("preview_bench: cannot make %s\n", jpeg.c_str());
        return 1;
    }

    fs::current_path(folder.Path());
    CPrevFileDlg dialog(true, "", "", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kBrowserFilterText, nullptr, kBrowserTitle);
    dialog.Create()->show();
    CPreviewStatic& preview = dialog.PreviewControl();
    int status = 0;
    if (peakMode) {
        if (std::strcmp(peakMode, "show") == 0) status = preview.ShowFile(jpeg.string()) ? 0 : 1;
        std::printf("preview_bench: %s, shown %d x %d\n", peakMode, preview.PictureWidth(), preview.PictureHeight());
    } else {
        std::printf("preview_bench: %s, %ju bytes\n", jpeg.c_str(), static_cast<std::uintmax_t>(fs::file_size(jpeg)));
        const Timing timing{Clock::kCpu, benchmark::kMillisecond, 5};
        RegisterTimed("ImgReadJpeg/24MP", timing, BM_ImgRead, &ImgReadJpeg, "ImgReadJpeg failed", jpeg);
        RegisterTimed("ShowFile/24MP", timing, BM_ShowFile, &preview, jpeg);
        RunAndPrintRatios(timing.clock, {{"ShowFile/24MP", "ImgReadJpeg/24MP"}});
    }
    benchmark::Shutdown();
    return status;
}
