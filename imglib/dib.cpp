// Conversions between RGB pixels and packed DIBs, and palettes from DIB colour tables.
#include "imglib/dib.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "imglib/dib_row.h"
#include "imglib/imglib.h"
#include "imglib/rgb_buffer.h"

namespace {

// Offsets count bytes from the start of the block; `rows` is the height without its sign.
struct DibLayout {
    BitmapInfoHeader header;
    std::int32_t width;
    std::int32_t rows;
    std::uint64_t tableOffset;  // the colour table follows the header
    std::uint64_t tableEntries;
    std::uint64_t bitsOffset;
    std::uint64_t stride;
};

// Accepts an uncompressed DIB whose header, table and rows all lie inside its block.
bool ReadLayout(const std::uint8_t* bytes, std::size_t size, DibLayout* layout) {
    if (size < kInfoHeaderBytes) return false;
    const BitmapInfoHeader header = ReadInfoHeader(bytes);
    // The height's minimum is refused because negating it in 32 bits would overflow; only
    // uncompressed data is accepted.
    if (header.size < kInfoHeaderBytes || header.size > size || header.compression != kBiRgb ||
        header.width <= 0 || header.height == 0 || header.height == std::numeric_limits<std::int32_t>::min() ||
        header.bitCount == 0 || header.bitCount > 32)
        return false;
    layout->header = header;
    layout->width = header.width;
    layout->rows = header.height < 0 ? -header.height : header.height;
    // The table follows the header's declared size, which may exceed 40 bytes.
    layout->tableOffset = header.size;
    // A 4-bit DIB with clrUsed 0 gets 16 entries, so its rows start 64 bytes after the header;
    // deeper DIBs have no table.
    layout->tableEntries = header.bitCount <= 8 ? DibColorCount(header) : 0;
    layout->bitsOffset = header.size + 4 * layout->tableEntries;
    layout->stride = DibRowBytes(static_cast<std::uint64_t>(header.width), header.bitCount);
    // The whole table and every row must end inside the block; 5 rows of 10 pixels at 8 bits take
    // 5 x 12 = 60 bytes after the table.
    return layout->bitsOffset + layout->stride * static_cast<std::uint64_t>(layout->rows) <= size;
}

// A full 256-entry table, so every index a row can hold has a colour (black beyond the DIB's).
std::array<std::uint8_t, 1024> PaddedColorTable(const std::uint8_t* bytes, const DibLayout& layout) {
    // Zero-filled, so indices past the DIB's own entries come out black: an 8-bit DIB with clrUsed
    // 16 shows indices 16 to 255 as black.
    std::array<std::uint8_t, 1024> table{};
    // A table longer than 256 entries is cut to 256, all ReadLayout has placed inside the block.
    const std::size_t entries = static_cast<std::size_t>(std::min<std::uint64_t>(layout.tableEntries, 256));
    std::memcpy(table.data(), bytes + layout.tableOffset, 4 * entries);
    return table;
}

// Red, green, blue to the blue, green, red of a DIB row; the two rows never overlap.
void SwapRedAndBlue(const std::uint8_t* __restrict in, std::uint8_t* __restrict out, std::size_t bytes) {
    // `bytes` is a row's width times 3, so it steps whole pixels.
    for (std::size_t x = 0; x < bytes; x += 3) {
        out[x] = in[x + 2];
        out[x + 1] = in[x + 1];
        out[x + 2] = in[x];
    }
}

}  // namespace

std::uint64_t DibColorCount(const BitmapInfoHeader& header) {
    if (header.clrUsed != 0) return header.clrUsed;
    // A 24-bit header with clrUsed 0 gives 2^24; 32 bits and more give 2^32.
    return header.bitCount >= 32 ? std::uint64_t{1} << 32 : std::uint64_t{1} << header.bitCount;
}

// Three pixels at 24 bits: (72 + 31) / 32 x 4 = 12 bytes, 9 of pixels and 3 of padding.
std::uint64_t DibRowBytes(std::uint64_t width, std::uint32_t bitCount) { return (width * bitCount + 31) / 32 * 4; }

