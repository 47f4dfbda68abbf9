// The PCX reader on small files built byte by byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "imglib/imglib.h"
#include "tests/imglib/bmp_reference_png.h"
#include "tests/imglib/scratch_read_test.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using bmppcx::RgbPicture;

// Header fields of a test file. The defaults describe a valid version 5, run-length, one-plane
// 8-bit picture of 1 x 1, so each case sets only the fields it is about.
struct PcxSpec {
    std::uint8_t manufacturer = 10;
    std::uint8_t version = 5;
    std::uint8_t encoding = 1;
    std::uint8_t bits = 8;
    std::uint8_t planes = 1;
    std::uint16_t width = 1;
    std::uint16_t height = 1;
    std::uint16_t bytesPerLine = 0;  // 0: just enough for the width
    Bytes colorMap = {};             // up to 48 bytes
    Bytes data = {};                 // packets behind the header
};

// Builds the 128-byte header with 16-bit little-endian words, then appends the packet bytes
// unchanged, so a test controls every byte the reader sees.
Bytes MakePcx(const PcxSpec& spec) {
    Bytes b(128, 0);
    b[0] = spec.manufacturer;
    b[1] = spec.version;
    b[2] = spec.encoding;
    b[3] = spec.bits;
    // Writes the low 16 bits of v, low byte first; any higher bits are dropped.
    auto put16 = [&b](std::size_t at, unsigned v) {
        b[at] = v & 0xFF;
        b[at + 1] = (v >> 8) & 0xFF;
    };
    put16(4, 3);  // xmin and ymin off zero, so the size must come from both ends
    put16(6, 7);
    // The right and bottom edges are inclusive: width 3 gives xmax 5, and 5 - 3 + 1 gives back 3.
    put16(8, 3u + spec.width - 1);
    put16(10, 7u + spec.height - 1);
    // Copies at most 48 bytes, the sixteen RGB entries of the header map, from offset 16 on. A
    // shorter map leaves the rest zero.
    for (std::size_t i = 0; i < spec.colorMap.size() && i < 48; ++i) b[16 + i] = spec.colorMap[i];
    b[65] = spec.planes;
    // With no bytesPerLine given, one plane's row of bits is rounded up to whole bytes. Width 10
    // at 1 bit gives (10 + 7) / 8 = 2, and width 5 at 4 bits gives 27 / 8 = 3.
    put16(66, spec.bytesPerLine ? spec.bytesPerLine : (spec.width * spec.bits + 7) / 8);
    for (std::uint8_t v : spec.data) b.push_back(v);
    return b;
}

// The 256-colour block at the end of a file: marker, then entry i = (255 - i, i, 7).
Bytes TrailingPalette(std::uint8_t marker) {
    Bytes p{marker};
    // 768 bytes follow the marker, 769 in all, so the marker sits 769 bytes before the end of the
    // file.
    for (int i = 0; i < 256; ++i) p.insert(p.end(), {static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i), 7});
    return p;
}

// Expected RGB for grey pixels, with each level repeated over three channels: Grey({1, 2}) is {1,
// 1, 1, 2, 2, 2}.
Bytes Grey(std::initializer_list<int> levels) {
    Bytes rgb;
    for (int v : levels) rgb.insert(rgb.end(), 3, static_cast<std::uint8_t>(v));
    return rgb;
}

// Read(spec) builds the bytes with MakePcx. Both overloads hand them to ReadBytes with ImgReadPcx
// under the name picture.pcx.
class PcxReader : public bmppcx::ScratchReadTest {
protected:
    RgbPicture Read(const Bytes& bytes) { return ReadBytes(&ImgReadPcx, "picture.pcx", bytes); }
    RgbPicture Read(const PcxSpec& spec) { return Read(MakePcx(spec)); }
};

}  // namespace

// A null path and a scratch path that was never written both return null, each with its own code.
TEST_F(PcxReader, RefusesMissingArgumentsAndFiles) {
    std::uint32_t w = 0, h = 0;
    EXPECT_EQ(ImgReadPcx(nullptr, &w, &h), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgBadArgument);
    EXPECT_EQ(ImgReadPcx((scratch_.path() / "absent.pcx").c_str(), &w, &h), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgCannotOpen);
}

