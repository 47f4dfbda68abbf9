// The TIFF reader packs each strip or tile as libtiff converts it. Whatever the layout,
// orientation or damage, the picture must still be libtiff's whole-picture conversion, byte
// for byte, and a file libtiff gives up on must still be refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tiffio.h>

#include "captured_diagnostics.h"
#include "imglib/imglib.h"
#include "libtiff_reference.h"
#include "pnm_file.h"
#include "reader_result.h"
#include "support/corpus.h"
#include "support/scratch_file.h"

namespace fs = std::filesystem;
using testsupport::LibtiffReference;
using testsupport::RgbPicture;
using Bytes = std::vector<unsigned char>;

namespace {

// How an 8-bit RGB picture is cut up in its file.
struct Layout {
    const char* name;
    std::uint32_t width, height;
    std::uint16_t planar;        // PLANARCONFIG_CONTIG or PLANARCONFIG_SEPARATE
    std::uint32_t rowsPerStrip;  // 0 for tiles
    std::uint32_t tileWidth, tileLength;
};

// Twenty-three rows in strips of 4 make six strips, and the last one holds only 3 rows, so a short
// final strip is covered.
const Layout kStrips{"strips of 4 rows", 37, 23, PLANARCONFIG_CONTIG, 4, 0, 0};
// In separate planes, 23 rows in strips of 5 make five strips per plane (the last holding 3 rows),
// which is 15 strips over the three planes.
const Layout kSeparateStrips{"separate planes, strips of 5 rows", 37, 23, PLANARCONFIG_SEPARATE, 5, 0, 0};
// A width of 37 needs three tile columns covering 48 pixels, and a height of 23 needs two tile
// rows covering 32. The edge tiles therefore carry 11 columns and 9 rows beyond the picture.
const Layout kTiles{"16x16 tiles, the last column and row cut", 37, 23, PLANARCONFIG_CONTIG, 0, 16, 16};
// Tiles 32 rows tall are taller than the 23-row picture, so each plane is one row of three tiles,
// nine tiles in all.
const Layout kSeparateTiles{"separate planes, 16x32 tiles", 37, 23, PLANARCONFIG_SEPARATE, 0, 16, 32};
// A strip of 1000 rows is as tall as the picture, so all 1100 x 1000 = 1,100,000 pixels sit in a
// single strip of 3,300,000 uncompressed bytes.
const Layout kOneLargeStrip{"one strip of over a million pixels", 1100, 1000, PLANARCONFIG_CONTIG, 1000, 0, 0};

// The cast keeps only the low byte. For example, x 1, y 2, c 1 gives 7 + 26 + 85 = 118. For
// separate planes the plane number arrives as `c`, so plane p holds channel p of the same picture
// the contiguous layouts write.
std::uint8_t Sample(std::uint32_t x, std::uint32_t y, std::uint32_t c) {
    return static_cast<std::uint8_t>(x * 7 + y * 13 + c * 85);
}

// Deflate-compressed, so that a damaged strip or tile fails to decode.
fs::path WriteLayout(const fs::path& path, const Layout& layout, std::uint16_t orientation) {
    // Every tag is set before the first scanline or tile is written, because the strip or tile
    // layout must be known before any data goes out.
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, layout.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, layout.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, layout.planar);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
    // Separate planes store three one-sample images; contiguous storage stores one image of three
    // samples per pixel.
    const bool separate = layout.planar == PLANARCONFIG_SEPARATE;
    const std::uint32_t planes = separate ? 3 : 1;
    const std::uint32_t perPixel = separate ? 1 : 3;
    if (layout.rowsPerStrip) {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, layout.rowsPerStrip);
        std::vector<std::uint8_t> row(std::size_t{layout.width} * perPixel);
        for (std::uint32_t plane = 0; plane < planes; ++plane)
            for (std::uint32_t y = 0; y < layout.height; ++y) {
                for (std::uint32_t x = 0; x < layout.width; ++x)
                    for (std::uint32_t c = 0; c < perPixel; ++c) row[x * perPixel + c] = Sample(x, y, plane + c);
                // The outer loop finishes every row of plane 0 before plane 1 starts, which is the
                // plane-by-plane order libtiff expects for scanline writes to separate planes.
                EXPECT_EQ(TIFFWriteScanline(tiff, row.data(), y, static_cast<std::uint16_t>(plane)), 1);
            }
    } else {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, layout.tileWidth);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, layout.tileLength);
        // The buffer always holds a full tile, and edge tiles are filled past the picture too. For
        // example, the tile at left 32 covers x 32 to 47 although the width is 37.
        std::vector<std::uint8_t> tile(std::size_t{layout.tileWidth} * layout.tileLength * perPixel);
        for (std::uint32_t plane = 0; plane < planes; ++plane)
            for (std::uint32_t top = 0; top < layout.height; top += layout.tileLength)
                for (std::uint32_t left = 0; left < layout.width; left += layout.tileWidth) {
                    std::size_t at = 0;
                    for (std::uint32_t y = top; y < top + layout.tileLength; ++y)
                        for (std::uint32_t x = left; x < left + layout.tileWidth; ++x)
                            for (std::uint32_t c = 0; c < perPixel; ++c) tile[at++] = Sample(x, y, plane + c);
                    // TIFFWriteTile returns the number of bytes written, or -1 on failure, so any
                    // positive value counts as success.
                    EXPECT_GT(TIFFWriteTile(tiff, tile.data(), left, top, 0, static_cast<std::uint16_t>(plane)), 0);
                }
    }
    EXPECT_EQ(TIFFWriteDirectory(tiff), 1);
    TIFFClose(tiff);
    // The path is returned so a caller can write and open the file in one expression.
    return path;
}

