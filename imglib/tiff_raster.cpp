#include "imglib/tiff_raster.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <tiffio.h>

namespace {

// Every pixel's destination lies at or before its source, so a front-to-back pass is safe.
// Alpha is dropped, not composed against anything.
void PackPixels(std::uint8_t* bytes, std::size_t count) {
    const std::uint8_t* from = bytes;
    std::uint8_t* to = bytes;
    for (std::size_t i = 0; i < count; ++i, from += 4, to += 3) {
        std::uint32_t pixel;
        std::memcpy(&pixel, from, sizeof pixel);
        to[0] = static_cast<std::uint8_t>(TIFFGetR(pixel));
        to[1] = static_cast<std::uint8_t>(TIFFGetG(pixel));
        to[2] = static_cast<std::uint8_t>(TIFFGetB(pixel));
    }
}

void ReverseRows(std::uint8_t* bytes, std::size_t rowBytes, std::uint32_t height) {
    for (std::uint32_t top = 0, bottom = height; top + 1 < bottom; ++top, --bottom) {
        std::uint8_t* upper = bytes + top * rowBytes;
        std::swap_ranges(upper, upper + rowBytes, bytes + (bottom - 1) * rowBytes);
    }
}

}  // namespace

void RasterToRgbInPlace(std::uint8_t* bytes, std::uint32_t width, std::uint32_t height) {
    PackPixels(bytes, std::size_t{width} * height);
    ReverseRows(bytes, std::size_t{width} * 3, height);
}
