#pragma once
// One row of device-independent-bitmap pixels to red, green, blue bytes. Shared by the
// display operations and the BMP reader.
#include <cstdint>

// `colorTable` holds blue, green, red, reserved entries; the caller guarantees that every
// index the row can hold (2^bitsPerPixel for 1, 4 and 8 bits) lies inside it. Depths other
// than 1, 4, 8, 16, 24 and 32 write nothing.
void DibRowToRgb(const std::uint8_t* row, std::uint8_t* output, std::uint32_t pixelCount,
                 std::uint32_t bitsPerPixel, const std::uint8_t* colorTable);