// Sets element `index` of `tag` (SHORT or LONG values) in a little-endian classic TIFF's
// first directory.
void SetTagElement(Bytes& tiff, std::uint16_t tag, std::uint32_t index, std::uint32_t value) {
    // The lambdas read little-endian values; `u32` joins two `u16` reads, low half first.
    auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(tiff[at] | tiff[at + 1] << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    // The 32-bit value at byte 4 of the header is the offset of the first directory.
    const std::size_t directory = u32(4);
    // A directory begins with a 2-byte entry count, followed by 12-byte entries.
    for (std::size_t entry = directory + 2; entry < directory + 2 + 12 * u16(directory); entry += 12) {
        if (u16(entry) != tag) continue;
        // Any type other than SHORT is treated as a 4-byte LONG.
        const std::size_t size = u16(entry + 2) == TIFF_SHORT ? 2 : 4;
        // On failure, ASSERT_LT returns from this void helper without writing anything.
        ASSERT_LT(index, u32(entry + 4));
        // Values that fit in 4 bytes sit inside the entry at entry + 8; otherwise those bytes hold
        // an offset. For example, six LONG strip offsets take 24 bytes, so index 2 is written at
        // that offset + 8.
        const std::size_t at = (size * u32(entry + 4) <= 4 ? entry + 8 : u32(entry + 8)) + size * index;
        for (std::size_t i = 0; i < size; ++i) tiff[at + i] = static_cast<unsigned char>(value >> (8 * i));
        return;
    }
    // This line is reached only when the loop found no entry with `tag`.
    ADD_FAILURE() << "tag " << tag << " not found";
}

void ExpectSameAsLibtiff(const fs::path& file) {
    // The reference decides which outcome is expected: when libtiff gives no picture, the reader
    // must refuse the file with kImgBadTiff and hand back no block.
    const std::optional<RgbPicture> reference = LibtiffReference(file);
    const testsupport::ReaderResult ours =
        testsupport::ReadThrough(&ImgReadTiff, file, 4, "sized for libtiff's raster");
    if (!reference) {
        EXPECT_FALSE(ours.returned);
        EXPECT_EQ(ours.error, kImgBadTiff);
        return;
    }
    // ASSERT_TRUE stops only this helper, so the calling loop goes on with the next file.
    ASSERT_TRUE(ours.returned) << "error " << ours.error;
    EXPECT_EQ(ours.error, 0);
    EXPECT_EQ(ours.picture.width, reference->width);
    EXPECT_EQ(ours.picture.height, reference->height);
    // The vectors are compared inside EXPECT_TRUE so that a mismatch does not print thousands of
    // bytes.
    EXPECT_TRUE(ours.picture.rgb == reference->rgb) << "pixels differ from libtiff's";
}

}  // namespace

