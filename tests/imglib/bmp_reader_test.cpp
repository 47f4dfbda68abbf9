// The BMP reader on small files built byte by byte: what the suite does not show directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imglib/imglib.h"
#include "tests/imglib/bmp_reference_png.h"
#include "tests/imglib/scratch_read_test.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using bmppcx::RgbPicture;

// The defaults describe a 1 by 1, 24-bit, uncompressed file with a 40-byte info header.
// tableEntries is set apart from colorsUsed, so a test can declare one table length and supply
// another.
struct BmpSpec {
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t headerSize = 40;
    std::uint32_t tableEntries = 0;  // written behind the header
    Bytes pixels;
};

// BMP fields are little-endian. Put16 writes into bytes that must already exist; it never grows
// the vector.
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// Table entry i is red 10i, green 10i + 1, blue 10i + 2, so every index shows as itself.
Bytes MakeBmp(const BmpSpec& spec) {
    // The 14-byte file header comes first. With a 40-byte info header the table starts at 54, and
    // 2 table entries put the pixels at 62.
    const std::size_t tableAt = 14 + spec.headerSize;
    const std::size_t pixelsAt = tableAt + 4 * spec.tableEntries;
    Bytes b(pixelsAt, 0);
    b[0] = 'B';
    b[1] = 'M';
    // Offset 10 holds where the pixel data starts. The reader can use it to find the pixels behind
    // any header size.
    Put32(b, 10, static_cast<std::uint32_t>(pixelsAt));
    Put32(b, 14, spec.headerSize);
    // Headers shorter than 40 bytes, such as the 12-byte OS/2 one, get only their size. The fields
    // written here would not fit inside them.
    if (spec.headerSize >= 40) {
        Put32(b, 18, static_cast<std::uint32_t>(spec.width));
        Put32(b, 22, static_cast<std::uint32_t>(spec.height));
        Put16(b, 26, 1);
        Put16(b, 28, spec.bits);
        Put32(b, 30, spec.compression);
        // Colours used sits at offset 46, which is 14 + 32 into the info header.
        Put32(b, 46, spec.colorsUsed);
    }
    for (std::uint32_t i = 0; i < spec.tableEntries; ++i) {
        // Entries are stored blue, green, red, reserved. Index 25 is the highest whose values
        // (250, 251, 252) fit a byte without wrapping.
        b[tableAt + 4 * i + 0] = static_cast<std::uint8_t>(10 * i + 2);
        b[tableAt + 4 * i + 1] = static_cast<std::uint8_t>(10 * i + 1);
        b[tableAt + 4 * i + 2] = static_cast<std::uint8_t>(10 * i);
    }
    b.insert(b.end(), spec.pixels.begin(), spec.pixels.end());
    return b;
}

// Each read goes through the fixture's ReadBytes, with ImgReadBmp and a fixed file name. The
// BmpSpec overload builds the bytes first.
class BmpReader : public bmppcx::ScratchReadTest {
protected:
    RgbPicture Read(const Bytes& bytes) { return ReadBytes(&ImgReadBmp, "picture.bmp", bytes); }
    RgbPicture Read(const BmpSpec& spec) { return Read(MakeBmp(spec)); }
};

// The colour indices of a palette picture made with MakeBmp's table, -1 where a pixel is black.
std::vector<int> Indices(const RgbPicture& picture) {
    std::vector<int> indices;
    for (std::size_t i = 0; i < picture.rgb.size(); i += 3) {
        const std::uint8_t* p = &picture.rgb[i];
        // Table entry 0 is (0, 1, 2), not black. So -1 marks a pixel the data never set, such as
        // one skipped by run-length data.
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) indices.push_back(-1);
        else if (p[1] == p[0] + 1 && p[2] == p[0] + 2 && p[0] % 10 == 0) indices.push_back(p[0] / 10);
        else indices.push_back(-100);  // not a table colour
    }
    return indices;
}

}  // namespace

