// Making bitmaps from device-independent bitmaps and reading them back.
#include <gtest/gtest.h>

#include <vector>

#include "platform/raster.h"
#include "platform/raster_guards.h"

namespace {

// Blue, green, red, reserved: index 0 black, 1 pure red, 2 pure green, 3 white.
const std::vector<std::uint8_t> kTable{0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 255, 255, 0};

// Builds an initialized bitmap against the screen, with kTable as the default colour table for the
// indexed depths; the caller deletes the result.
DeviceBitmap* Make(const BitmapInfoHeader& header, const std::vector<std::uint8_t>& bits,
                   const std::vector<std::uint8_t>& table = kTable) {
    ScreenDC screen;
    return CreateDIBitmap(screen.get(), header, kCbmInit, bits, table, kDibRgbColors);
}

BitmapInfoHeader Header(std::int32_t width, std::int32_t height, std::uint16_t bits) {
    BitmapInfoHeader header;
    header.width = width;
    header.height = height;
    header.bitCount = bits;
    return header;
}

}  // namespace

TEST(RasterDib, EveryDepthBecomesTrueColourWords) {
    struct Case {
        std::uint16_t bits;
        std::vector<std::uint8_t> row;  // one row of 3 pixels, padded
        std::uint32_t expected[3];
    };
    // 1 bit reads 0b101 as entries 1, 0, 1; 4 bits reads nibbles high first; 16 bits reads
    // little-endian 5-5-5 words where each 31 widens to 255, so 0x7FFF is white and 0x7C00 full
    // red; 24 and 32 bits store blue, green, red, and the fourth byte of 32-bit pixels is ignored
    // for an opaque alpha.
    const Case cases[] = {
        {1, {0b10100000, 0, 0, 0}, {0xFFFF0000, 0xFF000000, 0xFFFF0000}},
        {4, {0x12, 0x30, 0, 0}, {0xFFFF0000, 0xFF00FF00, 0xFFFFFFFF}},
        {8, {3, 0, 1, 0}, {0xFFFFFFFF, 0xFF000000, 0xFFFF0000}},
        {16, {0x00, 0x00, 0xFF, 0x7F, 0x00, 0x7C, 0, 0}, {0xFF070707, 0xFFFFFFFF, 0xFFFF0707}},
        {24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}, {0xFF030201, 0xFF060504, 0xFF090807}},
        {32, {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99}, {0xFF030201, 0xFF060504, 0xFF090807}},
    };
    for (const Case& c : cases) {
        DeviceBitmap* bitmap = Make(Header(3, 1, c.bits), c.row);
        ASSERT_NE(bitmap, nullptr) << c.bits;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(BitmapPixels(bitmap)[k], c.expected[k]) << c.bits << " bits, pixel " << k;
        DeleteObject(bitmap);
    }
}

TEST(RasterDib, RowOrderFollowsTheSignOfTheHeight) {
    const std::vector<std::uint8_t> rows{1, 0, 0, 0, 2, 0, 0, 0};  // 8 bits, 1 pixel, 2 rows
    // A positive height stores rows bottom-up, so pixel word 0, the top row, comes from the second
    // stored row (green); a negative height keeps the stored order (red).
    DeviceBitmap* bottomUp = Make(Header(1, 2, 8), rows);
    DeviceBitmap* topDown = Make(Header(1, -2, 8), rows);
    ASSERT_NE(bottomUp, nullptr);
    ASSERT_NE(topDown, nullptr);
    EXPECT_EQ(BitmapPixels(bottomUp)[0], 0xFF00FF00u) << "first stored row is the bottom";
    EXPECT_EQ(BitmapPixels(topDown)[0], 0xFFFF0000u);
    DeleteObject(bottomUp);
    DeleteObject(topDown);
}

TEST(RasterDib, IndicesBeyondTheTableAreBlack) {
    // The two-entry table leaves index 200 out of range.
    DeviceBitmap* bitmap = Make(Header(2, 1, 8), {1, 200, 0, 0}, {0, 0, 255, 0, 0, 0, 255, 0});
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(BitmapPixels(bitmap)[0], 0xFFFF0000u);
    EXPECT_EQ(BitmapPixels(bitmap)[1], 0xFF000000u);
    DeleteObject(bitmap);
}

