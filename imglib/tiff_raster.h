#pragma once
// Turns libtiff's RGBA raster (32-bit pixels, here asked for top row first) into the RGB
// buffer's layout in the same block: 3 bytes per pixel, rows packed.
#include <cstddef>
#include <cstdint>

// `bytes` holds `count` raster pixels; afterwards its first count x 3 bytes are the picture
// and the rest are leftovers. Alpha is dropped, not composed against anything.
void PackRasterInPlace(std::uint8_t* bytes, std::size_t count);
