// The GIF reader's file structure: header, blocks, extensions, colour tables, interlacing,
// and the error code of every way a file can be refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gif_fixture.h"
#include "imglib/imglib.h"
#include "support/scratch_file.h"

using namespace giftest;

namespace {

// Palette indices 0 to 3, one per pixel of a 2x2 frame, so each fixture colour appears exactly
// once.
const std::vector<std::uint8_t> kTwoByTwo = {0, 1, 2, 3};

// A 2x2 picture of the four fixture colours, in a file of the given version.
std::vector<std::uint8_t> FourColorFile(const char* signature = "GIF89a") {
    // Image takes width, height, initial code size and the code stream; code size 2 covers indices
    // 0 to 3. This file is the known-good input the other tests vary.
    return GifBuilder(kFourColors, signature).Image(2, 2, 2, LiteralStream(2, kTwoByTwo)).Trailer().bytes();
}

// The bytes are taken by value, so the caller's copy is untouched; shrinking keeps only the
// prefix, like a file cut at that offset.
std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

}  // namespace

// Both versions must decode the same way; transparent stays -1 because no graphic control
// extension is written.
TEST(GifReader, BothVersionsDecodeAlike) {
    for (const char* signature : {"GIF87a", "GIF89a"}) {
        Decoded image = DecodeBytes(FourColorFile(signature));
        ASSERT_EQ(image.error, kImgOk) << signature;
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(image.transparent, -1);
        EXPECT_EQ(image.pixels, ColorsOf(kTwoByTwo, kFourColors)) << signature;
    }
}

TEST(GifReader, RefusesWithTheCodeOfEachFailure) {
    const std::vector<std::uint8_t> good = FourColorFile();
    // 13 is the 6-byte signature plus the 7-byte logical screen descriptor, and the global table
    // adds four 3-byte entries, so each end minus one drops the last byte of that part.
    const std::size_t screenEnd = 13, tableEnd = 13 + 12;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::int32_t error;
    };
    // An image descriptor is 10 bytes, a separator plus nine, so tableEnd + 9 stops one byte short
    // of it, and tableEnd + 10 + 11 stops one byte short of a 12-byte local table. As the cases
    // show, a cut inside the header, screen descriptor or a colour table gives kImgBadGif, running
    // out while looking for or reading an image gives kImgReadError, and an empty or oversized
    // frame gives kImgNoMemory.
    const std::vector<Case> cases = {
        {"header shorter than 6 bytes", Truncated(good, 5), kImgBadGif},
        {"lower-case signature", FourColorFile("gif89a"), kImgBadGif},
        {"unknown version", FourColorFile("GIF88a"), kImgBadGif},
        {"lower-case version letter", FourColorFile("GIF89A"), kImgBadGif},
        {"screen descriptor short", Truncated(good, screenEnd - 1), kImgBadGif},
        {"global table short", Truncated(good, tableEnd - 1), kImgBadGif},
        {"no image before the end of the file", GifBuilder().GraphicControl(true, 1).Trailer().bytes(), kImgReadError},
        {"end of file right after an extension introducer", GifBuilder().Byte(0x21).bytes(), kImgReadError},
        {"image descriptor short", Truncated(good, tableEnd + 9), kImgReadError},
        {"local table short", Truncated(GifBuilder().ImageHeader(2, 2, kFourColors).bytes(), tableEnd + 10 + 11),
         kImgBadGif},
        {"initial code size missing", GifBuilder().ImageHeader(2, 2).bytes(), kImgReadError},
        {"initial code size 12", GifBuilder().Image(2, 2, 12, PackCodes(11, {2048, 1, 2049})).bytes(), kImgBadGif},
        {"zero width", GifBuilder().Image(0, 2, 2, LiteralStream(2, {})).bytes(), kImgNoMemory},
        {"zero height", GifBuilder().Image(2, 0, 2, LiteralStream(2, {})).bytes(), kImgNoMemory},
        // 65535 x 65535 x 3 bytes does not fit a 32-bit size: refused before any allocation.
        {"RGB buffer beyond 32 bits", GifBuilder().Image(65535, 65535, 2, LiteralStream(2, {1})).bytes(), kImgNoMemory},
    };
    // Every refusal must also leave no pixels, not only set the code.
    for (const Case& c : cases) {
        Decoded image = DecodeBytes(c.bytes);
        EXPECT_EQ(image.error, c.error) << c.what;
        EXPECT_TRUE(image.pixels.empty()) << c.what;
    }
}

