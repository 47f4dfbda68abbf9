// The TIFF reader: libtiff's RGBA conversion of the first image, turned top-down, alpha
// dropped; damaged strips, refusals and the 32-bit size rule.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <tiffio.h>

#include "captured_diagnostics.h"
#include "imglib/imglib.h"
#include "platform/diagnostics.h"
#include "libtiff_reference.h"
#include "pnm_file.h"
#include "support/corpus.h"
#include "reader_result.h"
#include "support/scratch_file.h"

namespace fs = std::filesystem;
using testsupport::CapturedDiagnostics;
using testsupport::LibtiffReference;
using testsupport::RgbPicture;
using Bytes = std::vector<unsigned char>;

namespace {

using TiffResult = testsupport::ReaderResult;

// The block is expected to hold 4 bytes a pixel, since the reader sizes it for libtiff's RGBA
// raster although only 3 bytes a pixel are copied out.
TiffResult ReadTiff(const fs::path& path) {
    return testsupport::ReadThrough(&ImgReadTiff, path, 4, "sized for libtiff's raster");
}

// A contiguous 8-bit TIFF written by libtiff; `sample(x, y, c)` gives every sample.
struct TiffFixture {
    std::uint32_t width = 4;
    std::uint32_t height = 3;
    // Three or more samples are written as RGB and fewer as min-is-black. A fourth sample is
    // declared as an extra sample of the kind `extraSample` gives.
    std::uint16_t samples = 3;
    std::uint16_t extraSample = EXTRASAMPLE_UNSPECIFIED;  // for a fourth sample
    std::uint16_t compression = COMPRESSION_NONE;
    // With one row per strip, every row is its own strip.
    std::uint32_t rowsPerStrip = 1;
    std::uint16_t orientation = 0;  // 0: no Orientation tag
    // With the default 4 x 3 size, every sample value is distinct; for example, x 1, y 2, c 0
    // gives 128 + 8 = 136.
    std::function<std::uint8_t(std::uint32_t, std::uint32_t, std::uint32_t)> sample =
        [](std::uint32_t x, std::uint32_t y, std::uint32_t c) { return static_cast<std::uint8_t>(y * 64 + x * 8 + c); };
};

// One directory per fixture, in order.
fs::path WriteTiffPages(const fs::path& path, const std::vector<TiffFixture>& pages) {
    // One handle writes every page. A failed open is only recorded as a test failure, so the loop
    // still runs.
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(tiff, nullptr);
    for (const TiffFixture& f : pages) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, f.width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, f.height);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, f.samples);
        // Photometric is chosen from the sample count alone, so a 4-sample page is RGB with one
        // extra sample.
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, f.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, f.compression);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, f.rowsPerStrip);
        if (f.orientation) TIFFSetField(tiff, TIFFTAG_ORIENTATION, f.orientation);
        if (f.samples == 4) {
            std::uint16_t extra = f.extraSample;
            // The ExtraSamples field takes a count followed by a pointer to the array of kinds.
            TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
        std::vector<std::uint8_t> row(std::size_t{f.width} * f.samples);
        for (std::uint32_t y = 0; y < f.height; ++y) {
            for (std::uint32_t x = 0; x < f.width; ++x)
                for (std::uint32_t c = 0; c < f.samples; ++c) row[x * f.samples + c] = f.sample(x, y, c);
            // Row y always goes to sample plane 0, because the planar configuration is contiguous.
            EXPECT_EQ(TIFFWriteScanline(tiff, row.data(), y, 0), 1);
        }
        // Writing the directory closes this page, so the next fixture's fields go into a new
        // directory.
        EXPECT_EQ(TIFFWriteDirectory(tiff), 1);
    }
    TIFFClose(tiff);
    return path;
}

fs::path WriteTiff(const fs::path& path, const TiffFixture& fixture) { return WriteTiffPages(path, {fixture}); }