// A null path, or a null size pointer, is a bad argument. A path that does not exist cannot be
// opened. The good file's one 24-bit pixel takes 3 bytes plus 1 of padding.
TEST_F(BmpReader, RefusesMissingArgumentsAndFiles) {
    std::uint32_t w = 0, h = 0;
    EXPECT_EQ(ImgReadBmp(nullptr, &w, &h), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgBadArgument);
    auto path = scratch_.Write("ok.bmp", MakeBmp({.pixels = {1, 2, 3, 0}}));
    EXPECT_EQ(ImgReadBmp(path.c_str(), nullptr, &h), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgBadArgument);
    EXPECT_EQ(ImgReadBmp((scratch_.path() / "absent.bmp").c_str(), &w, &h), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgCannotOpen);
}

// Pixels are stored blue, green, red, so {0, 0, 255} is red. With a positive height, the first row
// in the file is the bottom one. A negative height stores the top row first, yet it must report
// height 2 and give the same top-first picture.
TEST_F(BmpReader, BottomUpAndTopDownGiveTheSamePicture) {
    // Two rows of one pixel each: 3 data bytes and one padding byte per row.
    Bytes red = {0, 0, 255, 0}, blue = {255, 0, 0, 0};
    Bytes bottomUp = blue;
    bottomUp.insert(bottomUp.end(), red.begin(), red.end());
    Bytes topDown = red;
    topDown.insert(topDown.end(), blue.begin(), blue.end());
    RgbPicture a = Read({.width = 1, .height = 2, .pixels = bottomUp});
    RgbPicture b = Read({.width = 1, .height = -2, .pixels = topDown});
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_EQ(a.height, 2u);
    EXPECT_EQ(b.height, 2u);
    EXPECT_EQ(a.rgb, (Bytes{255, 0, 0, 0, 0, 255}));
    EXPECT_EQ(a.rgb, b.rgb);
}

// The first row in the file, 0x00 0x80, is the bottom: eight 0 bits, then a 1. The row at byte 4,
// 0xFF 0x80, is the top: nine 1 bits. If the 0xEE padding were read as pixels, the indices would
// differ.
TEST_F(BmpReader, RowsArePaddedToFourBytes) {
    // 1 bit, width 9: 2 data bytes + 2 padding per row; the second row must start at byte 4.
    RgbPicture mono = Read({.width = 9, .height = 2, .bits = 1, .tableEntries = 2,
                            .pixels = {0x00, 0x80, 0xEE, 0xEE, 0xFF, 0x80, 0xEE, 0xEE}});
    ASSERT_TRUE(mono.ok);
    std::vector<int> top(9, 1), bottom(9, 0);
    bottom[8] = 1;
    top.insert(top.end(), bottom.begin(), bottom.end());
    EXPECT_EQ(Indices(mono), top);
}

// 0x7FFF (little-endian FF 7F) has all three 5-bit channels at 31, which gives 255. The zero pixel
// gives 7. Both fit a channel value v becoming 8v + 7.
TEST_F(BmpReader, SixteenBitPixelsWidenFiveBitChannels) {
    RgbPicture p = Read({.width = 2, .height = 1, .bits = 16, .pixels = {0xFF, 0x7F, 0x00, 0x00}});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.rgb, (Bytes{255, 255, 255, 7, 7, 7}));
}

// The bytes are blue, green, red and an unused fourth, so {1, 2, 3, 99} reads as red 3, green 2,
// blue 1.
TEST_F(BmpReader, ThirtyTwoBitPixelsIgnoreTheFourthByte) {
    RgbPicture p = Read({.width = 1, .height = 1, .bits = 32, .pixels = {1, 2, 3, 99}});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.rgb, (Bytes{3, 2, 1}));
}

TEST_F(BmpReader, ColourTableLengthFollowsColoursUsedUpTo256) {
    // 300 declared, 256 present before the pixels: reading 300 would run off the file.
    RgbPicture capped = Read({.bits = 8, .colorsUsed = 300, .tableEntries = 256, .pixels = {25, 0, 0, 0}});
    ASSERT_TRUE(capped.ok);
    EXPECT_EQ(Indices(capped), std::vector<int>{25});
    // 0 means 256 for 8 bits: a file with only 2 entries ends inside the table.
    Bytes shortTable = MakeBmp({.bits = 8, .tableEntries = 2, .pixels = {}});
    EXPECT_EQ(Read(shortTable).code, kImgReadError);
}