TEST_F(PcxReader, RefusesBadHeadersAndLayouts) {
    struct Case {
        const char* why;
        PcxSpec spec;
        std::int32_t code;
    };
    // Width 0 and 65535 x 65535 fail with kImgNoMemory, not kImgBadPcx. In the scanline case each
    // line is two bytes: C3 5 fills the first line, its third byte is cut off, and the second line
    // gets no data.
    const Case cases[] = {
        {"manufacturer not 10", {.manufacturer = 11, .data = {0}}, kImgBadPcx},
        {"version 4", {.version = 4, .data = {0}}, kImgBadPcx},
        {"version 1", {.version = 1, .data = {0}}, kImgBadPcx},
        {"no planes", {.planes = 0, .data = {0}}, kImgBadPcx},
        {"RGBA: 8 bits x 4 planes", {.planes = 4, .data = Bytes(4, 0)}, kImgBadPcx},
        {"4 bits x 2 planes", {.bits = 4, .planes = 2, .data = {0, 0}}, kImgBadPcx},
        {"3 bits", {.bits = 3, .data = {0}}, kImgBadPcx},
        {"1 bit x 9 planes", {.bits = 1, .planes = 9, .data = Bytes(9, 0)}, kImgBadPcx},
        {"16 bits", {.bits = 16, .data = {0, 0}}, kImgBadPcx},
        {"width 0", {.width = 0, .bytesPerLine = 1, .data = {0}}, kImgNoMemory},
        {"65535 x 65535 does not fit a block", {.width = 65535, .height = 65535, .data = {0}}, kImgNoMemory},
        {"ends inside the last scanline", {.width = 2, .height = 2, .data = {0xC3, 5}}, kImgBadPcx},
        {"ends inside a run packet", {.width = 2, .data = {0xC2}}, kImgBadPcx},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RgbPicture p = Read(c.spec);
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.code, c.code);
    }
    // A valid header cut to 100 of its 128 bytes.
    Bytes header = MakePcx({.data = {}});
    EXPECT_EQ(Read(Bytes(header.begin(), header.begin() + 100)).code, kImgBadPcx) << "shorter than the header";
}

TEST_F(PcxReader, ReportsTheSizeFromBothCorners) {
    std::uint32_t w = 0, h = 0;
    // The window starts at (3, 7), so the reported 3 x 2 can only come from both corners. Each C3
    // 9 packet fills one three-pixel line.
    auto path = scratch_.Write("size.pcx", MakePcx({.version = 3, .width = 3, .height = 2, .data = {0xC3, 9, 0xC3, 9}}));
    MemOwner block(ImgReadPcx(path.c_str(), &w, &h));
    EXPECT_NE(block.get(), nullptr);
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);
}

TEST_F(PcxReader, RunPackets) {
    // Grey ramp (version 3): a pixel's level is its index.
    struct Case {
        const char* why;
        Bytes data;
        Bytes rgb;  // width 3, height 2
    };
    // In the C0 case, C0 55 gives no pixel. 7F then becomes pixel 0, C2 10 fills pixels 1 and 2,
    // and C3 20 fills the second line.
    const Case cases[] = {
        {"C3 7F writes 7F three times", {0xC3, 0x7F, 0x01, 0x02, 0x03}, Grey({0x7F, 0x7F, 0x7F, 1, 2, 3})},
        {"C0 writes nothing and takes its value byte", {0xC0, 0x55, 0x7F, 0xC2, 0x10, 0xC3, 0x20},
         Grey({0x7F, 0x10, 0x10, 0x20, 0x20, 0x20})},
        {"a run is cut at the end of the scanline", {0xC5, 0x30, 0xC1, 0x40, 0xC2, 0x50}, Grey({0x30, 0x30, 0x30, 0x40, 0x50, 0x50})},
        {"the encoding byte is not examined", {0xC3, 0x22, 0xC3, 0x22}, Grey({0x22, 0x22, 0x22, 0x22, 0x22, 0x22})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Every case has encoding byte 0, so passing shows that bytes of 0xC0 and up are read as
        // run headers whatever that field holds.
        RgbPicture p = Read({.version = 3, .encoding = 0, .width = 3, .height = 2, .data = c.data});
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.rgb, c.rgb);
    }
}

