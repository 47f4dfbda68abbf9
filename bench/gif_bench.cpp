// ImgReadGif beside giflib on the GIF suite's larger pictures and on a large animated GIF
// that ImageMagick makes from corpus camera pictures at start-up. giflib's usual path is
// DGifSlurp (every frame) plus the palette expansion of the first frame to RGB; since we
// decode the first frame only, giflib reading just the first frame line by line is measured
// too. The closing lines give ours / giflib as ratios of the fastest repetition of each.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "bench/support/scratch_pictures.h"
#include "bench/support/timing.h"
#include "imglib/imglib.h"

namespace {

namespace fs = std::filesystem;
using namespace benchsupport;

// max-codes.gif (initial code size 11) is left out: giflib refuses it.
const char* const kSuitePictures[] = {"gif-test-suite/255-codes.gif", "gif-test-suite/large-codes.gif",
                                      "gif-test-suite/4095-codes.gif", "gif-test-suite/max-width.gif"};
// Source frames for the animated GIF. If any of these files is missing, the convert command fails
// and main carries on without the animated picture.
const char* const kCameraPictures[] = {"exif-samples/jpg/Canon_PowerShot_S40.jpg", "exif-samples/jpg/Nikon_D70.jpg",
                                       "exif-samples/jpg/Pentax_K10D.jpg", "exif-samples/jpg/Panasonic_DMC-FZ30.jpg"};

// Four camera pictures at 2048 x 1536, one frame each, 256 colours.
bool MakeAnimatedGif(const fs::path& target) {
    // The delay and loop settings come before the inputs, so ImageMagick applies them to every
    // frame that follows.
    std::string command = "convert -delay 50 -loop 0";
    for (const char* picture : kCameraPictures) {
        command.push_back(' ');
        command.append(Quoted(fs::path(BRIMSETT_CORPUS_DIR) / picture));
    }
    // The '!' forces exactly 2048 x 1536 whatever the source aspect, and -strip drops the
    // pictures' metadata. The quotes pass the '!' through the shell unchanged.
    command.append(" -strip -resize '2048x1536!' ");
    command.append(Quoted(target));
    return MakeWithShell(command, target);
}

// Three bytes per pixel, row after row, so a pixel vector can be compared byte for byte with the
// block ImgReadGif returns.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
};

// A null map or an index past ColorCount gives black. For example, with a 16-colour map, index 20
// becomes 0,0,0. SameOutput passes only where ImgReadGif's output agrees with this rule.
void ExpandToRgb(const GifByteType* indices, const ColorMapObject* map, int count, unsigned char* out) {
    for (int i = 0; i < count; ++i, out += 3) {
        int index = indices[i];
        if (map && index < map->ColorCount) {
            const GifColorType& c = map->Colors[index];
            out[0] = c.Red, out[1] = c.Green, out[2] = c.Blue;
        } else {
            out[0] = out[1] = out[2] = 0;
        }
    }
}

// giflib's usual way: slurp the file, expand the first frame.
bool GiflibSlurp(const fs::path& path, RgbImage& image) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return false;
    // DGifSlurp decodes every frame. The ImageCount check guards the SavedImages[0] read below.
    bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0;
    if (ok) {
        const SavedImage& frame = gif->SavedImages[0];
        image.width = frame.ImageDesc.Width;
        image.height = frame.ImageDesc.Height;
        // The product is formed in size_t, so a large width times height does not wrap in int.
        image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 3);
        // A frame's local colour map takes precedence over the screen's global one.
        const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
        ExpandToRgb(frame.RasterBits, map, image.width * image.height, image.pixels.data());
    }
    // Reached on success and on failure alike, so giflib's memory is released either way.
    DGifCloseFile(gif, &error);
    return ok;
}

// giflib reading the first frame only, the same work ImgReadGif does.
bool GiflibFirstFrame(const fs::path& path, RgbImage& image, std::vector<GifByteType>& indices) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return false;
    bool ok = false;
    GifRecordType record;
    // Stops after the first image is expanded, at the trailer, or on the first giflib error.
    while (!ok && DGifGetRecordType(gif, &record) == GIF_OK && record != TERMINATE_RECORD_TYPE) {
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(gif, &code, &extension) != GIF_OK) break;
            // Extension sub-blocks are read and discarded. The loop ends when giflib hands back a
            // null block after the last one.
            while (extension && DGifGetExtensionNext(gif, &extension) == GIF_OK) {
            }
            continue;
        }
        // Any other record type, or a descriptor that fails to read, ends the search with ok still
        // false.
        if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) != GIF_OK) break;
        image.width = gif->Image.Width;
        image.height = gif->Image.Height;
        int count = image.width * image.height;
        // The vector belongs to the caller and BM_GiflibFirstFrame keeps it across iterations, so
        // its allocation is paid once rather than per read.
        indices.resize(static_cast<std::size_t>(count));
        // An interlaced frame ends the read with ok false, which makes SameOutput reject that
        // picture.
        if (gif->Image.Interlace) break;  // not used by the pictures measured here
        // The whole frame comes in one call by passing the full pixel count as the line length.
        if (DGifGetLine(gif, indices.data(), count) != GIF_OK) break;
        image.pixels.resize(static_cast<std::size_t>(count) * 3);
        ExpandToRgb(indices.data(), gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap, count,
                    image.pixels.data());
        ok = true;
    }
    DGifCloseFile(gif, &error);
    return ok;
}