// Where the value of `tag` sits in a little-endian classic TIFF's first directory.
std::size_t TagValueAt(const Bytes& tiff, std::uint16_t tag) {
    // The directory walk matches SetTagElement's, but this returns where the whole value starts
    // rather than the place of one element.
    auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(tiff[at] | tiff[at + 1] << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    const std::size_t directory = u32(4);
    for (std::size_t entry = directory + 2; entry < directory + 2 + 12 * u16(directory); entry += 12) {
        if (u16(entry) != tag) continue;
        // For example, two LONG strip byte counts take 8 bytes, more than the 4 that fit in the
        // entry, so the offset stored at entry + 8 is returned.
        const std::size_t bytes = (u16(entry + 2) == TIFF_SHORT ? 2 : 4) * u32(entry + 4);
        return bytes <= 4 ? entry + 8 : u32(entry + 8);
    }
    ADD_FAILURE() << "tag " << tag << " not found";
    // 0 is returned only after the test has already been marked failed, so the caller still gets
    // an index it can use.
    return 0;
}

void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    // The 32-bit value is written low byte first, to match the little-endian files that libtiff
    // writes here.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

std::vector<fs::path> CorpusTiffs(const fs::path& root) {
    std::vector<fs::path> files;
    // Files are collected from three suite folders under `root`, matching both the .tif and .tiff
    // extensions.
    for (const char* suite : {"libtiff-test-images", "exif-samples/tiff", "kimageformats-pcx"})
        for (const fs::path& file : testsupport::FilesWithExtensions(root / suite, {".tif", ".tiff"}))
            files.push_back(file);
    return files;
}

}  // namespace

// Whatever libtiff's RGBA interface makes of a file is what the reader returns, turned
// top-down; what libtiff cannot convert is refused with 20.
TEST(TiffReader, CorpusMatchesLibtiffsOwnConversion) {
    REQUIRE_CORPUS(root, "libtiff-test-images");
    // `root` is the libtiff suite folder, so its parent is the corpus folder that holds the other
    // suites CorpusTiffs walks.
    const fs::path corpus = root.parent_path();
    CapturedDiagnostics quiet;
    std::size_t compared = 0;
    for (const fs::path& file : CorpusTiffs(corpus)) {
        SCOPED_TRACE(file.string());
        const std::optional<RgbPicture> reference = LibtiffReference(file);
        const TiffResult ours = ReadTiff(file);
        // A file libtiff refuses must be refused by the reader with kImgBadTiff; such files are
        // not counted as compared.
        if (!reference) {
            EXPECT_FALSE(ours.returned);
            EXPECT_EQ(ours.error, kImgBadTiff);
            continue;
        }
        ASSERT_TRUE(ours.returned) << "error " << ours.error;
        EXPECT_EQ(ours.error, 0);
        EXPECT_EQ(ours.picture.width, reference->width);
        EXPECT_EQ(ours.picture.height, reference->height);
        EXPECT_TRUE(ours.picture.rgb == reference->rgb) << "pixels differ from libtiff's";
        ++compared;
    }
    // Requiring more than 30 pixel comparisons means a corpus in which nearly every file is
    // refused cannot pass.
    EXPECT_GT(compared, 30u);
}

// The kinds of TIFF a camera-picture browser meets, by name: each decodes at its size.
TEST(TiffReader, DecodesEveryKindLibtiffConverts) {
    REQUIRE_CORPUS(dir, "libtiff-test-images");
    // Because `cmyk` is absolute, `dir / c.file` below yields that path unchanged, so one table
    // can mix names inside the suite folder with this file from another suite.
    const fs::path cmyk = dir.parent_path() / "kimageformats-pcx/write-format-sources/cmyk8.tif";
    const struct {
        const char* file;
        std::int32_t error;
        std::uint32_t width, height;
    } cases[] = {
        {"palette-1c-1b.tiff", 0, 157, 151},
        {"palette-1c-4b.tiff", 0, 157, 151},
        {"palette-1c-8b.tiff", 0, 157, 151},
        {"miniswhite-1c-1b.tiff", 0, 157, 151},           // bilevel
        {"minisblack-1c-16b.tiff", 0, 157, 151},
        {"rgb-3c-16b.tiff", 0, 157, 151},
        {"minisblack-2c-8b-alpha.tiff", 0, 64, 64},
        {"lzw-single-strip.tiff", 0, 7795, 3122},
        {"deflate-last-strip-extra-data.tiff", 0, 500, 500},
        {"quad-tile.jpg.tiff", 0, 512, 384},              // JPEG in tiles
        {"ojpeg_chewey_subsamp21_multi_strip.tiff", 0, 392, 575},
        {"testfax4.tiff", 0, 2453, 3369},                 // G4
        {"testfax3_bug_513.tiff", 0, 32, 2},              // G3 whose strip overflows: still full size
        {"logluv-3c-16b.tiff", 0, 1, 1},
        {"test_two_ifds.tif", 0, 1, 1},                   // the first of two images
        {"test_ifd_loop_to_self.tif", 0, 20, 20},
        {"webp_lossless_rgba_alpha_fully_opaque.tif", 0, 20, 20},
        {"test_float64_predictor2_le_lzw.tif", kImgBadTiff, 0, 0},  // floating-point samples
        {cmyk.c_str(), 0, 96, 96},                                   // CMYK (an absolute path)
    };
    CapturedDiagnostics quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const TiffResult result = ReadTiff(dir / c.file);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.returned, c.error == 0);
        // A refused read never fills the picture, so refusal rows expect a width and height of 0.
        EXPECT_EQ(result.picture.width, c.width);
        EXPECT_EQ(result.picture.height, c.height);
    }
}