TEST(GifReader, RefusesMissingArgumentsAndFiles) {
    std::int32_t width = 0, height = 0, transparent = 0;
    // A null path is refused with kImgBadArgument and no result.
    EXPECT_EQ(ImgReadGif(nullptr, &width, &height, &transparent), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgBadArgument);

    testsupport::ScratchDir dir;
    std::string path = dir.Write("fine.gif", FourColorFile()).string();
    // The width and height outputs are required; only the transparency output may be null.
    EXPECT_EQ(ImgReadGif(path.c_str(), nullptr, &height, &transparent), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgBadArgument);
    EXPECT_EQ(ImgReadGif(path.c_str(), &width, nullptr, &transparent), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgBadArgument);

    // A path inside the scratch directory that is never written.
    std::string missing = (dir.path() / "absent.gif").string();
    EXPECT_EQ(ImgReadGif(missing.c_str(), &width, &height, &transparent), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgCannotOpen);

    // The transparent colour is optional; a success resets the last error.
    MemHandle rgb = ImgReadGif(path.c_str(), &width, &height, nullptr);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgOk);
    // The returned block belongs to the caller and is released with MemFree.
    MemFree(rgb);
}

// Expected values pack the palette entry as 0x00BBGGRR, and -1 means no transparent colour. Each
// case's extensions are written before the single image.
TEST(GifReader, TransparencyComesFromTheLatestGraphicControl) {
    struct Case {
        const char* what;
        std::function<void(GifBuilder&)> extensions;
        std::int32_t transparent;
    };
    const std::vector<Case> cases = {
        {"none", [](GifBuilder&) {}, -1},
        {"transparent entry 3", [](GifBuilder& b) { b.GraphicControl(true, 3); }, 0xC80000},
        {"entry 1 as 0x00BBGGRR", [](GifBuilder& b) { b.GraphicControl(true, 1); }, 0x0000C8},
        {"later one clears it", [](GifBuilder& b) { b.GraphicControl(true, 3).GraphicControl(false, 3); }, -1},
        {"later one replaces it", [](GifBuilder& b) { b.GraphicControl(true, 3).GraphicControl(true, 2); }, 0x00C800},
        {"index beyond the table is black", [](GifBuilder& b) { b.GraphicControl(true, 200); }, 0},
        // Too short to hold the index: changes nothing, and the next block is still found.
        {"short first sub-block", [](GifBuilder& b) { b.GraphicControl(true, 3).Extension(0xF9, {{1, 0}}); }, 0xC80000},
        {"empty graphic control", [](GifBuilder& b) { b.Extension(0xF9, {}); }, -1},
        {"other extensions have no effect",
         [](GifBuilder& b) {
             // A comment extension, an application extension, then a 0x01 extension whose data is
             // full of 0xF9 bytes that must be passed over as data, not read as a graphic control
             // label.
             b.Extension(0xFE, {{'h', 'i'}}).Extension(0xFF, {{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'}, {1, 0, 0}});
             b.Extension(0x01, {std::vector<std::uint8_t>(12, 0xF9), {0x01}});
         },
         -1},
    };
    for (const Case& c : cases) {
        // A fresh builder for each case, so extensions from one case cannot carry into the next.
        GifBuilder builder;
        c.extensions(builder);
        Decoded image = DecodeBytes(builder.Image(2, 2, 2, LiteralStream(2, kTwoByTwo)).Trailer().bytes());
        ASSERT_EQ(image.error, kImgOk) << c.what;
        EXPECT_EQ(image.transparent, c.transparent) << c.what;
        EXPECT_EQ(image.pixels, ColorsOf(kTwoByTwo, kFourColors)) << c.what;
    }
}

TEST(GifReader, StrayBytesBetweenBlocksArePassedOver) {
    GifBuilder builder;
    // A zero byte, a trailer byte 0x3B and an unknown byte 0x99 come before the graphic control,
    // and another 0x3B before the image. The reader must keep looking for an image and still apply
    // the extension, giving entry 1 as transparent.
    builder.Byte(0x00).Byte(0x3B).Byte(0x99).GraphicControl(true, 1).Byte(0x3B);
    Decoded image = DecodeBytes(builder.Image(2, 2, 2, LiteralStream(2, kTwoByTwo)).bytes());
    ASSERT_EQ(image.error, kImgOk);
    EXPECT_EQ(image.transparent, 0x0000C8);
    EXPECT_EQ(image.pixels, ColorsOf(kTwoByTwo, kFourColors));
}

TEST(GifReader, ChoosesTheColourTableInUse) {
    const std::vector<Rgb> local = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}};
    const std::vector<Rgb> two = {{50, 60, 70}, {80, 90, 100}};
    struct Case {
        const char* what;
        std::vector<Rgb> global, local;
        std::vector<Rgb> expected;
    };
    // Entries the table in use does not have are black, and so is every index of a frame
    // without any table.
    const std::vector<Case> cases = {
        {"local over global", kFourColors, local, local},
        {"global when no local", kFourColors, {}, kFourColors},
        {"local without global", {}, local, local},
        {"indices beyond the table in use", two, {}, {two[0], two[1], {0, 0, 0}, {0, 0, 0}}},
        {"beyond a local table, not from the global one", kFourColors, two, {two[0], two[1], {0, 0, 0}, {0, 0, 0}}},
        {"no table at all", {}, {}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        GifBuilder builder(c.global);
        // No trailer is written, yet the decode succeeds once the first frame is read. The local
        // table is the fifth Image argument, and an empty vector writes none.
        Decoded image = DecodeBytes(builder.Image(2, 2, 2, LiteralStream(2, kTwoByTwo), c.local).bytes());
        ASSERT_EQ(image.error, kImgOk) << c.what;
        EXPECT_EQ(image.pixels, c.expected) << c.what;
    }
}

TEST(GifReader, ReturnsOnlyTheFirstFrameAtItsOwnSize) {
    // The screen is 9 x 9 and the first frame 3 x 1 at an offset; a second frame follows.
    GifBuilder builder(kFourColors, "GIF89a", 9, 9);
    builder.Image(3, 1, 2, LiteralStream(2, {3, 2, 1}));
    // The first image descriptor starts right after the 12-byte global table: byte 0 is the
    // separator, and bytes 1-2 and 3-4 hold the little-endian left and top. These writes set left
    // 4 and top 5.
    builder.bytes()[13 + 12 + 1] = 4;  // left
    builder.bytes()[13 + 12 + 3] = 5;  // top
    // A second graphic control and frame follow, and neither may change the result.
    builder.GraphicControl(true, 0).Image(2, 2, 2, LiteralStream(2, kTwoByTwo)).Trailer();
    Decoded image = DecodeBytes(builder.bytes());
    ASSERT_EQ(image.error, kImgOk);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.transparent, -1) << "a graphic control after the first frame is never read";
    EXPECT_EQ(image.pixels, ColorsOf({3, 2, 1}, kFourColors));
}

TEST(GifReader, InterlacedFramesFillEveryRowInPassOrder) {
    // Rows in the order they are stored, for heights 1 to 8 (passes start at 0, 4, 2, 1).
    const std::vector<std::vector<int>> storedRows = {
        {0}, {0, 1}, {0, 2, 1}, {0, 2, 1, 3}, {0, 4, 2, 1, 3}, {0, 4, 2, 1, 3, 5},
        {0, 4, 2, 6, 1, 3, 5}, {0, 4, 2, 6, 1, 3, 5, 7}};
    std::vector<Rgb> palette;
    // Sixteen colours that differ in red, so code size 4 covers the indices 1 to 8 used below.
    for (int i = 0; i < 16; ++i) palette.push_back({static_cast<std::uint8_t>(i * 10), 7, 9});
    for (std::size_t height = 1; height <= storedRows.size(); ++height) {
        // Stored row k holds index k + 1 in both of its pixels, so no row stays at index 0.
        std::vector<std::uint8_t> stream;
        // Two pixels per row, because every frame here is 2 wide.
        for (std::size_t k = 0; k < height; ++k) stream.insert(stream.end(), 2, static_cast<std::uint8_t>(k + 1));
        Decoded image = DecodeBytes(
            GifBuilder(palette).Image(2, static_cast<std::uint16_t>(height), 4, LiteralStream(4, stream), {}, true).bytes());
        ASSERT_EQ(image.error, kImgOk) << "height " << height;
        for (std::size_t k = 0; k < height; ++k) {
            // The k-th stored row lands at this row. For height 5 the stored rows go to 0, 4, 2,
            // 1, 3, so row 4 must hold index 2.
            int row = storedRows[height - 1][k];
            EXPECT_EQ(image.At(0, row), palette[k + 1]) << "height " << height << " row " << row;
            EXPECT_EQ(image.At(1, row), palette[k + 1]) << "height " << height << " row " << row;
        }
    }
}

TEST(GifReader, InterlacedFrameEndingEarlyLeavesEntryZeroInTheRowsNotReached) {
    // Six pixels fill stored rows 0, 4 and 2 of a 2 x 8 frame; every other row has entry 0.
    const std::vector<Rgb> palette = {{0, 7, 9}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    Decoded image = DecodeBytes(
        GifBuilder(palette).Image(2, 8, 2, LiteralStream(2, {1, 1, 2, 2, 3, 3}, false), {}, true).bytes());
    ASSERT_EQ(image.error, kImgOk);
    // Row 0 gets index 1, row 4 index 2 and row 2 index 3, following passes that start at 0, 4 and
    // 2; the rest keep entry 0.
    const std::vector<std::uint8_t> rowIndex = {1, 0, 3, 0, 2, 0, 0, 0};
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(image.At(0, y), palette[rowIndex[y]]) << "row " << y;
        EXPECT_EQ(image.At(1, y), palette[rowIndex[y]]) << "row " << y;
    }
}