// Strips and tiles, packed or in separate planes, stored top-down, bottom-up or mirrored.
TEST(TiffStripByStrip, EveryLayoutAndOrientationMatchesLibtiff) {
    testsupport::ScratchDir scratch;
    // Diagnostics are captured for the whole loop so libtiff's messages stay out of the test
    // output.
    testsupport::CapturedDiagnostics quiet;
    // Five layouts in eight orientations give 40 files, each one written over the same scratch
    // path.
    for (const Layout& layout : {kStrips, kSeparateStrips, kTiles, kSeparateTiles, kOneLargeStrip})
        for (std::uint16_t orientation = ORIENTATION_TOPLEFT; orientation <= ORIENTATION_LEFTBOT; ++orientation) {
            SCOPED_TRACE(std::string(layout.name) + ", orientation " + std::to_string(orientation));
            const fs::path file = WriteLayout(scratch.path() / "layout.tif", layout, orientation);
            const std::optional<RgbPicture> reference = LibtiffReference(file);
            // An undamaged file must convert, so the match below is tested on a real picture and
            // not by both sides refusing.
            ASSERT_TRUE(reference.has_value());
            ASSERT_EQ(reference->rgb.size(), std::size_t{layout.width} * layout.height * 3);
            ExpectSameAsLibtiff(file);
        }
}

// libtiff converts a strip or tile it cannot read from whatever its buffer still holds of the
// previous one, and gives up only when the first cannot even be fetched; the reader must
// follow it in both.
TEST(TiffStripByStrip, DamagedStripsAndTilesMatchLibtiff) {
    const struct {
        const char* name;
        std::uint16_t tag;
        std::uint32_t index, value;
    } damages[] = {
        {"third piece cut to 6 bytes", TIFFTAG_STRIPBYTECOUNTS, 2, 6},
        {"third piece past the end of the file", TIFFTAG_STRIPOFFSETS, 2, 0xFFFFFF00u},
        {"first piece past the end of the file", TIFFTAG_STRIPOFFSETS, 0, 0xFFFFFF00u},
    };
    testsupport::ScratchDir scratch;
    testsupport::CapturedDiagnostics quiet;
    std::size_t refused = 0;
    // kOneLargeStrip has a single strip, so damaging index 2 would fail ASSERT_LT. That leaves 4
    // layouts x 2 orientations x 3 damages = 24 cases.
    for (const Layout& layout : {kStrips, kSeparateStrips, kTiles, kSeparateTiles})
        for (const std::uint16_t orientation : {ORIENTATION_TOPLEFT, ORIENTATION_BOTLEFT})
            for (const auto& damage : damages) {
                SCOPED_TRACE(std::string(layout.name) + ", orientation " + std::to_string(orientation) + ", " +
                             damage.name);
                // Each case starts from a freshly written undamaged file, so damage never builds
                // up from one case to the next.
                Bytes tiff = testsupport::ReadWholeFile(WriteLayout(scratch.path() / "whole.tif", layout, orientation));
                const bool tiled = layout.rowsPerStrip == 0;
                // Tiled files keep their offsets and byte counts under the tile tags, so the strip
                // tag named in `damages` is swapped for its tile counterpart.
                const std::uint16_t tag = !tiled                                   ? damage.tag
                                          : damage.tag == TIFFTAG_STRIPOFFSETS ? TIFFTAG_TILEOFFSETS
                                                                               : TIFFTAG_TILEBYTECOUNTS;
                SetTagElement(tiff, tag, damage.index, damage.value);
                const fs::path file = scratch.Write("damaged.tif", tiff);
                // Refusals are counted from libtiff's view of the file; ExpectSameAsLibtiff then
                // asks libtiff again and checks the reader against that answer.
                if (!LibtiffReference(file)) ++refused;
                ExpectSameAsLibtiff(file);
            }
    // Both bounds are needed: at least one refusal proves the give-up path was reached, and fewer
    // than 16 of the 24 cases proves most damage still leaves a picture.
    EXPECT_GT(refused, 0u) << "some damage should make libtiff give up";
    EXPECT_LT(refused, 16u) << "most damage should leave a picture";
}
