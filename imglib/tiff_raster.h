#pragma once
// Turns libtiff's RGBA raster (32-bit pixels, bottom row first) into the RGB buffer's
// layout in the same block: 3 bytes per pixel, top row first.
#include <cstdint>

// `bytes` holds width x height raster pixels; afterwards its first width x height x 3
// bytes are the picture and the rest are leftovers.
void RasterToRgbInPlace(std::uint8_t* bytes, std::uint32_t width, std::uint32_t height);
