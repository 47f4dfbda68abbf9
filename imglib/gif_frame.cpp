#include "imglib/gif_frame.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "imglib/gif_lzw_decoder.h"
#include "imglib/gif_reader.h"
#include "imglib/rgb_buffer.h"

namespace {

constexpr std::uint8_t kHasLocalTable = 0x80;
constexpr std::uint8_t kInterlaced = 0x40;
constexpr std::uint8_t kTableSizeBits = 0x07;

// Interlaced frames store rows in four passes: every 8th row from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1.
constexpr std::uint32_t kPassStart[4] = {0, 4, 2, 1};
constexpr std::uint32_t kPassStep[4] = {8, 8, 4, 2};

// Four bytes per store, three per step: each store's spare byte is overwritten by the next
// pixel, and the last pixel is stored with three bytes so nothing lands past the run.
void ConvertRun(const std::uint8_t* indices, std::uint8_t* out, std::size_t count, const std::uint32_t* packed) {
    static_assert(std::endian::native == std::endian::little, "packed colours are stored little-endian");
    if (count == 0) return;
    for (std::size_t i = 0; i + 1 < count; ++i, out += 3) std::memcpy(out, &packed[indices[i]], 4);
    std::memcpy(out, &packed[indices[count - 1]], 3);
}

// Pixels the data never reached have index 0. The buffer starts zero-filled, so nothing is
// written when entry 0 is black: a tiny file announcing a huge frame costs no pixel work.
void FillRun(std::uint8_t* out, std::size_t count, std::uint32_t color) {
    if (count == 0 || color == 0) return;
    std::memcpy(out, &color, 3);
    std::size_t total = count * 3, copied = 3;
    while (copied < total) {
        std::size_t chunk = std::min(copied, total - copied);
        std::memcpy(out + copied, out, chunk);
        copied += chunk;
    }
}

std::int32_t ColorRefOf(const GifPaletteEntry& entry) {
    return static_cast<std::int32_t>(entry.blue) << 16 | static_cast<std::int32_t>(entry.green) << 8 |
           static_cast<std::int32_t>(entry.red);
}

MemHandle ToRgbBuffer(ImgContext& context, const std::uint8_t* indices, std::uint32_t width,
                      std::uint32_t height, const GifPaletteEntry* palette, bool interlaced, std::size_t decoded) {
    MemOwner rgb(AllocImageBlock(context, width, height, 3));
    if (!rgb.get()) return nullptr;
    {
        MemLockGuard lock(rgb.get());
        if (!lock.bytes()) return context.Fail(kImgNoMemory);
        IndexToRgb(indices, lock.bytes(), width, height, palette, interlaced, decoded);
    }
    return rgb.release();
}

}  // namespace

MemHandle ReadGifFrame(ImgContext& context, GifReader& reader, std::int32_t* width,
                       std::int32_t* height, std::int32_t* transparentColor) {
    std::uint8_t descriptor[9];
    if (!reader.source.ReadExact(descriptor, sizeof descriptor)) return context.Fail(kImgReadError);
    // Left and top place the frame on the logical screen; the frame is returned on its own.
    std::uint32_t frameWidth = descriptor[4] | descriptor[5] << 8;
    std::uint32_t frameHeight = descriptor[6] | descriptor[7] << 8;
    std::uint8_t packed = descriptor[8];

    // No buffer can be made for an empty frame, and the RGB buffer's size is checked before
    // anything is allocated.
    if (frameWidth == 0 || frameHeight == 0 || !ImageBytesFit(frameWidth, frameHeight, 3, nullptr))
        return context.Fail(kImgNoMemory);
    MemOwner indexBlock(AllocImageBlock(context, frameWidth, frameHeight, 1));
    if (!indexBlock.get()) return nullptr;
    MemLockGuard indexLock(indexBlock.get());
    if (!indexLock.bytes()) return context.Fail(kImgNoMemory);

    bool hasLocalTable = (packed & kHasLocalTable) != 0;
    GifColorTable localTable;
    if (hasLocalTable && !reader.ReadColorTable(1 << ((packed & kTableSizeBits) + 1), localTable))
        return context.Fail(kImgBadGif);

    bool interlaced = (packed & kInterlaced) != 0;
    std::size_t decoded = 0;
    ImgError result = DecodeFrame(reader, indexLock.bytes(), frameWidth, frameHeight, interlaced, &decoded);
    if (result != kImgOk) return context.Fail(result);
    reader.source.Close();
    *width = static_cast<std::int32_t>(frameWidth);
    *height = static_cast<std::int32_t>(frameHeight);

    GifPaletteEntry palette[256];
    BuildOutputPalette(hasLocalTable ? localTable : reader.globalTable, palette);
    MemHandle rgb = ToRgbBuffer(context, indexLock.bytes(), frameWidth, frameHeight, palette, interlaced, decoded);
    if (rgb && transparentColor)
        *transparentColor = reader.transparent ? ColorRefOf(palette[reader.transparentIndex]) : -1;
    return rgb;
}

ImgError DecodeFrame(GifReader& reader, std::uint8_t* indices, std::uint32_t width,
                     std::uint32_t height, bool interlaced, std::size_t* decoded) {
    *decoded = 0;
    std::uint8_t initialCodeSize = 0;
    if (!reader.source.ReadByte(initialCodeSize)) return kImgReadError;
    // Larger sizes would need codes wider than the 12-bit tables hold.
    if (initialCodeSize > GifLzwDecoder::kMaxInitialCodeSize) return kImgBadGif;

    GifLzwDecoder decoder(reader);
    decoder.Init(initialCodeSize);
    // Indices not reached because the data ended early keep 0; that is not an error.
    if (!interlaced) {
        *decoded = decoder.FillIndices(indices, static_cast<std::size_t>(width) * height);
        return kImgOk;
    }
    for (int pass = 0; pass < 4; ++pass) {
        for (std::uint32_t y = kPassStart[pass]; y < height; y += kPassStep[pass]) {
            std::size_t filled = decoder.FillIndices(indices + static_cast<std::size_t>(y) * width, width);
            *decoded += filled;
            if (filled < width) return kImgOk;
        }
    }
    return kImgOk;
}

void BuildOutputPalette(const GifColorTable& table, GifPaletteEntry* palette) {
    for (int i = 0; i < 256; ++i) palette[i] = {table.blue[i], table.green[i], table.red[i], 0};
}

void IndexToRgb(const std::uint8_t* indices, std::uint8_t* rgb, std::uint32_t width, std::uint32_t height,
                const GifPaletteEntry* palette, bool interlaced, std::size_t decoded) {
    std::uint32_t packed[256];
    for (int i = 0; i < 256; ++i)
        packed[i] = palette[i].red | palette[i].green << 8 | static_cast<std::uint32_t>(palette[i].blue) << 16;

    if (!interlaced) {
        std::size_t count = static_cast<std::size_t>(width) * height;
        ConvertRun(indices, rgb, decoded, packed);
        FillRun(rgb + decoded * 3, count - decoded, packed[0]);
        return;
    }
    std::size_t ordinal = 0;  // pixels stored before this row
    for (int pass = 0; pass < 4; ++pass) {
        for (std::uint32_t y = kPassStart[pass]; y < height; y += kPassStep[pass], ordinal += width) {
            std::size_t offset = static_cast<std::size_t>(y) * width;
            std::size_t done = decoded > ordinal ? std::min<std::size_t>(width, decoded - ordinal) : 0;
            ConvertRun(indices + offset, rgb + offset * 3, done, packed);
            FillRun(rgb + (offset + done) * 3, width - done, packed[0]);
        }
    }
}