TEST(TiffReader, MatchesTheSuitesNetpbmSources) {
    REQUIRE_CORPUS(dir, "libtiff-test-images");
    for (const char* name : {"rgb-3c-8b", "minisblack-1c-8b", "miniswhite-1c-1b"}) {
        SCOPED_TRACE(name);
        // The extension is picked from the spelling of each name. "rgb-3c-8b" has 'g' at index 1
        // and gets .ppm; "minisblack" has 'b' at index 5 and gets .pgm; "miniswhite" has 'w' there
        // and falls through to .pbm.
        const char* extension = name[1] == 'g' ? ".ppm" : name[5] == 'b' ? ".pgm" : ".pbm";
        // ParsePnm turns the bilevel 1 = black bits into 0 and everything else into 255, so all
        // three references compare as RGB.
        const auto reference = testsupport::ParsePnm(testsupport::ReadWholeFile(dir / (std::string(name) + extension)));
        ASSERT_TRUE(reference.has_value());
        const TiffResult result = ReadTiff(dir / (std::string(name) + ".tiff"));
        ASSERT_TRUE(result.returned);
        EXPECT_EQ(result.picture.width, reference->width);
        EXPECT_EQ(result.picture.height, reference->height);
        EXPECT_TRUE(result.picture.rgb == reference->rgb);
    }
}

// Row order and packing on small pictures, where a slip of one row or one byte shows.
TEST(TiffReader, RowsComeTopDownAtEveryHeight) {
    testsupport::ScratchDir scratch;
    const struct {
        std::uint32_t width, height;
    } sizes[] = {{1, 1}, {5, 1}, {1, 4}, {3, 3}, {7, 5}, {6, 4}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        TiffFixture fixture;
        fixture.width = size.width;
        fixture.height = size.height;
        fixture.rowsPerStrip = 2;
        const TiffResult result = ReadTiff(WriteTiff(scratch.path() / "rows.tif", fixture));
        ASSERT_TRUE(result.returned);
        ASSERT_EQ(result.picture.rgb.size(), std::size_t{size.width} * size.height * 3);
        for (std::uint32_t y = 0; y < size.height; ++y)
            for (std::uint32_t x = 0; x < size.width; ++x)
                for (std::uint32_t c = 0; c < 3; ++c)
                    ASSERT_EQ(result.picture.rgb[(std::size_t{y} * size.width + x) * 3 + c], fixture.sample(x, y, c))
                        << "x " << x << " y " << y << " c " << c;
    }
}

TEST(TiffReader, TwoImagesGiveTheFirst) {
    testsupport::ScratchDir scratch;
    TiffFixture first, second;
    second.width = 9;
    second.height = 6;
    // Every sample of the second page is 250, so any value from the first page can only come from
    // the first directory.
    second.sample = [](std::uint32_t, std::uint32_t, std::uint32_t) -> std::uint8_t { return 250; };
    const TiffResult result = ReadTiff(WriteTiffPages(scratch.path() / "two.tif", {first, second}));
    ASSERT_TRUE(result.returned);
    EXPECT_EQ(result.picture.width, first.width);
    EXPECT_EQ(result.picture.height, first.height);
    // Index 3 * 4 * 2 + 3 = 27 is (2 * 4 + 1) * 3, channel 0 of pixel x 1, y 2 in the 4-wide first
    // page, where the expected value is 136.
    EXPECT_EQ(result.picture.rgb[3 * 4 * 2 + 3], first.sample(1, 2, 0));
}

