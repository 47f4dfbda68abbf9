#pragma once
// The two headers that open a Windows bitmap file and the colour table behind them.
#include <cstdint>

#include "imglib/byte_reader.h"

// The fields of BITMAPFILEHEADER and BITMAPINFOHEADER that decoding needs.
struct BmpHeaders {
    std::uint32_t offBits = 0;      // bfOffBits: file offset of the pixel data
    std::uint32_t headerSize = 0;   // the info header's own size field, 40 or more
    std::int32_t width = 0;         // biWidth, above 0 once accepted
    std::int32_t height = 0;        // biHeight: positive for bottom-up rows
    std::uint16_t bitCount = 0;     // biBitCount
    std::uint32_t compression = 0;  // biCompression
    std::uint32_t colorsUsed = 0;   // biClrUsed: 0 means the default for the depth
};

enum BmpCompression : std::uint32_t { kBmpUncompressed = 0, kBmpRle8 = 1, kBmpRle4 = 2 };

// Room for the largest table any depth uses; entries are blue, green, red, reserved.
// Entries the file does not supply stay black.
struct BmpColorTable {
    static constexpr std::uint32_t kMaxEntries = 256;
    std::uint8_t entries[kMaxEntries * 4] = {};
};

// Reads and checks both headers from the start of `file`. Returns 0 or the error code:
// 3 when the file ends inside them, 6 for a bad signature, an info header shorter than
// 40 bytes (the OS/2 formats, whose fields lie elsewhere) or a width of 0 or less.
std::int32_t ReadBmpHeaders(ByteReader& file, BmpHeaders* headers);

// Reads `count` entries (at most 256) from right behind the info header. Returns 0,
// 6 when that position cannot be reached, or 3 when the file ends inside the table.
std::int32_t ReadBmpColorTable(ByteReader& file, const BmpHeaders& headers, std::uint32_t count,
                               BmpColorTable* table);

// Moves `file` to the pixel data; false when the position cannot be reached.
bool SeekBmpPixels(ByteReader& file, const BmpHeaders& headers);
