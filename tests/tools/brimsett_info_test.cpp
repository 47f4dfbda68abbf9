// brimsett-info as scripts use it: the listing, its keys and file headers, the decode line,
// the PPM output and the exit status.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "exif/exif_files.h"
#include "exif/tiff_builder.h"
#include "imglib/imglib.h"
#include "platform/global_memory.h"
#include "support/scratch_file.h"
#include "tools/picture_loader.h"
#include "tools/run_tool.h"

using namespace exiftest;
using tooltest::RunTool;

namespace {

// Expected listing lines as the tool prints them: the main-directory heading, and the Make tag
// line indented by 26 spaces.
const std::string kMainHeading = "   Inbedded Camera Information<=>Image File Directory(\"IFD\") for Main Image";
const std::string kMakeLine = std::string(26, ' ') + "Make = Canon";

// A JPEG whose Exif block holds one directory with Make (tag 271) and an unregistered tag 0x9999
// with value 7, which lists as "0X9999 = 7".
Bytes CanonJpeg() {
    TiffBuilder b(true);
    const int main = b.AddDirectory();
    b.Add(main, b.Ascii(271, "Canon"));
    b.Add(main, b.Short(0x9999, {7}));
    return JpegWithExif(b.Build());
}

// A 24-bit bottom-up BMP of width x height pixels, pixel (x, y) = (x * 40, y * 60, 200).
Bytes SmallBmp(int width, int height) {
    // Rows are padded to a multiple of 4 bytes: width 4 gives 12 bytes as is, width 3 gives 9
    // rounded up to 12.
    const int stride = (width * 3 + 3) / 4 * 4;
    const int imageSize = stride * height;
    Bytes out;
    // Appends v little-endian in the given number of bytes.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // A 14-byte file header and a 40-byte info header, hence pixel offset 54; then 1 plane, 24
    // bits, no compression, 2835 pixels per metre each way.
    out.push_back('B');
    out.push_back('M');
    put(static_cast<std::uint32_t>(54 + imageSize), 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(static_cast<std::uint32_t>(imageSize), 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    // The bottom row is stored first, as a positive height in the header requires.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            out.push_back(200);                                 // blue
            out.push_back(static_cast<std::uint8_t>(y * 60));   // green
            out.push_back(static_cast<std::uint8_t>(x * 40));   // red
        }
        for (int pad = width * 3; pad < stride; ++pad) out.push_back(0);
    }
    return out;
}

// What the image library itself makes of the file: its pixels, or its error code.
struct LibraryDecode {
    std::int32_t code = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

// Decodes through the same library call the tool uses for .bmp, reading the error code right after
// the read; with no block the pixels stay empty.
LibraryDecode DecodeBmpInProcess(const std::string& path) {
    LibraryDecode result;
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    MemOwner block(ImgReadBmp(path.c_str(), &w, &h));
    result.code = ImgGetLastError();
    if (!block.get()) return result;
    result.width = static_cast<std::int32_t>(w);
    result.height = static_cast<std::int32_t>(h);
    const auto* bytes = static_cast<const std::uint8_t*>(MemLock(block.get()));
    result.pixels.assign(bytes, bytes + std::size_t{w} * h * 3);
    MemUnlock(block.get());
    return result;
}

class BrimsettInfo : public testing::Test {
protected:
    // Writes into the fixture's scratch folder, which goes away after each test, and returns the
    // path for the tool's arguments.
    std::string Write(const std::string& name, const Bytes& bytes) { return scratch_.Write(name, bytes).string(); }
    testsupport::ScratchDir scratch_;
};

TEST_F(BrimsettInfo, ListsOneFileLineByLine) {
    const auto run = RunTool({Write("canon.jpg", CanonJpeg())});
    EXPECT_EQ(run.status, 0);
    // A single file gets no "==> <==" header, and the 0x9999 line ends with a space.
    EXPECT_EQ(run.out, kMainHeading + "\n" + kMakeLine + "\n      0X9999 = 7 \n");
}

TEST_F(BrimsettInfo, KeysPrefixEachLine) {
    const auto run = RunTool({"--keys", Write("canon.jpg", CanonJpeg())});
    EXPECT_EQ(run.status, 0);
    // Each line is prefixed by its numeric key and a tab: 0 for the heading, 10 for Make, 800 for
    // the unknown tag.
    EXPECT_EQ(run.out, "0\t" + kMainHeading + "\n10\t" + kMakeLine + "\n800\t      0X9999 = 7 \n");
}

TEST_F(BrimsettInfo, SeveralFilesGetHeadersAndOneFailureMakesTheStatus1) {
    const std::string good = Write("canon.jpg", CanonJpeg());
    const std::string text = Write("text.jpg", Bytes{'h', 'e', 'l', 'l', 'o'});
    const std::string other = Write("picture.png", Bytes{1, 2, 3});
    // Every file is still processed after a failure, each under its own header; one failing file
    // makes the status 1, while repeating the good file gives 0.
    const auto run = RunTool({good, text, other});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "==> " + good + " <==\n" + kMainHeading + "\n" + kMakeLine + "\n      0X9999 = 7 \n" +
                           "==> " + text + " <==\nError - File is not a JPEG File\n" + "==> " + other + " <==\n");
    EXPECT_EQ(RunTool({good, good}).status, 0);
    EXPECT_EQ(RunTool({other}).status, 1);  // no Exif reader for the name: nothing listed
}

TEST_F(BrimsettInfo, ListingMatchesTheReaderForEveryCorpusCameraFile) {
    // BRIMSETT_CORPUS_DIR is a string literal joined to the path at compile time; without the file
    // the test is skipped, not failed.
    const char* kCorpus = BRIMSETT_CORPUS_DIR "/exif-samples/jpg/Canon_40D.jpg";
    if (!std::filesystem::exists(kCorpus)) GTEST_SKIP() << "picture corpus is absent; skipping the corpus test";
    VectorInfoList list;
    ASSERT_TRUE(ReadExifInfo(kCorpus, list));
    std::string expected;
    // The expected output is the reader's own lines in order, each ending with a newline, so tool
    // and reader must agree exactly.
    for (const auto& line : list.lines()) expected += line.text + "\n";
    const auto run = RunTool({kCorpus});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected);
}

