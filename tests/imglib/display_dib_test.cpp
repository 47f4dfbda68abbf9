// The internal DIB conversions: RGB to a packed 24-bit DIB and any uncompressed DIB back to
// RGB, with every row and table kept inside its block.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imglib/dib.h"
#include "imglib/imglib.h"
#include "imglib/rgb_buffer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// MemSize gives the length, and the guard unlocks the block when it leaves scope.
Bytes Contents(MemHandle block) {
    MemLockGuard lock(block);
    return Bytes(lock.bytes(), lock.bytes() + MemSize(block));
}

// The guard unlocks on return, so the block is handed back unlocked with the bytes copied in.
MemHandle BlockOf(const Bytes& bytes) {
    MemHandle block = MemAlloc(bytes.size());
    MemLockGuard lock(block);
    std::memcpy(lock.bytes(), bytes.data(), bytes.size());
    return block;
}

// A packed DIB of the given header fields, table and rows.
Bytes PackedDib(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t clrUsed, const Bytes& table,
                const Bytes& rows) {
    BitmapInfoHeader header;
    header.width = width;
    header.height = height;
    header.bitCount = bits;
    header.clrUsed = clrUsed;
    // The 40-byte header comes first, then the table, then the rows. There is no file header, so
    // the result is a packed DIB.
    Bytes dib(40);
    WriteInfoHeader(dib.data(), header);
    dib.insert(dib.end(), table.begin(), table.end());
    dib.insert(dib.end(), rows.begin(), rows.end());
    return dib;
}

Bytes ToRgb(const Bytes& dib, std::int32_t* code, std::int32_t* width = nullptr, std::int32_t* height = nullptr) {
    // DibToRgb records its code in context.error, which starts at 0.
    ImgContext context{0, CurrentThreadState()};
    std::int32_t w = -1, h = -1;
    MemHandle block = BlockOf(dib);
    MemHandle rgb = DibToRgb(context, block, &w, &h);
    // The source block is freed straight away, so the result must not depend on it.
    MemFree(block);
    *code = context.error;
    if (width) *width = w;
    if (height) *height = h;
    if (!rgb) return {};
    EXPECT_EQ(MemLockCount(rgb), 0u);
    Bytes out = Contents(rgb);
    MemFree(rgb);
    return out;
}

}  // namespace

TEST(RgbToDib, StoresBottomUpBlueFirstWithZeroPadding) {
    ImgContext context{0, CurrentThreadState()};
    const Bytes rgb{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};  // 3 x 2
    // With 3 × 2 pixels, each row is 9 bytes padded to 12, giving sizeImage 24 and 64 bytes in
    // all.
    MemHandle dib = RgbToDib(context, rgb.data(), 3, 2);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(MemLockCount(dib), 0u);
    const Bytes bytes = Contents(dib);
    MemFree(dib);
    ASSERT_EQ(bytes.size(), 40u + 12u * 2);
    const BitmapInfoHeader header = ReadInfoHeader(bytes.data());
    EXPECT_EQ(header.size, 40u);
    EXPECT_EQ(header.width, 3);
    EXPECT_EQ(header.height, 2);
    EXPECT_EQ(header.planes, 1);
    EXPECT_EQ(header.bitCount, 24);
    EXPECT_EQ(header.compression, 0u);
    EXPECT_EQ(header.sizeImage, 24u);
    EXPECT_EQ(header.clrUsed, 0u);
    // Bottom-up storage puts the lower row (10…18) first, each pixel reversed to blue first, then
    // 3 zeros of padding, then the top row.
    EXPECT_EQ(Bytes(bytes.begin() + 40, bytes.end()),
              (Bytes{12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0, 3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0}));
}

TEST(RgbToDib, RefusesMissingPixelsAndEmptyOrHugeSizes) {
    const std::size_t blocks = MemLiveBlocks();
    const Bytes rgb(12);
    struct Case {
        const std::uint8_t* pixels;
        std::int32_t width, height, code;
    };
    // 65536 × 65536 is 2³² pixels, so the last case fails on allocation rather than on the
    // argument check.
    const Case cases[] = {{nullptr, 2, 2, kImgBadArgument},
                          {rgb.data(), 0, 2, kImgBadArgument},
                          {rgb.data(), 2, -2, kImgBadArgument},
                          {rgb.data(), 1 << 16, 1 << 16, kImgNoMemory}};
    for (const Case& c : cases) {
        ImgContext context{0, CurrentThreadState()};
        EXPECT_EQ(RgbToDib(context, c.pixels, c.width, c.height), nullptr);
        EXPECT_EQ(context.error, c.code);
    }
    EXPECT_EQ(MemLiveBlocks(), blocks);
}

