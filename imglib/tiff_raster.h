#pragma once
// Turns libtiff's RGBA raster (32-bit pixels, here asked for top row first) into the RGB
// buffer's layout: 3 bytes per pixel, rows packed.
#include <cstddef>
#include <cstdint>

// Packs `count` raster pixels at `from` into count x 3 bytes at `to`. Alpha is dropped, not
// composed against anything. `to` may be `from` itself or lie before it, so a raster can be
// packed in its own block.
void PackRaster(const std::uint8_t* from, std::uint8_t* to, std::size_t count);

// `bytes` holds `count` raster pixels; afterwards its first count x 3 bytes are the picture
// and the rest are leftovers.
inline void PackRasterInPlace(std::uint8_t* bytes, std::size_t count) { PackRaster(bytes, bytes, count); }
