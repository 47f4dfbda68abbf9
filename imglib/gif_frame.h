#pragma once
// The first frame of a GIF: its image descriptor, colour tables, pixel indices and colours.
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

// Reads the initial code size and fills `indices` in GIF row order, plain or interlaced.
// Data that ends early leaves the remaining indices as they are. Returns kImgOk,
// kImgReadError when the code size byte is missing or kImgBadGif when it exceeds 11.
ImgError DecodeFrame(GifReader& reader, std::uint8_t* indices, std::uint32_t width,
                     std::uint32_t height, bool interlaced);

void BuildOutputPalette(const GifColorTable& table, GifPaletteEntry* palette);

// Writes red, green, blue for every index, rows top to bottom with no gap.
void IndexToRgb(const std::uint8_t* indices, std::uint8_t* rgb, std::uint32_t width,
                std::uint32_t height, const GifPaletteEntry* palette);