bool OursInto(const fs::path& path, RgbImage& image) {
    // The transparent index is ignored. Only dimensions and pixels are compared.
    std::int32_t width = 0, height = 0, transparent = 0;
    MemHandle block = ImgReadGif(path.c_str(), &width, &height, &transparent);
    if (!block) return false;
    image.width = width, image.height = height;
    const auto* bytes = static_cast<const unsigned char*>(MemLock(block));
    // The entire block is copied, so the vector comparison in SameOutput also checks that
    // ImgReadGif produced exactly width x height x 3 bytes.
    image.pixels.assign(bytes, bytes + MemSize(block));
    MemUnlock(block);
    MemFree(block);
    return true;
}

// The block is freed every iteration so memory stays flat. DoNotOptimize keeps the read from being
// elided.
void BM_ImgReadGif(benchmark::State& state, fs::path path) {
    for (auto _ : state) {
        std::int32_t width = 0, height = 0, transparent = 0;
        MemHandle block = ImgReadGif(path.c_str(), &width, &height, &transparent);
        if (!block) state.SkipWithError("ImgReadGif failed");
        benchmark::DoNotOptimize(block);
        MemFree(block);
    }
}

void BM_GiflibSlurp(benchmark::State& state, fs::path path) {
    for (auto _ : state) {
        RgbImage image;
        if (!GiflibSlurp(path, image)) state.SkipWithError("DGifSlurp failed");
        benchmark::DoNotOptimize(image.pixels.data());
    }
}

void BM_GiflibFirstFrame(benchmark::State& state, fs::path path) {
    // The index buffer lives outside the timed loop and is reused by every iteration.
    std::vector<GifByteType> indices;
    for (auto _ : state) {
        RgbImage image;
        if (!GiflibFirstFrame(path, image, indices)) state.SkipWithError("giflib first frame failed");
        benchmark::DoNotOptimize(image.pixels.data());
    }
}

// All readers must deliver the same pixels, or the timing compares different work.
bool SameOutput(const fs::path& path, RgbImage& ours) {
    RgbImage slurped, first;
    std::vector<GifByteType> indices;
    // Ours must match the slurp in size and pixels, and also match the line-by-line path. That
    // second pixel equality implies the sizes agree as well.
    return OursInto(path, ours) && GiflibSlurp(path, slurped) && GiflibFirstFrame(path, first, indices) &&
           ours.width == slurped.width && ours.height == slurped.height && ours.pixels == slurped.pixels &&
           ours.pixels == first.pixels;
}

// "ratio ours / giflib", and how many times as long giflib takes; nothing when either is
// missing or ours took no time.
void PrintRatio(const RatioReporter& reporter, const std::string& ours, const std::string& peer) {
    const std::optional<double> a = reporter.Fastest(ours), b = reporter.Fastest(peer);
    // Nothing is printed when either timing is missing, or when ours is zero and the reciprocal
    // would divide by it.
    if (!a || !b || *a == 0) return;
    // The two figures are reciprocals. With ours at 2 ms and giflib at 5 ms this prints 0.400 and
    // 2.50x.
    std::printf("ratio %s / %s = %.3f (giflib takes %.2fx as long)\n", ours.c_str(), peer.c_str(), *a / *b, *b / *a);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::pair<std::string, fs::path>> pictures;
    for (const char* picture : kSuitePictures) {
        fs::path path = fs::path(BRIMSETT_CORPUS_DIR) / picture;
        // Missing suite pictures are skipped silently. Each is named by its stem, for example
        // "255-codes".
        if (fs::exists(path)) pictures.emplace_back(path.stem().string(), path);
    }
    const ScratchFolder folder("gif_bench");
    if (!folder.Made()) return 1;
    fs::path animated = folder.Path() / "animated.gif";
    if (MakeAnimatedGif(animated))
        pictures.emplace_back("animated", animated);
    else
        std::printf("gif_bench: cannot make the animated GIF from the corpus camera pictures\n");
    // With no pictures at all the run exits 0 rather than failing.
    if (pictures.empty()) {
        std::printf("gif_bench: corpus pictures are absent; nothing to measure\n");
        return 0;
    }
    for (const auto& [name, path] : pictures) {
        RgbImage ours;
        // One disagreement on any picture exits 1 before any benchmark has run.
        if (!SameOutput(path, ours)) {
            std::printf("gif_bench: the readers disagree on %s\n", path.c_str());
            return 1;
        }
        std::printf("gif_bench: %s %d x %d, %ju bytes\n", name.c_str(), ours.width, ours.height,
                    static_cast<std::uintmax_t>(fs::file_size(path)));
        using Body = void (*)(benchmark::State&, fs::path);
        // Each picture gets three benchmarks named label plus picture name, for example
        // "GiflibSlurp/animated". PrintRatio looks them up later by exactly these names.
        const std::pair<std::string, Body> readers[] = {
            {"ImgReadGif/", BM_ImgReadGif}, {"GiflibSlurp/", BM_GiflibSlurp}, {"GiflibFirstFrame/", BM_GiflibFirstFrame}};
        for (const auto& [label, body] : readers) {
            std::string benchmarkName = label;
            benchmarkName.append(name);
            RegisterTimed(benchmarkName, {Clock::kWall, benchmark::kMicrosecond, 5}, body, path);
        }
    }
    // The reporter reads wall time, the same clock the benchmarks were registered with, so Fastest
    // compares like with like.
    RatioReporter reporter(Clock::kWall);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each picture gets two ratios: ours against the slurp, and ours against the first-frame read.
    for (const auto& picture : pictures) {
        PrintRatio(reporter, "ImgReadGif/" + picture.first, "GiflibSlurp/" + picture.first);
        PrintRatio(reporter, "ImgReadGif/" + picture.first, "GiflibFirstFrame/" + picture.first);
    }
    benchmark::Shutdown();
    return 0;
}