// The Orientation tag is libtiff's business; the result is its bottom-up raster turned over.
TEST(TiffReader, OrientationFollowsLibtiffsRaster) {
    testsupport::ScratchDir scratch;
    // The loop covers all eight Orientation values, from TOPLEFT to LEFTBOT.
    for (std::uint16_t orientation = ORIENTATION_TOPLEFT; orientation <= ORIENTATION_LEFTBOT; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        TiffFixture fixture;
        fixture.width = 5;
        fixture.height = 3;
        fixture.orientation = orientation;
        const fs::path file = WriteTiff(scratch.path() / "oriented.tif", fixture);
        // The expected picture comes from libtiff itself, so the test checks only that the reader
        // keeps libtiff's raster and turns it top-down.
        const std::optional<RgbPicture> reference = LibtiffReference(file);
        ASSERT_TRUE(reference.has_value());
        const TiffResult result = ReadTiff(file);
        ASSERT_TRUE(result.returned);
        EXPECT_TRUE(result.picture.rgb == reference->rgb);
    }
}

// The alpha byte is dropped, nothing is composed. libtiff hands associated alpha over as
// stored, but premultiplies unassociated alpha itself, so a fully transparent pixel of an
// unassociated file arrives black.
TEST(TiffReader, AlphaIsDroppedAfterLibtiffsConversion) {
    const struct {
        const char* name;
        std::uint16_t extra;
        std::vector<int> transparent, half;
    } cases[] = {
        {"associated alpha", EXTRASAMPLE_ASSOCALPHA, {200, 100, 50}, {200, 100, 50}},
        {"unassociated alpha", EXTRASAMPLE_UNASSALPHA, {0, 0, 0}, {100, 50, 25}},
    };
    testsupport::ScratchDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TiffFixture fixture;
        fixture.width = 2;
        fixture.height = 1;
        fixture.samples = 4;
        fixture.extraSample = c.extra;
        fixture.sample = [](std::uint32_t x, std::uint32_t, std::uint32_t channel) -> std::uint8_t {
            const std::uint8_t color[3] = {200, 100, 50};
            // Pixel 0 has alpha 0 and pixel 1 has alpha 128, while both carry the color 200, 100,
            // 50.
            return channel < 3 ? color[channel] : x == 0 ? 0 : 128;
        };
        const TiffResult result = ReadTiff(WriteTiff(scratch.path() / "alpha.tif", fixture));
        ASSERT_TRUE(result.returned);
        for (int i = 0; i < 3; ++i) {
            // Pixel 0 sits at bytes 0 to 2 and pixel 1 at bytes 3 to 5 of the 2 x 1 picture.
            EXPECT_EQ(result.picture.rgb[i], c.transparent[i]) << "transparent pixel, channel " << i;
            EXPECT_NEAR(result.picture.rgb[3 + i], c.half[i], 1) << "half-covered pixel, channel " << i;
        }
    }
}

// A strip that cannot be decoded does not fail the read: libtiff converts what it can, the
// picture comes back at full size with code 0, and libtiff's complaint goes to the sink.
TEST(TiffReader, CutStripStillGivesTheFullPicture) {
    testsupport::ScratchDir scratch;
    TiffFixture fixture;
    fixture.width = 16;
    fixture.height = 8;
    // Eight rows in strips of 4 give exactly two Deflate strips, one intact and one damaged.
    fixture.rowsPerStrip = 4;
    fixture.compression = COMPRESSION_ADOBE_DEFLATE;
    Bytes tiff = testsupport::ReadWholeFile(WriteTiff(scratch.path() / "whole.tif", fixture));
    // The two LONG counts take 8 bytes and are stored outside the entry, so `counts + 4` is the
    // second strip's count.
    const std::size_t counts = TagValueAt(tiff, TIFFTAG_STRIPBYTECOUNTS);
    PutU32(tiff, counts + 4, 6);  // the second strip loses most of its compressed bytes

    // The capture is set up before the read so that libtiff's complaints about the cut strip end
    // up in `lines`.
    CapturedDiagnostics diagnostics;
    const TiffResult result = ReadTiff(scratch.Write("cut.tif", tiff));
    ASSERT_TRUE(result.returned);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.picture.width, 16u);
    EXPECT_EQ(result.picture.height, 8u);
    for (std::uint32_t y = 0; y < 4; ++y)  // the first strip is intact
        for (std::uint32_t x = 0; x < 16; ++x)
            ASSERT_EQ(result.picture.rgb[(y * 16 + x) * 3], fixture.sample(x, y, 0));
    ASSERT_FALSE(diagnostics.lines.empty());
    // `rfind(prefix, 0) == 0` holds only when the line starts with the prefix, so every captured
    // line must come from libtiff.
    for (const std::string& line : diagnostics.lines) EXPECT_EQ(line.rfind("libtiff: ", 0), 0u) << line;
}

