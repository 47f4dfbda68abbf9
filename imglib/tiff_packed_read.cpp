#include "imglib/tiff_packed_read.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "imglib/tiff_raster.h"

// Converting the whole picture and packing it afterwards walks a raster of 4 bytes a pixel
// twice, far out of cache. Instead libtiff's own conversion (its "put" routine, replaceable
// for exactly this) writes each strip or tile into a small staging area, and its rows are
// packed from there straight to their places. libtiff's reading loop, its error handling and
// its verdict stay untouched, so damaged files come out as before.

namespace {

// The largest strip or tile converted through staging: 4 MiB, well inside the cache. Taller
// strips (a whole picture in one strip is common) go the old way.
constexpr std::size_t kMaxStagingPixels = std::size_t{1} << 20;

// libtiff hands its put routine the TIFFRGBAImage it was given; the packing state follows it.
struct PackingImage {
    TIFFRGBAImage rgba;
    tileContigRoutine convertContig;
    tileSeparateRoutine convertSeparate;
    const std::uint32_t* raster;  // where libtiff believes its pixels go
    std::uint8_t* packed;         // where they go: the same block, 3 bytes a pixel
    std::uint32_t* staging;
    std::size_t stagingPixels;
    bool overflowed;
};
static_assert(std::is_standard_layout_v<PackingImage>, "must share its address with rgba");

PackingImage& Owner(TIFFRGBAImage* rgba) { return *reinterpret_cast<PackingImage*>(rgba); }

bool Fits(PackingImage& image, std::uint32_t w, std::uint32_t h) {
    if (std::size_t{w} * h <= image.stagingPixels) return true;
    image.overflowed = true;
    return false;
}

// libtiff's put writes h rows of w pixels from `at`, each row w + toskew pixels after the last
// (toskew is negative when the file stores its rows bottom-up); the staged rows are packed to
// the same pixel places.
void PackStaged(const PackingImage& image, const std::uint32_t* at, std::uint32_t w,
                std::uint32_t h, std::int32_t toskew) {
    std::ptrdiff_t pixel = at - image.raster;
    for (std::uint32_t row = 0; row < h; ++row, pixel += std::ptrdiff_t{w} + toskew)
        PackRaster(reinterpret_cast<const std::uint8_t*>(image.staging + std::size_t{row} * w),
                   image.packed + pixel * 3, w);
}

void PutContig(TIFFRGBAImage* rgba, std::uint32_t* at, std::uint32_t x, std::uint32_t y,
               std::uint32_t w, std::uint32_t h, std::int32_t fromskew, std::int32_t toskew,
               unsigned char* samples) {
    PackingImage& image = Owner(rgba);
    if (!Fits(image, w, h)) return;
    image.convertContig(rgba, image.staging, x, y, w, h, fromskew, 0, samples);
    PackStaged(image, at, w, h, toskew);
}

void PutSeparate(TIFFRGBAImage* rgba, std::uint32_t* at, std::uint32_t x, std::uint32_t y,
                 std::uint32_t w, std::uint32_t h, std::int32_t fromskew, std::int32_t toskew,
                 unsigned char* red, unsigned char* green, unsigned char* blue,
                 unsigned char* alpha) {
    PackingImage& image = Owner(rgba);
    if (!Fits(image, w, h)) return;
    image.convertSeparate(rgba, image.staging, x, y, w, h, fromskew, 0, red, green, blue, alpha);
    PackStaged(image, at, w, h, toskew);
}

// The most pixels one put covers: a strip's rows or a tile, as libtiff's reading loop cuts them.
std::size_t LargestPut(TIFF* tiff, std::uint32_t width, std::uint32_t height) {
    std::uint32_t across = width;
    std::uint32_t down = 0;
    if (TIFFIsTiled(tiff)) {
        across = 0;
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &across);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &down);
    } else {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &down);
    }
    return std::size_t{across} * std::min(down, height);
}

// libtiff mirrors the rows of these in the finished raster, after the last put, which a
// packed block cannot take.
bool MirroredAfterwards(std::uint16_t orientation) {
    return orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_RIGHTTOP ||
           orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_RIGHTBOT;
}

}  // namespace

bool ReadPackedRgb(TIFF* tiff, std::uint8_t* block, std::uint32_t width, std::uint32_t height,
                   int stopOnError) {
    char message[1024] = "";
    PackingImage image{};
    if (!TIFFRGBAImageOK(tiff, message) ||
        !TIFFRGBAImageBegin(&image.rgba, tiff, stopOnError, message)) {
        TIFFErrorExtR(tiff, TIFFFileName(tiff), "%s", message);
        return false;
    }
    // Asking for the top row first gives exactly libtiff's bottom-up raster turned over (its
    // orientation rule differs between the two requests by a vertical flip only).
    image.rgba.req_orientation = ORIENTATION_TOPLEFT;
    auto* raster = reinterpret_cast<std::uint32_t*>(block);
    const std::size_t pixels = std::size_t{width} * height;

    std::unique_ptr<std::uint32_t[]> staging;
    const std::size_t largestPut = LargestPut(tiff, width, height);
    if (image.rgba.put.any && !MirroredAfterwards(image.rgba.orientation) && largestPut > 0 &&
        largestPut <= kMaxStagingPixels)
        staging.reset(new (std::nothrow) std::uint32_t[largestPut]);
    const auto originalPut = image.rgba.put;
    if (staging) {
        image.raster = raster;
        image.packed = block;
        image.staging = staging.get();
        image.stagingPixels = largestPut;
        if (image.rgba.isContig) {
            image.convertContig = image.rgba.put.contig;
            image.rgba.put.contig = PutContig;
        } else {
            image.convertSeparate = image.rgba.put.separate;
            image.rgba.put.separate = PutSeparate;
        }
    }
    bool ok = TIFFRGBAImageGet(&image.rgba, raster, width, height) != 0;
    if (image.overflowed) {
        // A put larger than the file's strips or tiles promise: convert it all again the old way.
        image.rgba.put = originalPut;
        staging.reset();
        std::memset(block, 0, pixels * 4);
        ok = TIFFRGBAImageGet(&image.rgba, raster, width, height) != 0;
    }
    if (ok && !staging) PackRasterInPlace(block, pixels);
    TIFFRGBAImageEnd(&image.rgba);
    return ok;
}
