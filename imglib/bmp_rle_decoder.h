#pragma once
// The run-length decoder of 8-bit (RLE8) and 4-bit (RLE4) bitmaps.
#include <cstdint>
#include "imglib/bmp_header.h"
#include "imglib/byte_reader.h"

// Decodes the run-length data at the current position of `source` into `rgb`, a zero-filled
// buffer of width x height RGB pixels; the data starts with the bottom row. `bitCount` is 8
// or 4. Returns 0 at the end-of-bitmap escape, 3 when the data ends before it, and 6 when a
// run, an absolute run or a delta would place pixels outside the picture. Pixels the data
// never reaches stay black.
std::int32_t DecodeBmpRle(ByteReader& source, std::uint8_t* rgb, std::uint32_t width, std::uint32_t height,
                          std::uint32_t bitCount, const BmpColorTable& table);