MemHandle RgbToDib(ImgContext& context, const std::uint8_t* pixels, std::int32_t width, std::int32_t height) {
    if (!pixels || width <= 0 || height <= 0) return context.Fail(kImgBadArgument);
    const std::uint64_t stride = DibRowBytes(static_cast<std::uint64_t>(width), 24);
    std::uint32_t imageBytes = 0;
    // The image must also leave room for the 40-byte header within 32 bits.
    if (!ImageBytesFit(stride, static_cast<std::uint64_t>(height), 1, &imageBytes) ||
        imageBytes > std::numeric_limits<std::uint32_t>::max() - kInfoHeaderBytes)
        return context.Fail(kImgNoMemory);
    MemOwner dib(MemAlloc(kInfoHeaderBytes + std::size_t{imageBytes}));
    MemLockGuard lock(dib.get());
    if (!lock.bytes()) return context.Fail(kImgNoMemory);
    BitmapInfoHeader header;
    header.width = width;
    header.height = height;
    header.bitCount = 24;
    header.sizeImage = imageBytes;
    WriteInfoHeader(lock.bytes(), header);
    const std::size_t rgbStride = static_cast<std::size_t>(width) * 3;
    // Stored bottom-up: with a height of 4, stored row 0 takes input row 3.
    for (std::int32_t k = 0; k < height; ++k)
        SwapRedAndBlue(pixels + static_cast<std::size_t>(height - 1 - k) * rgbStride,
                       lock.bytes() + kInfoHeaderBytes + static_cast<std::size_t>(k) * stride, rgbStride);
    return dib.release();
}

MemHandle DibToRgb(ImgContext& context, MemHandle dib, std::int32_t* width, std::int32_t* height) {
    MemLockGuard dibLock(dib);
    if (!dibLock.bytes()) return context.Fail(kImgNoMemory);
    const std::uint8_t* bytes = dibLock.bytes();
    DibLayout layout;
    if (!ReadLayout(bytes, MemSize(dib), &layout)) return context.Fail(kImgCannotReadBits);
    *width = layout.width;
    *height = layout.rows;
    MemOwner rgb(AllocImageBlock(context, static_cast<std::uint64_t>(layout.width),
                                 static_cast<std::uint64_t>(layout.rows)));
    if (!rgb.get()) return nullptr;
    MemLockGuard rgbLock(rgb.get());
    if (!rgbLock.bytes()) return context.Fail(kImgNoMemory);
    const auto table = PaddedColorTable(bytes, layout);
    const std::size_t rgbStride = static_cast<std::size_t>(layout.width) * 3;
    // A positive height stores the bottom row first; the output always starts at the top.
    const bool bottomUp = layout.header.height > 0;
    for (std::int32_t row = 0; row < layout.rows; ++row) {
        // With 3 bottom-up rows, output row 0 comes from stored row 2.
        const std::size_t stored = static_cast<std::size_t>(bottomUp ? layout.rows - 1 - row : row);
        DibRowToRgb(bytes + layout.bitsOffset + stored * layout.stride,
                    rgbLock.bytes() + static_cast<std::size_t>(row) * rgbStride,
                    static_cast<std::uint32_t>(layout.width), layout.header.bitCount, table.data());
    }
    return rgb.release();  // the lock guard unlocks it on the way out
}

Palette* PaletteFromColorTable(const std::uint8_t* colorTable, std::uint32_t entries) {
    // Between 1 and 65535 entries are accepted; anything else gives null.
    if (!colorTable || entries == 0 || entries > 65535) return nullptr;
    // The logical palette is built in a temporary block, as the palette call takes it.
    MemOwner block(MemAlloc(std::size_t{entries} * sizeof(PaletteEntry)));
    MemLockGuard lock(block.get());
    if (!lock.bytes()) return nullptr;
    auto* logical = reinterpret_cast<PaletteEntry*>(lock.bytes());
    for (std::uint32_t i = 0; i < entries; ++i)
        logical[i] = {colorTable[4 * i + 2], colorTable[4 * i + 1], colorTable[4 * i], 0};
    return CreatePalette(kPaletteVersion, std::span<const PaletteEntry>(logical, entries));
}
