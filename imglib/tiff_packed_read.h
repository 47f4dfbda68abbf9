#pragma once
// libtiff's RGBA conversion of a TIFF's current image, delivered in the RGB buffer's layout.
#include <cstdint>

#include <tiffio.h>

// Converts the current image of `tiff`, width x height as its tags say, top row first into
// `block`, which holds width x height x 4 bytes; its first width x height x 3 bytes become the
// picture. Succeeds, fails and reports exactly as TIFFReadRGBAImageOriented(...,
// ORIENTATION_TOPLEFT, stopOnError) followed by PackRasterInPlace would.
bool ReadPackedRgb(TIFF* tiff, std::uint8_t* block, std::uint32_t width, std::uint32_t height,
                   int stopOnError);