// A compression scheme libtiff has no codec for passes libtiff's RGBA check; every strip
// then fails, and the picture comes back at full size, blank, with code 0.
TEST(TiffReader, UnconfiguredCompressionGivesABlankFullSizePicture) {
    testsupport::ScratchDir scratch;
    Bytes tiff = testsupport::ReadWholeFile(WriteTiff(scratch.path() / "plain.tif", TiffFixture{}));
    // Compression is a single SHORT stored inside its entry, so the two bytes below are the value,
    // low byte first.
    const std::size_t compression = TagValueAt(tiff, TIFFTAG_COMPRESSION);
    tiff[compression] = 0xE8;  // 65000: no such codec
    tiff[compression + 1] = 0xFD;
    CapturedDiagnostics diagnostics;
    const TiffResult result = ReadTiff(scratch.Write("unknown.tif", tiff));
    ASSERT_TRUE(result.returned);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.picture.width, 4u);
    EXPECT_EQ(result.picture.height, 3u);
    // All 4 x 3 pixels x 3 bytes, 36 bytes in total, must be zero.
    EXPECT_EQ(result.picture.rgb, std::vector<std::uint8_t>(4 * 3 * 3, 0));
    ASSERT_FALSE(diagnostics.lines.empty());
    // The first diagnostic has to name the scheme number that libtiff found no codec for.
    EXPECT_NE(diagnostics.lines[0].find("65000"), std::string::npos) << diagnostics.lines[0];
}

TEST(TiffReader, RefusesWhatIsNotATiffOrTooLarge) {
    testsupport::ScratchDir scratch;
    Bytes huge = testsupport::ReadWholeFile(WriteTiff(scratch.path() / "small.tif", TiffFixture{}));
    // The value sits inside its 4-byte entry field, so writing 4 bytes stays within the entry.
    // Both numbers fit in 16 bits, so they read the same whether the entry is SHORT or LONG, and
    // 40000 x 30000 x 4 = 4,800,000,000 exceeds 4,294,967,296.
    PutU32(huge, TagValueAt(huge, TIFFTAG_IMAGEWIDTH), 40000);   // 40000 x 30000 x 4 > 4 GiB
    PutU32(huge, TagValueAt(huge, TIFFTAG_IMAGELENGTH), 30000);
    const struct {
        const char* name;
        fs::path file;
        std::int32_t error;
    } cases[] = {
        {"not a TIFF", scratch.Write("text.tif", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 't', 'i', 'f', 'f'}), kImgCannotOpen},
        {"empty file", scratch.Write("empty.tif", Bytes{}), kImgCannotOpen},
        {"missing file", scratch.path() / "absent.tif", kImgCannotOpen},
        {"larger than one block", scratch.Write("huge.tif", huge), kImgNoMemory},
    };
    CapturedDiagnostics quiet;
    // Every case is checked against one count taken here, so no refusal may leave a block
    // allocated.
    const std::size_t liveBefore = MemLiveBlocks();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TiffResult result = ReadTiff(c.file);
        EXPECT_FALSE(result.returned);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(MemLiveBlocks(), liveBefore);
    }
    std::uint32_t width = 0, height = 0;
    // small.tif is still an intact file, so in the calls below the null pointer is the only reason
    // for kImgBadArgument.
    const std::string small = (scratch.path() / "small.tif").string();
    EXPECT_EQ(ImgReadTiff(nullptr, &width, &height), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgBadArgument);
    EXPECT_EQ(ImgReadTiff(small.c_str(), nullptr, &height), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgBadArgument);
    EXPECT_EQ(ImgReadTiff(small.c_str(), &width, nullptr), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgBadArgument);
}
