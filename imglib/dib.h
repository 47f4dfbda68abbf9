#pragma once
// Packed device-independent bitmaps (DIBs): one memory block holding the 40-byte header, the
// colour table (blue, green, red, reserved entries) and the rows, each padded to 4 bytes,
// the bottom row first when the height is positive.
#include <cstdint>

#include "imglib/thread_state.h"
#include "platform/global_memory.h"
#include "platform/raster.h"

constexpr std::uint32_t kInfoHeaderBytes = 40;

// The colour table length the header implies: its colours-used count, or 2 to the power of
// the bit count when that is 0 (in 64 bits, so 24 and 32 bits do not wrap).
std::uint64_t DibColorCount(const BitmapInfoHeader& header);

// Bytes of one stored row of `width` pixels, padded to a multiple of 4.
std::uint64_t DibRowBytes(std::uint64_t width, std::uint32_t bitCount);

// RGB pixels (top row first) to a new 24-bit bottom-up DIB. Code 5 for missing pixels or a
// size that is not positive, 1 when the block cannot be had.
MemHandle RgbToDib(ImgContext& context, const std::uint8_t* pixels, std::int32_t width, std::int32_t height);

// An uncompressed DIB to a new RGB buffer, handed over unlocked. The outputs get the
// picture's size once the header is accepted; a DIB whose rows do not fit its block gives
// code 25, an RGB buffer that cannot be had code 1.
MemHandle DibToRgb(ImgContext& context, MemHandle dib, std::int32_t* width, std::int32_t* height);

// A logical palette of `entries` colours from a colour table; null when it cannot be made.
Palette* PaletteFromColorTable(const std::uint8_t* colorTable, std::uint32_t entries);