// Header sizes 108 and 124 are read too. The table is looked for at 14 + headerSize in each case.
TEST_F(BmpReader, ColourTableFollowsALargerHeader) {
    for (std::uint32_t headerSize : {40u, 108u, 124u}) {
        SCOPED_TRACE(headerSize);
        // A 4-bit pixel byte of 0x3C holds two pixels: the high nibble, 3, is the left one and the
        // low nibble, 12, is the right one.
        RgbPicture p = Read({.width = 2, .bits = 4, .colorsUsed = 16, .headerSize = headerSize,
                             .tableEntries = 16, .pixels = {0x3C, 0, 0, 0}});
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(Indices(p), (std::vector<int>{3, 12}));
    }
}

// Unsupported formats give kImgBadBmp. Sizes that cannot be given memory, including height 0 and
// top-down run-length data, give kImgNoMemory. Short data gives kImgReadError.
TEST_F(BmpReader, RefusesWhatItCannotDecode) {
    struct Case {
        const char* why;
        BmpSpec spec;
        std::int32_t code;
    };
    // For "row cut short", a 2-pixel 24-bit row is 6 bytes plus 2 of padding, so two rows need 16
    // bytes and only 10 are there.
    const Case cases[] = {
        {"bit fields", {.bits = 16, .compression = 3, .tableEntries = 3, .pixels = {0, 0, 0, 0}}, kImgBadBmp},
        {"RLE8 with 4 bits", {.bits = 4, .compression = 1, .tableEntries = 16, .pixels = {0, 1}}, kImgBadBmp},
        {"RLE4 with 8 bits", {.bits = 8, .compression = 2, .tableEntries = 256, .pixels = {0, 1}}, kImgBadBmp},
        {"width 0", {.width = 0, .pixels = {0, 0, 0, 0}}, kImgBadBmp},
        {"negative width", {.width = -3, .pixels = {0, 0, 0, 0}}, kImgBadBmp},
        {"OS/2 header", {.headerSize = 12, .pixels = Bytes(40, 0)}, kImgBadBmp},
        {"2 bits per pixel", {.bits = 2, .tableEntries = 4, .pixels = {0, 0, 0, 0}}, kImgBadBmp},
        {"height 0", {.height = 0, .pixels = {}}, kImgNoMemory},
        {"does not fit a block", {.width = 0x7FFFFFFF, .height = 0x7FFFFFFF, .pixels = {0, 0, 0, 0}}, kImgNoMemory},
        {"row cut short", {.width = 2, .height = 2, .pixels = Bytes(10, 0)}, kImgReadError},
        {"RLE top-down", {.width = 2, .height = -1, .bits = 8, .compression = 1, .tableEntries = 256,
                          .pixels = {0, 1}}, kImgNoMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RgbPicture p = Read(c.spec);
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.code, c.code);
    }
}

// Files cut at 10 bytes (inside the 14-byte file header) or 40 bytes (inside the info header,
// which ends at 54) are read errors. A signature other than "BM" is refused as not a BMP.
TEST_F(BmpReader, RefusesBrokenHeaders) {
    Bytes good = MakeBmp({.pixels = {1, 2, 3, 0}});
    Bytes notBm = good;
    notBm[0] = 'X';
    EXPECT_EQ(Read(notBm).code, kImgBadBmp);
    EXPECT_EQ(Read(Bytes(good.begin(), good.begin() + 10)).code, kImgReadError);
    EXPECT_EQ(Read(Bytes(good.begin(), good.begin() + 40)).code, kImgReadError);
    EXPECT_EQ(Read(good).code, kImgOk);
}

