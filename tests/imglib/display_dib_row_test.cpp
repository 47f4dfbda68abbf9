// DibRowToRgb: one row of DIB pixels of every depth to red, green, blue bytes.
#include <gtest/gtest.h>

#include <vector>

#include "imglib/dib_row.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// 256 entries, blue, green, red, reserved: entry i is (red 16i, green 100 + i, blue 255 - i), bytes wrapping.
Bytes Table() {
    Bytes table;
    for (int i = 0; i < 256; ++i)
        table.insert(table.end(), {static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(100 + i),
                                   static_cast<std::uint8_t>(16 * i), 0});
    return table;
}

Bytes Entry(int i) {
    return {static_cast<std::uint8_t>(16 * i), static_cast<std::uint8_t>(100 + i), static_cast<std::uint8_t>(255 - i)};
}

Bytes Entries(std::initializer_list<int> indices) {
    Bytes out;
    for (int i : indices) {
        Bytes e = Entry(i);
        out.insert(out.end(), e.begin(), e.end());
    }
    return out;
}

Bytes Convert(const Bytes& row, std::uint32_t pixels, std::uint32_t bits) {
    const Bytes table = Table();
    Bytes out(pixels * 3, 0xEE);
    DibRowToRgb(row.data(), out.data(), pixels, bits, table.data());
    return out;
}

}  // namespace

TEST(DibRowToRgb, IndexedDepthsLookUpTheTable) {
    // 1 bit: most significant first, running into the second byte.
    EXPECT_EQ(Convert({0b10110000, 0b10000000}, 9, 1), Entries({1, 0, 1, 1, 0, 0, 0, 0, 1}));
    // 4 bits: high nibble first; an odd count ends on a high nibble.
    EXPECT_EQ(Convert({0x3A, 0xF0}, 3, 4), Entries({3, 10, 15}));
    EXPECT_EQ(Convert({0, 200, 7}, 3, 8), Entries({0, 200, 7}));
}

TEST(DibRowToRgb, SixteenBitsWidenEachFiveBitChannel) {
    // 0x0000 -> 7, 0x7FFF -> 255, bit 15 ignored, red in bits 10-14, green 5-9, blue 0-4.
    EXPECT_EQ(Convert({0x00, 0x00, 0xFF, 0x7F, 0xFF, 0xFF, 0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00}, 6, 16),
              (Bytes{7, 7, 7, 255, 255, 255, 255, 255, 255, 255, 7, 7, 7, 255, 7, 7, 7, 255}));
    EXPECT_EQ(Convert({0x21, 0x04}, 1, 16), (Bytes{1 * 8 + 7, 1 * 8 + 7, 1 * 8 + 7}));
}

TEST(DibRowToRgb, TrueColourDepthsSwapBlueAndRed) {
    EXPECT_EQ(Convert({1, 2, 3, 4, 5, 6}, 2, 24), (Bytes{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(Convert({1, 2, 3, 99, 4, 5, 6, 99}, 2, 32), (Bytes{3, 2, 1, 6, 5, 4}));
}

TEST(DibRowToRgb, UnknownDepthsWriteNothing) {
    for (std::uint32_t bits : {0u, 2u, 15u, 48u}) EXPECT_EQ(Convert({1, 2, 3, 4}, 1, bits), Bytes(3, 0xEE)) << bits;
}
