// The PCX reader over the kimageformats collection: every read/ file against its reference
// decode, and every PCX file of the suite decoding or failing cleanly.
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

enum class Expect {
    kMatches,  // the reference decode, pixel for pixel
    kBlack,    // decodes at the reference's size with every pixel black
    kRefused,  // code 22
};

struct SuiteCase {
    const char* name;  // read/<name>.pcx against read/<name>.png
    Expect expect;
    const char* why = "";
};

// Where the reference differs from what this reader shows, the reason is given.
const SuiteCase kReadFiles[] = {
    {"16color", Expect::kMatches, "four 1-bit planes, header palette"},
    {"CGA_FSD", Expect::kBlack, "2 bits per pixel are not converted"},
    {"ICONDOC", Expect::kRefused, "version 4 is not accepted"},
    {"bw", Expect::kMatches},
    {"ccbug_463951", Expect::kMatches, "padding between the pixels and the palette"},
    {"dice_rgba", Expect::kRefused, "four 8-bit planes are not a known layout"},
    {"indexed4", Expect::kMatches},
    {"indexed8", Expect::kMatches},
    {"mono", Expect::kBlack, "its header colour map is all zeros"},
    {"rgb-gimp-2.8.10", Expect::kMatches},
    {"rgb", Expect::kMatches},
};

}  // namespace

TEST(PcxSuite, ReadFilesAgainstTheirReferences) {
    REQUIRE_CORPUS(suite, "kimageformats-pcx");
    for (const SuiteCase& c : kReadFiles) {
        SCOPED_TRACE(std::string(c.name) + " " + c.why);
        std::size_t liveBefore = MemLiveBlocks();
        RgbPicture picture = ReadWith(&ImgReadPcx, suite / "read" / (std::string(c.name) + ".pcx"));
        EXPECT_EQ(MemLiveBlocks(), liveBefore);
        if (c.expect == Expect::kRefused) {
            EXPECT_FALSE(picture.ok);
            EXPECT_EQ(picture.code, kImgBadPcx);
            continue;
        }
        ASSERT_TRUE(picture.ok) << "code " << picture.code;
        EXPECT_TRUE(picture.handedOverUnlocked);
        RgbPicture expected = ReadReferencePng(suite / "read" / (std::string(c.name) + ".png"));
        ASSERT_TRUE(expected.ok);
        if (c.expect == Expect::kBlack) std::fill(expected.rgb.begin(), expected.rgb.end(), 0);
        EXPECT_EQ(CompareRgb(picture, expected), "");
    }
    EXPECT_EQ(testsupport::FilesWithExtensions(suite / "read", {".pcx"}).size(), std::size(kReadFiles));
}

TEST(PcxSuite, EveryFileDecodesOrFailsCleanly) {
    REQUIRE_CORPUS(suite, "kimageformats-pcx");
    for (const auto& path : testsupport::FilesWithExtensions(suite, {".pcx"})) {
        SCOPED_TRACE(path.string());
        std::size_t liveBefore = MemLiveBlocks();
        RgbPicture picture = ReadWith(&ImgReadPcx, path);
        EXPECT_EQ(MemLiveBlocks(), liveBefore);
        if (picture.ok) {
            EXPECT_EQ(picture.code, kImgOk);
            EXPECT_GT(picture.width * picture.height, 0u);
        } else {
            EXPECT_EQ(picture.code, kImgBadPcx) << "the suite's files are small and readable";
        }
    }
}