TEST(DibToRgb, BottomUpAndTopDownRowsComeOutTopFirst) {
    const Bytes table{0, 0, 0, 0, 255, 255, 255, 0};
    // Each row holds two 1-bit pixels padded to 4 bytes. 0x80 sets the first pixel and 0x40 the
    // second.
    const Bytes rows{0x80, 0, 0, 0, 0x40, 0, 0, 0};  // 1 bit, 2 x 2: stored row 0 "10", row 1 "01"
    std::int32_t code = -1, width = 0, height = 0;
    // With a positive height the stored row 1, "01", is on top, giving black then white. Stored
    // row 0 follows as white then black.
    EXPECT_EQ(ToRgb(PackedDib(2, 2, 1, 0, table, rows), &code, &width, &height),
              (Bytes{0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0}));
    EXPECT_EQ(code, kImgOk);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    // With a negative height the stored row 0 is on top, so the two rows swap.
    EXPECT_EQ(ToRgb(PackedDib(2, -2, 1, 0, table, rows), &code), (Bytes{255, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 255}));
}

TEST(DibToRgb, ShortColourTableGivesBlackBeyondIt) {
    // 8 bits with two table entries: index 200 must not read past the table.
    std::int32_t code = -1;
    // Index 1 is entry 1, stored as 255, 0, 0 blue first, so it gives RGB 0, 0, 255. Index 200 is
    // past the two entries that clrUsed allows, so it gives black.
    EXPECT_EQ(ToRgb(PackedDib(2, 1, 8, 2, {0, 0, 255, 0, 255, 0, 0, 0}, {1, 200, 0, 0}), &code),
              (Bytes{0, 0, 255, 0, 0, 0}));
    EXPECT_EQ(code, kImgOk);
}

TEST(DibToRgb, DibsThatDoNotFitTheirBlockAreRefused) {
    const std::size_t blocks = MemLiveBlocks();
    Bytes fits = PackedDib(3, 2, 24, 0, {}, Bytes(24, 7));
    BitmapInfoHeader rle = ReadInfoHeader(fits.data());
    // Setting compression 1 on an otherwise fitting DIB shows that compressed data is refused.
    rle.compression = 1;
    Bytes compressed = fits;
    WriteInfoHeader(compressed.data(), rle);
    const Bytes refused[] = {
        Bytes(fits.begin(), fits.end() - 1),                     // last row short
        PackedDib(2, 2, 8, 100000, {}, Bytes(8)),                // table beyond the block
        PackedDib(0, 2, 24, 0, {}, Bytes(8)),                    // no width
        PackedDib(2, 0, 24, 0, {}, Bytes(8)),                    // no height
        PackedDib(1 << 30, 1 << 30, 24, 0, {}, Bytes(8)),        // rows far beyond the block
        compressed,
        Bytes(39),                                               // no whole header
    };
    // Every one of them must give no pixels and the code kImgCannotReadBits.
    for (const Bytes& dib : refused) {
        std::int32_t code = -1;
        EXPECT_TRUE(ToRgb(dib, &code).empty());
        EXPECT_EQ(code, kImgCannotReadBits);
    }
    EXPECT_EQ(MemLiveBlocks(), blocks);
}

TEST(PaletteFromColorTable, TakesRedGreenBlueFromEachEntry) {
    // Entries are laid out as blue, green, red, reserved; the reserved 99 must not show up as
    // flags.
    const Bytes table{30, 20, 10, 99, 60, 50, 40, 99};
    Palette* palette = PaletteFromColorTable(table.data(), 2);
    ASSERT_NE(palette, nullptr);
    PaletteEntry entries[2];
    ASSERT_EQ(GetPaletteEntries(palette, 0, 2, entries), 2u);
    EXPECT_EQ(entries[0].red, 10);
    EXPECT_EQ(entries[0].blue, 30);
    EXPECT_EQ(entries[1].green, 50);
    EXPECT_EQ(entries[1].flags, 0);
    EXPECT_TRUE(DeleteObject(palette));
    // A count of zero gives no palette.
    EXPECT_EQ(PaletteFromColorTable(table.data(), 0), nullptr);
}