TEST_F(PcxReader, TrailingPaletteNeedsVersion5AndTheMarker) {
    Bytes withMarker = MakePcx({.width = 2, .data = {0x01, 0x02}});
    Bytes palette = TrailingPalette(12);
    withMarker.insert(withMarker.end(), palette.begin(), palette.end());
    RgbPicture coloured = Read(withMarker);
    ASSERT_TRUE(coloured.ok);
    // Pixel values 1 and 2 pick the trailing entries (254, 1, 7) and (253, 2, 7).
    EXPECT_EQ(coloured.rgb, (Bytes{254, 1, 7, 253, 2, 7}));

    Bytes otherMarker = withMarker;
    // Overwrites the marker byte. With any other value the block is ignored and the pixels fall
    // back to the grey ramp.
    otherMarker[otherMarker.size() - 769] = 13;
    EXPECT_EQ(Read(otherMarker).rgb, Grey({1, 2}));

    Bytes version3 = withMarker;
    // Byte 1 is the version. At version 3 the block is ignored even with the right marker.
    version3[1] = 3;
    EXPECT_EQ(Read(version3).rgb, Grey({1, 2}));
}

TEST_F(PcxReader, MonochromeTakesItsColoursFromTheHeader) {
    // Width 10: two bytes per row, all ten pixels converted.
    Bytes blackWhite = {0, 0, 0, 255, 255, 255};
    // 0xA5 is 10100101, read high bit first for pixels 1 to 8. C1 C0 is one literal 0xC0, whose
    // top two bits give pixels 9 and 10. A 1 picks header entry 1 (white).
    RgbPicture p = Read({.bits = 1, .width = 10, .colorMap = blackWhite, .data = {0xA5, 0xC1, 0xC0}});
    ASSERT_TRUE(p.ok);
    Bytes expected;
    for (int bit : {1, 0, 1, 0, 0, 1, 0, 1, 1, 1}) expected.insert(expected.end(), 3, bit ? 255 : 0);
    EXPECT_EQ(p.rgb, expected);

    // The same pixels with no colour map, so both header entries are zero.
    RgbPicture zeros = Read({.bits = 1, .width = 10, .data = {0xA5, 0xC1, 0xC0}});
    ASSERT_TRUE(zeros.ok);
    EXPECT_EQ(zeros.rgb, Bytes(30, 0)) << "a colour map of zeros shows black";
}

TEST_F(PcxReader, SixteenColours) {
    Bytes map;
    // Entry i is (16 i, 1, 2), so the red channel shows the index times 16.
    for (int i = 0; i < 16; ++i) map.insert(map.end(), {static_cast<std::uint8_t>(16 * i), 1, 2});
    // Four 1-bit planes: the first pixel has bits in planes 0 and 2, so index 5.
    RgbPicture planar = Read({.bits = 1, .planes = 4, .width = 2, .colorMap = map,
                              .data = {0x80, 0x40, 0x80, 0x40}});
    ASSERT_TRUE(planar.ok);
    // Each plane's line is one byte. Pixel 1 has bit 6 set in planes 1 and 3, which gives index 2
    // + 8 = 10 and red 160.
    EXPECT_EQ(planar.rgb, (Bytes{80, 1, 2, 160, 1, 2}));
    // One 4-bit plane of width 5: all five pixels converted.
    RgbPicture packed = Read({.bits = 4, .width = 5, .colorMap = map, .data = {0x12, 0x34, 0xC1, 0xF0}});
    ASSERT_TRUE(packed.ok);
    // Three bytes per line, high nibble first. 0x12 0x34 0xF0 gives indexes 1, 2, 3, 4, 15, and
    // the last nibble is padding. 0xF0 needs its C1 header because it is 0xC0 or more.
    EXPECT_EQ(packed.rgb, (Bytes{16, 1, 2, 32, 1, 2, 48, 1, 2, 64, 1, 2, 240, 1, 2}));
}

