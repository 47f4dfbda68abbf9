#include "imglib/tiff_raster.h"

#include <bit>
#include <cstring>

#include <tiffio.h>

// Each step loads its pixels before it stores, so when every destination lies at or before
// its source one front-to-back pass is safe.
void PackRaster(const std::uint8_t* from, std::uint8_t* to, std::size_t count) {
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Four pixels per step (16 bytes in, 12 out): red, green, blue are each pixel's low
        // three bytes, so the packed bytes are shifted words.
        for (; i + 4 <= count; i += 4) {
            std::uint32_t p[4];
            std::memcpy(p, from + i * 4, sizeof p);
            const std::uint64_t low = (p[0] & 0xFFFFFFu) | std::uint64_t{p[1] & 0xFFFFFFu} << 24 |
                                      std::uint64_t{p[2]} << 48;
            const std::uint32_t high = (p[2] >> 16 & 0xFFu) | (p[3] & 0xFFFFFFu) << 8;
            std::memcpy(to + i * 3, &low, sizeof low);
            std::memcpy(to + i * 3 + 8, &high, sizeof high);
        }
    }
    for (; i < count; ++i) {
        std::uint32_t pixel;
        std::memcpy(&pixel, from + i * 4, sizeof pixel);
        to[i * 3] = static_cast<std::uint8_t>(TIFFGetR(pixel));
        to[i * 3 + 1] = static_cast<std::uint8_t>(TIFFGetG(pixel));
        to[i * 3 + 2] = static_cast<std::uint8_t>(TIFFGetB(pixel));
    }
}