namespace {

// One run-length stream read into a picture whose table holds every index. The indices are checked
// only when the read succeeds.
struct RleCase {
    const char* why;
    std::uint16_t bits;
    std::int32_t width;
    std::int32_t height;
    Bytes data;
    std::int32_t code;
    std::vector<int> indices;  // top row first; -1 black; checked on success
};

// 00 00 ends a line and 00 01 ends the bitmap. 00 02 dx dy moves right dx and up dy rows. An
// absolute run, 00 n, is padded to an even byte count. An end of line on the top row is accepted
// only if the bitmap ends next. A delta may reach width + 1 but not beyond.
const RleCase kRleCases[] = {
    {"RLE8 run", 8, 4, 1, {0x03, 0x05, 0x00, 0x01}, kImgOk, {5, 5, 5, -1}},
    {"RLE8 absolute run passes over its pad byte", 8, 4, 1, {0x00, 0x03, 0x01, 0x02, 0x03, 0x00, 0x00, 0x01},
     kImgOk, {1, 2, 3, -1}},
    {"RLE4 run alternates nibbles", 4, 5, 1, {0x05, 0x12, 0x00, 0x01}, kImgOk, {1, 2, 1, 2, 1}},
    {"RLE4 absolute run of odd length", 4, 4, 1, {0x00, 0x03, 0x12, 0x30, 0x00, 0x01}, kImgOk, {1, 2, 3, -1}},
    {"RLE4 absolute run of 5 with pad byte", 4, 6, 1, {0x00, 0x05, 0x12, 0x34, 0x50, 0x00, 0x01, 0x60, 0x00, 0x01},
     kImgOk, {1, 2, 3, 4, 5, 6}},
    {"delta moves right and up", 8, 8, 2, {0x00, 0x02, 0x05, 0x01, 0x01, 0x07, 0x00, 0x01}, kImgOk,
     {-1, -1, -1, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"end of line moves to the next row up", 8, 2, 2, {0x01, 0x04, 0x00, 0x00, 0x02, 0x06, 0x00, 0x01}, kImgOk,
     {6, 6, 4, -1}},
    {"end of line on the top row before the end of bitmap", 8, 2, 2,
     {0x02, 0x04, 0x00, 0x00, 0x02, 0x06, 0x00, 0x00, 0x00, 0x01}, kImgOk, {6, 6, 4, 4}},
    {"run above the top row", 8, 2, 1, {0x02, 0x03, 0x00, 0x00, 0x02, 0x03, 0x00, 0x01}, kImgBadBmp, {}},
    {"absolute run above the top row", 8, 4, 1, {0x00, 0x00, 0x00, 0x03, 1, 2, 3, 0, 0x00, 0x01}, kImgBadBmp, {}},
    {"second end of line above the top row", 8, 2, 1, {0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, kImgBadBmp, {}},
    {"delta above the top row", 8, 2, 2, {0x00, 0x02, 0x00, 0x02, 0x00, 0x01}, kImgBadBmp, {}},
    {"delta after the top row's end of line", 8, 2, 1, {0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01},
     kImgBadBmp, {}},
    {"run past the row's end", 8, 2, 1, {0x03, 0x01, 0x00, 0x01}, kImgBadBmp, {}},
    {"absolute run past the row's end", 8, 2, 1, {0x00, 0x03, 1, 2, 3, 0, 0x00, 0x01}, kImgBadBmp, {}},
    {"RLE4 run past the row's end", 4, 3, 1, {0x04, 0x11, 0x00, 0x01}, kImgBadBmp, {}},
    {"delta past width + 1", 8, 2, 1, {0x00, 0x02, 0x04, 0x00, 0x00, 0x01}, kImgBadBmp, {}},
    {"delta to width + 1 is allowed", 8, 2, 1, {0x00, 0x02, 0x03, 0x00, 0x00, 0x01}, kImgOk, {-1, -1}},
    {"no end of bitmap", 8, 2, 1, {0x02, 0x03}, kImgReadError, {}},
    {"ends inside a run", 8, 2, 1, {0x02}, kImgReadError, {}},
    {"ends inside an absolute run", 8, 4, 1, {0x00, 0x03, 0x01}, kImgReadError, {}},
};

}  // namespace

// Compression 1 (RLE8) goes with 8 bits and 2 (RLE4) with 4 bits. The table has 1 << bits entries,
// so the data starts after a full table. ok must be true exactly when the code is kImgOk.
TEST_F(BmpReader, RunLengthData) {
    for (const RleCase& c : kRleCases) {
        SCOPED_TRACE(c.why);
        RgbPicture p = Read({.width = c.width, .height = c.height, .bits = c.bits,
                             .compression = c.bits == 8 ? 1u : 2u, .tableEntries = 1u << c.bits,
                             .pixels = c.data});
        EXPECT_EQ(p.code, c.code);
        EXPECT_EQ(p.ok, c.code == kImgOk);
        if (p.ok) {
            EXPECT_EQ(Indices(p), c.indices);
        }
    }
}
