// The BMP reader over the bmpsuite collection: good files against the suite's reference
// renderings, questionable and bad files decoding or failing cleanly.
#include <gtest/gtest.h>

#include <string>

#include "imglib/imglib.h"
#include "support/corpus.h"
#include "tests/imglib/bmp_reference_png.h"

namespace {

using bmppcx::CompareRgb;
using bmppcx::ReadReferencePng;
using bmppcx::ReadWith;
using bmppcx::RgbPicture;

// Each row names a file in the suite and the code ImgReadBmp must set for it. ExpectCase compares
// pixels only when the row names a reference and the read succeeded. A null reference together
// with kImgOk, as for rgb24prof2 or pal8badindex, means the file must decode, but its pixels are
// not checked.
struct SuiteCase {
    // The path relative to the suite folder; ExpectCase joins it to that folder with the path
    // operator.
    const char* file;       // inside the suite
    const char* reference;  // rendering in html/, or null when the file is refused
    std::int32_t code;      // expected error code
    // Passed to CompareRgb as is. A byte passes when it lies within this distance of the reference
    // in either direction.
    int tolerance = 0;      // per byte
    // Added to the trace only when it is not empty, so rows without a reason show just the file.
    const char* why = "";
};

// 16-bit channels widen as v x 8 + 7, so they sit up to 7 above the suite's exact scaling.
constexpr int k16BitTolerance = 7;

// Every .bmp in g/ must have a row here, because the test compares the folder's file count with
// this table's size. A file added to the suite without a row fails that check even if it decodes.
// Rows with a null reference and kImgBadBmp are the variants the reader refuses.
const SuiteCase kGoodFiles[] = {
    {"g/pal1.bmp", "pal1.png", kImgOk},
    {"g/pal1wb.bmp", "pal1.png", kImgOk},
    {"g/pal1bg.bmp", "pal1bg.png", kImgOk},
    {"g/pal4.bmp", "pal4.png", kImgOk},
    {"g/pal4gs.bmp", "pal4gs.png", kImgOk},
    {"g/pal4rle.bmp", "pal4.png", kImgOk},
    {"g/pal8.bmp", "pal8.png", kImgOk},
    {"g/pal8-0.bmp", "pal8.png", kImgOk},
    {"g/pal8gs.bmp", "pal8gs.png", kImgOk},
    {"g/pal8rle.bmp", "pal8.png", kImgOk},
    {"g/pal8w126.bmp", "pal8w126.png", kImgOk},
    {"g/pal8w125.bmp", "pal8w125.png", kImgOk},
    {"g/pal8w124.bmp", "pal8w124.png", kImgOk},
    {"g/pal8topdown.bmp", "pal8.png", kImgOk},
    {"g/pal8nonsquare.bmp", "pal8nonsquare-e.png", kImgOk, 0, "pixels are not stretched"},
    {"g/pal8v4.bmp", "pal8.png", kImgOk, 0, "colour table behind a 108-byte header"},
    {"g/pal8v5.bmp", "pal8.png", kImgOk, 0, "colour table behind a 124-byte header"},
    {"g/rgb16.bmp", "rgb16.png", kImgOk, k16BitTolerance},
    {"g/rgb24.bmp", "rgb24.png", kImgOk},
    {"g/rgb24pal.bmp", "rgb24.png", kImgOk},
    {"g/rgb32.bmp", "rgb24.png", kImgOk},
    {"g/pal8os2.bmp", nullptr, kImgBadBmp, 0, "OS/2 12-byte header"},
    {"g/rgb16bfdef.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
    {"g/rgb16-565.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
    {"g/rgb16-565pal.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
    {"g/rgb32bf.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
    {"g/rgb32bfdef.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
};

// Questionable files: decoded where the variant is one the reader handles, refused otherwise.
const SuiteCase kQuestionableFiles[] = {
    {"q/pal1huffmsb.bmp", nullptr, kImgBadBmp, 0, "Huffman 1D compression"},
    {"q/pal1p1.bmp", "pal1p1.png", kImgOk, 0, "one-entry palette; index 1 shows black"},
    {"q/pal2.bmp", nullptr, kImgBadBmp, 0, "2 bits per pixel"},
    {"q/pal2color.bmp", nullptr, kImgBadBmp, 0, "2 bits per pixel"},
    {"q/pal4rlecut.bmp", "pal4rlecut-b.png", kImgOk, 0, "skipped pixels stay black"},
    {"q/pal4rletrns.bmp", "pal4rletrns-b.png", kImgOk, 0, "skipped pixels stay black"},
    {"q/pal8offs.bmp", "pal8.png", kImgOk},
    {"q/pal8os2-hs.bmp", nullptr, kImgBadBmp, 0, "OS/2 12-byte header"},
    {"q/pal8os2-sz.bmp", nullptr, kImgBadBmp, 0, "OS/2 12-byte header"},
    {"q/pal8os2sp.bmp", nullptr, kImgBadBmp, 0, "OS/2 12-byte header"},
    {"q/pal8os2v2-16.bmp", nullptr, kImgBadBmp, 0, "OS/2 16-byte header"},
    {"q/pal8os2v2-40sz.bmp", "pal8.png", kImgOk},
    {"q/pal8os2v2-sz.bmp", "pal8.png", kImgOk, 0, "64-byte header laid out like the 40 bytes"},
    {"q/pal8os2v2.bmp", "pal8.png", kImgOk, 0, "64-byte header laid out like the 40 bytes"},
    {"q/pal8oversizepal.bmp", "pal8.png", kImgOk, 0, "300 entries, 256 read"},
    {"q/pal8rlecut.bmp", "pal8rlecut-b.png", kImgOk, 0, "skipped pixels stay black"},
    {"q/pal8rletrns.bmp", "pal8rletrns-b.png", kImgOk, 0, "skipped pixels stay black"},
    {"q/rgb16-231.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
    {"q/rgb16-3103.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
    {"q/rgb16faketrns.bmp", "rgb16.png", kImgOk, k16BitTolerance, "the unused top bit is ignored"},
    {"q/rgb24jpeg.bmp", nullptr, kImgBadBmp, 0, "embedded JPEG"},
    {"q/rgb24largepal.bmp", "rgb24.png", kImgOk},
    {"q/rgb24lprof.bmp", "rgb24.png", kImgOk},
    {"q/rgb24png.bmp", nullptr, kImgBadBmp, 0, "embedded PNG"},
    {"q/rgb24prof.bmp", "rgb24.png", kImgOk},
    {"q/rgb24prof2.bmp", nullptr, kImgOk, 0, "colour profile not applied: red and green stay swapped"},
    {"q/rgb24rle24.bmp", nullptr, kImgBadBmp, 0, "RLE24"},
    {"q/rgb32-111110.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
    {"q/rgb32-7187.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
    {"q/rgb32-xbgr.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
    {"q/rgb32fakealpha.bmp", "rgb24.png", kImgOk, 0, "the fourth byte is ignored"},
    {"q/rgb32h52.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
    {"q/rgba16-1924.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
    {"q/rgba16-4444.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
    {"q/rgba16-5551.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
    {"q/rgba32-1.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
    {"q/rgba32-1010102.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
    {"q/rgba32-2.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
    {"q/rgba32-61754.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
    {"q/rgba32-81284.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
    {"q/rgba32abf.bmp", nullptr, kImgBadBmp, 0, "alpha bit fields"},
    {"q/rgba32h56.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
    {"q/rgba64.bmp", nullptr, kImgBadBmp, 0, "64 bits per pixel"},
};

// Bad files: refused with a clean code, or decoded where the damage is in a field the
// reader does not use.
const SuiteCase kBadFiles[] = {
    {"b/badbitcount.bmp", nullptr, kImgBadBmp, 0, "30000 bits per pixel"},
    {"b/badbitssize.bmp", "pal1.png", kImgOk, 0, "image size field unused"},
    {"b/baddens1.bmp", "pal1.png", kImgOk, 0, "resolution unused"},
    {"b/baddens2.bmp", "pal1.png", kImgOk, 0, "resolution unused"},
    {"b/badfilesize.bmp", "pal1.png", kImgOk, 0, "file size field unused"},
    {"b/badheadersize.bmp", "pal1.png", kImgOk, 0, "66-byte header, table behind it"},
    {"b/badpalettesize.bmp", nullptr, kImgOk, 0, "only 256 entries read"},
    {"b/badplanes.bmp", "pal1.png", kImgOk, 0, "planes field unused"},
    {"b/badrle.bmp", nullptr, kImgBadBmp, 0, "run past the row's end"},
    {"b/badrle4.bmp", nullptr, kImgBadBmp, 0, "run past the row's end"},
    {"b/badrle4bis.bmp", nullptr, kImgBadBmp, 0, "run past the row's end"},
    {"b/badrle4ter.bmp", nullptr, kImgBadBmp, 0, "run past the row's end"},
    {"b/badrlebis.bmp", nullptr, kImgBadBmp, 0, "run past the row's end"},
    {"b/badrleter.bmp", nullptr, kImgBadBmp, 0, "run past the row's end"},
    {"b/badwidth.bmp", nullptr, kImgBadBmp, 0, "negative width"},
    {"b/pal8badindex.bmp", nullptr, kImgOk, 0, "indices past the table show black"},
    {"b/reallybig.bmp", nullptr, kImgNoMemory, 0, "3000000 x 2000000 does not fit a block"},
    {"b/rgb16-880.bmp", nullptr, kImgBadBmp, 0, "bit fields"},
    {"b/rletopdown.bmp", nullptr, kImgNoMemory, 0, "run-length data cannot be top-down"},
    {"b/shortfile.bmp", nullptr, kImgReadError, 0, "ends inside the pixel rows"},
};

// The leak check runs before the early return, so refused files are checked for kept blocks as
// well. Most checks are EXPECTs, so a failing row reports and the caller's loop goes on to the
// next row.
void ExpectCase(const std::filesystem::path& suite, const SuiteCase& c) {
    // For example, "g/pal8v4.bmp (colour table behind a 108-byte header)", or just "g/rgb24.bmp"
    // when the row gives no reason.
    SCOPED_TRACE(std::string(c.file) + (*c.why ? std::string(" (") + c.why + ")" : ""));
    // ReadWith frees the block it receives, so any change in the live count afterwards is a block
    // the reader allocated and kept itself.
    std::size_t liveBefore = MemLiveBlocks();
    RgbPicture picture = ReadWith(&ImgReadBmp, suite / c.file);
    EXPECT_EQ(picture.code, c.code);
    // ok is set only when a block came back. A success code without a block, or a block with an
    // error code, both fail here.
    EXPECT_EQ(picture.ok, c.code == kImgOk);
    EXPECT_EQ(MemLiveBlocks(), liveBefore) << "a block stayed allocated";
    // A mismatch between the code and ok has already been reported above, so pixels are compared
    // only for reads that really produced a block.
    if (!c.reference || !picture.ok) return;
    // ReadWith records the lock count before it takes its own lock, so this reflects the state the
    // reader left the block in.
    EXPECT_TRUE(picture.handedOverUnlocked);
    // The references are in the suite's html/ folder. ReadReferencePng expands palettes, widens
    // grey and drops alpha, so both sides are plain 3-byte RGB.
    RgbPicture expected = ReadReferencePng(suite / "html" / c.reference);
    // This ASSERT leaves only this helper call, not the test, so later rows still run.
    ASSERT_TRUE(expected.ok) << c.reference;
    // Empty means the pictures match. Otherwise the text names the first differing byte, for
    // example "pixel (3, 0) byte 2 is 9, expected 0".
    EXPECT_EQ(CompareRgb(picture, expected, c.tolerance), "");
}

}  // namespace

TEST(BmpSuite, GoodFilesMatchTheirRenderingsOrAreRefused) {
    // Provides suite, the folder holding g/, q/, b/ and html/, that the loops below read from.
    REQUIRE_CORPUS(suite, "bmpsuite");
    for (const SuiteCase& c : kGoodFiles) ExpectCase(suite, c);
    // Every file of g/ is in the table.
    EXPECT_EQ(testsupport::FilesWithExtensions(suite / "g", {".bmp"}).size(), std::size(kGoodFiles));
}

// Same scheme as the good files, over q/: each row either decodes or is refused with its listed
// code.
TEST(BmpSuite, QuestionableFilesDecodeOrFailCleanly) {
    REQUIRE_CORPUS(suite, "bmpsuite");
    for (const SuiteCase& c : kQuestionableFiles) ExpectCase(suite, c);
    // Keeps the table complete for q/ in the same way as for g/.
    EXPECT_EQ(testsupport::FilesWithExtensions(suite / "q", {".bmp"}).size(), std::size(kQuestionableFiles));
}

// The bad files mostly end in kImgBadBmp, kImgNoMemory or kImgReadError. The few damaged only in
// unused fields still decode, some with their pixels compared against pal1.png.
TEST(BmpSuite, BadFilesFailCleanly) {
    REQUIRE_CORPUS(suite, "bmpsuite");
    for (const SuiteCase& c : kBadFiles) ExpectCase(suite, c);
    EXPECT_EQ(testsupport::FilesWithExtensions(suite / "b", {".bmp"}).size(), std::size(kBadFiles));
}

// No per-file expectations here: each file only has to either succeed consistently or fail with a
// known code, leaving no block allocated.
TEST(BmpCorpus, EveryBmpFileDecodesOrFailsCleanly) {
    const std::filesystem::path root = testsupport::CorpusRoot();
    // An empty root means the corpus is absent; the test is skipped rather than failed.
    if (root.empty()) GTEST_SKIP() << "picture corpus is absent; skipping the corpus test";
    for (const auto& path : testsupport::FilesWithExtensions(root, {".bmp"})) {
        SCOPED_TRACE(path.string());
        std::size_t liveBefore = MemLiveBlocks();
        RgbPicture picture = ReadWith(&ImgReadBmp, path);
        EXPECT_EQ(MemLiveBlocks(), liveBefore);
        // A success must report kImgOk and hand the block over unlocked, as in the suite tests.
        if (picture.ok) {
            EXPECT_EQ(picture.code, kImgOk);
            EXPECT_TRUE(picture.handedOverUnlocked);
        } else {
            // A failure may only carry one of the reader's three failure codes. A read that
            // returned no block but reported kImgOk fails here.
            EXPECT_TRUE(picture.code == kImgNoMemory || picture.code == kImgReadError || picture.code == kImgBadBmp)
                << "code " << picture.code;
        }
    }
}