TEST_F(PcxReader, TwoBitPicturesDecodeBlack) {
    Bytes map = {255, 255, 255, 200, 100, 50, 10, 20, 30, 40, 50, 60};
    // Each line is the single byte 0x1B, which is indexes 0, 1, 2, 3. Every pixel still comes out
    // black, even index 0, whose map entry is white.
    RgbPicture p = Read({.bits = 2, .width = 4, .height = 2, .colorMap = map, .data = {0x1B, 0x1B}});
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.code, kImgOk);
    EXPECT_EQ(p.rgb, Bytes(24, 0));
}

TEST_F(PcxReader, TrueColourPlanes) {
    // The planes are stored as a red line, a green line and a blue line. {1, 2}, {3, 4}, {5, 6}
    // therefore give pixels (1, 3, 5) and (2, 4, 6).
    RgbPicture p = Read({.version = 5, .bits = 8, .planes = 3, .width = 2, .data = {1, 2, 3, 4, 5, 6}});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.rgb, (Bytes{1, 3, 5, 2, 4, 6}));
}

TEST_F(PcxReader, ShortBytesPerLineLeavesTheRestBlack) {
    // Width 4 with two bytes per line: only pixels 0 and 1 get data.
    RgbPicture indexed = Read({.version = 3, .width = 4, .bytesPerLine = 2, .data = {9, 8}});
    ASSERT_TRUE(indexed.ok);
    EXPECT_EQ(indexed.rgb, Grey({9, 8, 0, 0}));
    // One byte per plane covers only the first of the two pixels.
    RgbPicture rgb = Read({.bits = 8, .planes = 3, .width = 2, .bytesPerLine = 1, .data = {1, 2, 3}});
    ASSERT_TRUE(rgb.ok);
    EXPECT_EQ(rgb.rgb, (Bytes{1, 2, 3, 0, 0, 0}));
    RgbPicture planar = Read({.bits = 1, .planes = 4, .width = 12, .bytesPerLine = 1,
                              .colorMap = Bytes(48, 100), .data = {0xC4, 0xFF}});
    ASSERT_TRUE(planar.ok);
    // C4 FF puts 0xFF in each of the four one-byte planes. Pixels 0 to 7 get index 15, colour 100,
    // which is 24 bytes; pixels 8 to 11 stay black.
    Bytes expected(36, 0);
    std::fill(expected.begin(), expected.begin() + 24, 100);
    EXPECT_EQ(planar.rgb, expected);
}

TEST_F(PcxReader, LongFileDecodesAcrossReadBlocks) {
    // Runs and single bytes of every value, packets straddling every read boundary of the file.
    const std::uint16_t width = 500, height = 400;
    Bytes expected, data;
    std::uint32_t seed = 12345;
    // A fixed seed, so every run builds the same file.
    auto random = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            auto value = static_cast<std::uint8_t>(random());
            // About one draw in 16 starts a run of 1 to 63 pixels; otherwise the packet is a
            // single pixel.
            int count = random() % 16 == 0 ? 1 + static_cast<int>(random() % 63) : 1;
            count = std::min(count, width - x);
            // A header is needed for runs and for single values of 0xC0 and up. 0xC0 | count stays
            // a valid header because count is at most 63.
            if (count > 1 || value >= 0xC0) data.push_back(static_cast<std::uint8_t>(0xC0 | count));
            data.push_back(value);
            expected.insert(expected.end(), 3 * count, value);
            x += count;
        }
    }
    // Checks that the packets are longer than 64 KiB before decoding them.
    ASSERT_GT(data.size(), 64u * 1024);
    RgbPicture p = Read({.version = 3, .width = width, .height = height, .data = data});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.rgb, expected);
}
