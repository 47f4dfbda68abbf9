#pragma once
// The first frame of a GIF: its image descriptor, colour tables, pixel indices and colours.
#include <cstddef>
#include <cstdint>

#include "imglib/imglib.h"
#include "imglib/thread_state.h"

struct GifReader;
struct GifColorTable;

// One entry of the 256-entry output palette, in the order of a Win32 RGBQUAD.
struct GifPaletteEntry {
    std::uint8_t blue;
    std::uint8_t green;
    std::uint8_t red;
    std::uint8_t reserved;
};

// Reads the image descriptor that follows an image separator and decodes the frame into an
// RGB buffer of its own width and height. Width and height are written once the frame is
// decoded, the transparent colour (0x00BBGGRR or -1) only on success.
MemHandle ReadGifFrame(ImgContext& context, GifReader& reader, std::int32_t* width,
                       std::int32_t* height, std::int32_t* transparentColor);

// Reads the initial code size and fills `indices` in GIF row order, plain or interlaced, and
// sets `decoded` to the number of indices stored (in that order). Data that ends early
// leaves the remaining indices at 0. Returns kImgOk, kImgReadError when the code size byte is
// missing or kImgBadGif when it exceeds 11.
ImgError DecodeFrame(GifReader& reader, std::uint8_t* indices, std::uint32_t width,
                     std::uint32_t height, bool interlaced, std::size_t* decoded);

void BuildOutputPalette(const GifColorTable& table, GifPaletteEntry* palette);

// Writes red, green, blue for every index into the zero-filled `rgb`, rows top to bottom with
// no gap. Only the first `decoded` indices in storage order are read; every other pixel has
// index 0 and gets entry 0's colour.
void IndexToRgb(const std::uint8_t* indices, std::uint8_t* rgb, std::uint32_t width, std::uint32_t height,
                const GifPaletteEntry* palette, bool interlaced, std::size_t decoded);