TEST(RasterDib, MalformedDescriptionsAreRefused) {
    const RasterObjectCounts before = RasterLiveObjects();
    BitmapInfoHeader rle = Header(2, 2, 8);
    // A non-zero compression value is refused here.
    rle.compression = 1;
    // Refused: zero width or height, depths 3 and 7, compression, a height whose negation
    // overflows int32, and 2^40 pixels.
    const BitmapInfoHeader refused[] = {Header(0, 2, 8), Header(2, 0, 8), Header(2, 2, 3), Header(2, 2, 7), rle,
                                        Header(2, INT32_MIN, 8), Header(1 << 20, 1 << 20, 8)};
    for (const BitmapInfoHeader& header : refused) EXPECT_EQ(Make(header, std::vector<std::uint8_t>(64)), nullptr);
    // Five 24-bit pixels need 15 bytes padded to 16 per row, so three rows need 48; 47 bytes are
    // refused.
    EXPECT_EQ(Make(Header(5, 3, 24), std::vector<std::uint8_t>(16 * 3 - 1)), nullptr) << "rows beyond the bits";
    DeviceTraits failing;
    failing.faults.failBitmapCreation = true;
    DeviceContext* dc = CreateSurfaceDC(1, 1, failing);
    // failBitmapCreation makes the device refuse, a null device is refused as well, and the counts
    // show nothing was left behind.
    EXPECT_EQ(CreateDIBitmap(dc, Header(1, 1, 24), kCbmInit, std::vector<std::uint8_t>(4), {}, kDibRgbColors), nullptr);
    EXPECT_EQ(CreateDIBitmap(nullptr, Header(1, 1, 24), kCbmInit, std::vector<std::uint8_t>(4), {}, kDibRgbColors),
              nullptr);
    DeleteDC(dc);
    EXPECT_EQ(RasterLiveObjects(), before);
}

TEST(RasterDib, ReadBackGivesTheBitsBottomUpAtTheAskedDepth) {
    DeviceBitmap* bitmap = Make(Header(3, -2, 24), {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0,  //
                                                    11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0});
    ASSERT_NE(bitmap, nullptr);
    BitmapDescription description;
    ASSERT_TRUE(GetBitmapObject(bitmap, &description));
    EXPECT_EQ(description.width, 3);
    // The bitmap is held at 32 bits per pixel whatever the DIB's depth.
    EXPECT_EQ(description.bitsPixel * description.planes, 32);
    ScreenDC screen;
    BitmapInfoHeader header = Header(3, 2, 32);
    // A null buffer only counts lines and fills header.sizeImage: 3 pixels x 4 bytes x 2 rows =
    // 24.
    ASSERT_EQ(GetDIBits(screen.get(), bitmap, 0, 2, nullptr, 0, header, kDibRgbColors), 2);
    EXPECT_EQ(header.sizeImage, 24u);
    std::vector<std::uint8_t> bits(header.sizeImage, 0xEE);
    ASSERT_EQ(GetDIBits(screen.get(), bitmap, 0, 2, bits.data(), bits.size(), header, kDibRgbColors), 2);
    // Lines come back bottom-up, so the lower stored row comes first, and each 32-bit pixel gets a
    // zero fourth byte.
    const std::vector<std::uint8_t> expected{11, 12, 13, 0, 14, 15, 16, 0, 17, 18, 19, 0,
                                             1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    EXPECT_EQ(bits, expected);

    header = Header(3, 2, 24);
    std::vector<std::uint8_t> packed(24, 0xEE);
    ASSERT_EQ(GetDIBits(screen.get(), bitmap, 1, 5, packed.data(), packed.size(), header, kDibRgbColors), 1)
        << "only the lines the bitmap has";
    EXPECT_EQ(std::vector<std::uint8_t>(packed.begin(), packed.begin() + 12),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}));

    // Two 12-byte rows need 24 bytes, so nothing is read.
    EXPECT_EQ(GetDIBits(screen.get(), bitmap, 0, 2, packed.data(), 12, header, kDibRgbColors), 0) << "too small";
    header = Header(3, 2, 8);
    EXPECT_EQ(GetDIBits(screen.get(), bitmap, 0, 2, nullptr, 0, header, kDibRgbColors), 0) << "unsupported depth";
    DeleteObject(bitmap);
}

TEST(RasterDib, ReadBackRefusesSelectedBitmapsAndFailingDevices) {
    DeviceBitmap* bitmap = Make(Header(1, 1, 24), {1, 2, 3, 0});
    ScreenDC screen;
    BitmapInfoHeader header = Header(1, 1, 32);
    {
        MemoryDC memory(screen.get());
        BitmapSelection selection(memory.get(), bitmap);
        // While the bitmap is selected into a memory context it cannot be read; once the selection
        // guard leaves scope the read succeeds.
        EXPECT_EQ(GetDIBits(screen.get(), bitmap, 0, 1, nullptr, 0, header, kDibRgbColors), 0);
    }
    EXPECT_EQ(GetDIBits(screen.get(), bitmap, 0, 1, nullptr, 0, header, kDibRgbColors), 1);
    DeviceTraits failing;
    // failBitsRead makes reads through this device fail.
    failing.faults.failBitsRead = true;
    DeviceContext* dc = CreateSurfaceDC(1, 1, failing);
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, 1, nullptr, 0, header, kDibRgbColors), 0);
    DeleteDC(dc);
    DeleteObject(bitmap);
    EXPECT_FALSE(GetBitmapObject(bitmap, nullptr));
    BitmapDescription description;
    EXPECT_FALSE(GetBitmapObject(bitmap, &description)) << "a deleted bitmap is refused";
}