TEST_F(BrimsettInfo, BadUsageIsStatus2) {
    const std::string file = Write("canon.jpg", CanonJpeg());
    // No arguments, an unknown option, --fit without a box, a zero width, an empty height, a box
    // but no file, --decode with --ppm, and --keys with --decode; none may print on standard
    // output.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"--bogus", file}, {"--fit", file}, {"--fit", "0x10", file}, {"--fit", "10x", file},
        {"--fit", "10x10"}, {"--decode", "--ppm", file}, {"--keys", "--decode", file}};
    for (const auto& args : cases) {
        const auto run = RunTool(args);
        EXPECT_EQ(run.status, 2) << testing::PrintToString(args);
        EXPECT_TRUE(run.out.empty()) << testing::PrintToString(args);
    }
}

TEST_F(BrimsettInfo, DecodeOfANameWithoutReaderIsError5) {
    // An unknown extension gives code 5; --decode prints it on standard output, while --ppm sends
    // its error to standard error, which RunTool discards.
    const auto run = RunTool({"--decode", Write("notes.xyz", Bytes{1, 2, 3})});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "error 5\n");
    const auto ppm = RunTool({"--ppm", Write("notes.txt", Bytes{1})});
    EXPECT_EQ(ppm.status, 1);
    EXPECT_TRUE(ppm.out.empty());
}

// The decode options report what the image library makes of the file, whichever reader is
// behind it: the size and pixels it returns, or its error code.
TEST_F(BrimsettInfo, DecodeAndPpmReportWhatTheLibraryDecodes) {
    const std::string path = Write("small.BMP", SmallBmp(4, 2));
    const LibraryDecode library = DecodeBmpInProcess(path);
    const auto decode = RunTool({"--decode", path});
    const auto ppm = RunTool({"--ppm", path});
    // If the library gives no pixels, only the error paths are checked.
    if (library.pixels.empty()) {
        EXPECT_EQ(decode.out, "error " + std::to_string(library.code) + "\n");
        EXPECT_EQ(decode.status, 1);
        EXPECT_TRUE(ppm.out.empty());
        EXPECT_EQ(ppm.status, 1);
        return;
    }
    EXPECT_EQ(decode.out, "4x2\n");
    EXPECT_EQ(decode.status, 0);
    // Magic, width and height, maximum 255, then 4*2*3 = 24 RGB bytes identical to the library's.
    const std::string header = "P6\n4 2\n255\n";
    ASSERT_EQ(ppm.out.size(), header.size() + library.pixels.size());
    EXPECT_EQ(ppm.out.substr(0, header.size()), header);
    EXPECT_EQ(0, std::memcmp(ppm.out.data() + header.size(), library.pixels.data(), library.pixels.size()));
    EXPECT_EQ(ppm.status, 0);

    // For 4x2 into 2x2 the width ratio 2 beats the height ratio 1, so the fit is 2x1.
    const auto fitted = RunTool({"--decode", "--fit", "2x2", path});
    EXPECT_EQ(fitted.out, "2x1\n");
    // --fit without --decode turns on --ppm; 4x2 enlarges to 8x4, so 11 header bytes plus 96 pixel
    // bytes.
    const auto fittedPpm = RunTool({"--fit", "8x8", path});
    EXPECT_EQ(fittedPpm.out.substr(0, 11), "P6\n8 4\n255\n");
    EXPECT_EQ(fittedPpm.out.size(), 11u + 8 * 4 * 3);
    const auto severalPpm = RunTool({"--ppm", path, path});
    EXPECT_EQ(severalPpm.out, ppm.out + ppm.out);  // pictures follow each other without headers
}

}  // namespace
