// The JPEG reader: libjpeg's own decode on real files, comments, colour layouts, damage.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "captured_diagnostics.h"
#include "imglib/imglib.h"
#include "pnm_file.h"
#include "platform/diagnostics.h"
#include "support/corpus.h"
#include "reader_result.h"
#include "support/scratch_file.h"

namespace fs = std::filesystem;
using testsupport::CapturedDiagnostics;
using testsupport::RgbPicture;
using Bytes = std::vector<unsigned char>;

namespace {

using JpegResult = testsupport::ReaderResult;

// Every test reads through the same shared helper, so results and errors are collected the same
// way.
JpegResult ReadJpeg(const fs::path& path) { return testsupport::ReadThrough(&ImgReadJpeg, path, 3); }

// Lists the comments kept by the most recent ImgReadJpeg call. Each comment is its own block that
// the caller owns: it is locked to read, then unlocked and freed. Reading it as a C string stops
// at the first zero byte.
std::vector<std::string> Comments() {
    std::vector<std::string> comments;
    const std::int32_t count = ImgGetJpegCommentCount();
    for (std::int32_t i = 0; i < count; ++i) {
        MemHandle block = ImgGetJpegComment(static_cast<std::uint32_t>(i));
        comments.emplace_back(static_cast<const char*>(MemLock(block)));
        MemUnlock(block);
        MemFree(block);
    }
    return comments;
}

// What the test writes with libjpeg's compressor: a flat picture of one colour.
struct JpegFixture {
    int width = 8;
    int height = 8;
    J_COLOR_SPACE input = JCS_RGB;
    std::vector<std::uint8_t> color = {200, 40, 90};  // one sample per input component
    J_COLOR_SPACE stored = JCS_UNKNOWN;               // JCS_UNKNOWN: libjpeg's default for the input
    // Cleared by the plain CMYK cases of FourInkFilesBecomeRgb.
    bool adobeMarker = true;
    std::vector<std::string> comments;
    // Gray fixtures get a horizontal ramp instead, to show every sample lands in place.
    bool ramp = false;
};

// Compresses the fixture into memory at quality 100 and returns the whole file. libjpeg's standard
// error handler exits the process on failure, so a broken fixture stops the run instead of
// returning.
Bytes EncodeJpeg(const JpegFixture& fixture) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    // jpeg_mem_dest lets libjpeg allocate and grow the output buffer; it is copied out and
    // released with std::free at the end.
    jpeg_mem_dest(&info, &output, &outputSize);
    info.image_width = static_cast<JDIMENSION>(fixture.width);
    info.image_height = static_cast<JDIMENSION>(fixture.height);
    // The component count and input colour space must be set before jpeg_set_defaults, which
    // derives the stored colour space from them.
    info.input_components = static_cast<int>(fixture.color.size());
    info.in_color_space = fixture.input;
    jpeg_set_defaults(&info);
    // The stored colour space is overridden only after the defaults, for example to store CMYK
    // input as YCCK.
    if (fixture.stored != JCS_UNKNOWN) jpeg_set_colorspace(&info, fixture.stored);
    info.write_Adobe_marker = fixture.adobeMarker;
    jpeg_set_quality(&info, 100, TRUE);
    // Comment markers can only be written after jpeg_start_compress and before the first scanline,
    // so they come before the scan.
    jpeg_start_compress(&info, TRUE);
    for (const std::string& comment : fixture.comments)
        jpeg_write_marker(&info, JPEG_COM, reinterpret_cast<const JOCTET*>(comment.data()),
                          static_cast<unsigned>(comment.size()));
    const std::size_t components = fixture.color.size();
    std::vector<std::uint8_t> row(fixture.width * components);
    for (int x = 0; x < fixture.width; ++x)
        for (std::size_t c = 0; c < components; ++c)
            row[x * components + c] = fixture.ramp ? static_cast<std::uint8_t>(x * 255 / (fixture.width - 1))
                                                   : fixture.color[c];
    JSAMPROW rows[1] = {row.data()};
    while (info.next_scanline < info.image_height) jpeg_write_scanlines(&info, rows, 1);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(output, output + outputSize);
    std::free(output);
    return bytes;
}

// A comment segment placed just before the end-of-image marker, after the scan.
Bytes WithTrailingComment(Bytes jpeg, const std::string& text) {
    // Drops the final two bytes, the end-of-image marker FF D9, so the comment lands after the
    // scan.
    Bytes withComment(jpeg.begin(), jpeg.end() - 2);
    // The segment length counts its own two bytes: "after the scan" is 14 bytes, so 16 is written,
    // high byte first.
    const std::size_t length = text.size() + 2;
    for (unsigned char byte : {0xFF, 0xFE, static_cast<int>(length >> 8), static_cast<int>(length & 0xFF)})
        withComment.push_back(byte);
    withComment.insert(withComment.end(), text.begin(), text.end());
    withComment.push_back(0xFF);
    withComment.push_back(0xD9);
    return withComment;
}

// Returns the offset of the first FF byte followed by the marker code; a missing marker fails the
// test and returns 0.
std::size_t OffsetOfMarker(const Bytes& jpeg, unsigned char marker) {
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return i;
    ADD_FAILURE() << "marker " << int{marker} << " not found";
    return 0;
}

// Every pixel is compared to the same triple, with expected[i % 3] cycling through its three
// channels.
void ExpectNear(const RgbPicture& picture, std::vector<int> expected, int tolerance) {
    for (std::size_t i = 0; i < picture.rgb.size(); ++i)
        ASSERT_NEAR(picture.rgb[i], expected[i % 3], tolerance) << "byte " << i;
}

// True when the shell finds a djpeg command on its path.
bool DjpegAvailable() { return std::system("command -v djpeg >/dev/null 2>&1") == 0; }

// Wraps the text in single quotes, and each inner quote becomes '\'' to close, escape and reopen,
// so it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// djpeg's pictures run to tens of megabytes: read them in one go, not byte by byte.
Bytes ReadLargeFile(const fs::path& path) {
    Bytes bytes;
    std::error_code error;
    const auto size = fs::file_size(path, error);
    // A missing or unreadable file gives an empty vector.
    std::FILE* file = error ? nullptr : std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    bytes.resize(size);
    // Shrinks to what fread delivered, so a short read leaves no zero padding.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
}

// djpeg's exit status (0 clean, 2 warnings, 1 failure) and its picture.
int DecodeWithDjpeg(const fs::path& jpeg, const fs::path& output, std::optional<RgbPicture>& picture) {
    const std::string command = "djpeg -pnm -outfile " + ShellQuoted(output.string()) + " " +
                                ShellQuoted(jpeg.string()) + " 2>/dev/null";
    const int status = std::system(command.c_str());
    picture = testsupport::ParsePnm(ReadLargeFile(output));
    // The output is parsed whether or not djpeg succeeded; a process killed by a signal returns
    // -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(JpegReader, DecodesCorpusExactlyAsDjpeg) {
    // The empty subdirectory names the corpus root, and both suites are looked up under it.
    REQUIRE_CORPUS(root, "");
    if (!DjpegAvailable()) GTEST_SKIP() << "djpeg (libjpeg-turbo-progs) is not installed";
    testsupport::ScratchDir scratch;
    std::size_t compared = 0;
    for (const char* suite : {"libjpeg-turbo-testimages", "exif-samples"}) {
        for (const fs::path& file : testsupport::FilesWithExtensions(root / suite, {".jpg", ".jpeg"})) {
            SCOPED_TRACE(file.string());
            std::optional<RgbPicture> reference;
            const int status = DecodeWithDjpeg(file, scratch.path() / "reference.pnm", reference);
            const JpegResult ours = ReadJpeg(file);
            if (status == 1) {  // libjpeg itself gives up (12-bit samples, broken headers)
                EXPECT_FALSE(ours.returned);
                EXPECT_EQ(ours.error, kImgBadJpeg);
                continue;
            }
            // Exit statuses 0 and 2 reach this point, so files that djpeg decodes with warnings
            // are compared too.
            ASSERT_TRUE(reference.has_value());
            ASSERT_TRUE(ours.returned) << "error " << ours.error;
            EXPECT_EQ(ours.error, 0);
            EXPECT_EQ(ours.picture.width, reference->width);
            EXPECT_EQ(ours.picture.height, reference->height);
            // Byte-for-byte equality with no tolerance.
            EXPECT_TRUE(ours.picture.rgb == reference->rgb) << "pixels differ from djpeg";
            ++compared;
        }
    }
    // Keeps an empty or missing corpus from passing unnoticed.
    EXPECT_GT(compared, 80u);
}

TEST(JpegReader, GrayIsWidenedToEqualChannels) {
    testsupport::ScratchDir scratch;
    JpegFixture fixture;
    fixture.width = 33;
    fixture.height = 5;
    fixture.input = JCS_GRAYSCALE;
    // One gray component; its value is unused because the ramp replaces it.
    fixture.color = {0};
    fixture.ramp = true;
    const JpegResult result = ReadJpeg(scratch.Write("gray.jpg", EncodeJpeg(fixture)));
    ASSERT_TRUE(result.returned);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.picture.width, 33u);
    EXPECT_EQ(result.picture.height, 5u);
    for (std::size_t pixel = 0; pixel < 33 * 5; ++pixel) {
        const std::uint8_t* rgb = &result.picture.rgb[pixel * 3];
        ASSERT_EQ(rgb[0], rgb[1]);
        ASSERT_EQ(rgb[0], rgb[2]);
        // Pixel p sits in column p % 33, so its gray must be within 3 of that column's ramp value.
        ASSERT_NEAR(rgb[0], (pixel % 33) * 255 / 32, 3) << "pixel " << pixel;
    }
}

TEST(JpegReader, ListsCommentsBeforeTheFirstScanInFileOrder) {
    testsupport::ScratchDir scratch;
    JpegFixture fixture;
    // An embedded zero byte, an empty comment and a comment after the scan show where the listing
    // stops: "sec\0ond" reads back as "sec", the empty one stays, and the trailing one is not
    // listed.
    fixture.comments = {"first", std::string("sec\0ond", 7), "", "fourth"};
    const fs::path file = scratch.Write("comments.jpg", WithTrailingComment(EncodeJpeg(fixture), "after the scan"));
    const JpegResult result = ReadJpeg(file);
    ASSERT_TRUE(result.returned);
    EXPECT_EQ(Comments(), (std::vector<std::string>{"first", "sec", "", "fourth"}));

    // A long comment is kept whole, not cut at some buffer size.
    fixture.comments = {std::string(65533, 'x')};
    ASSERT_TRUE(ReadJpeg(scratch.Write("long.jpg", EncodeJpeg(fixture))).returned);
    ASSERT_EQ(Comments(), std::vector<std::string>{std::string(65533, 'x')});
}

// Four-ink files show as pictures, not as black. Adobe programs store the inks inverted and
// say so with their marker; libjpeg turns YCCK into the same CMYK.
TEST(JpegReader, FourInkFilesBecomeRgb) {
    struct Case {
        const char* name;
        J_COLOR_SPACE stored;
        bool adobeMarker;
        std::vector<std::uint8_t> inks;  // as written into the file
        std::vector<int> expected;
    };
    // Cases with the marker write inverted inks and those without write plain ones; either way the
    // expected RGB is what the inks print, within 3.
    const Case cases[] = {
        {"inverted CMYK, Adobe marker", JCS_CMYK, true, {255, 0, 0, 255}, {255, 0, 0}},
        {"inverted YCCK, Adobe marker", JCS_YCCK, true, {255, 0, 0, 255}, {255, 0, 0}},
        {"half ink on white, Adobe marker", JCS_CMYK, true, {128, 255, 255, 255}, {128, 255, 255}},
        {"plain CMYK, no marker", JCS_CMYK, false, {0, 255, 255, 0}, {255, 0, 0}},
        {"plain CMYK under half black, no marker", JCS_CMYK, false, {0, 0, 0, 128}, {127, 127, 127}},
    };
    testsupport::ScratchDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case, written over the previous case's file.
        JpegFixture fixture;
        fixture.input = JCS_CMYK;
        fixture.stored = c.stored;
        fixture.adobeMarker = c.adobeMarker;
        fixture.color = c.inks;
        const JpegResult result = ReadJpeg(scratch.Write("inks.jpg", EncodeJpeg(fixture)));
        ASSERT_TRUE(result.returned);
        EXPECT_EQ(result.error, 0);
        ExpectNear(result.picture, c.expected, 3);
    }
}

TEST(JpegReader, FileCutInsideTheScanKeepsFullSize) {
    testsupport::ScratchDir scratch;
    JpegFixture fixture;
    fixture.width = 64;
    fixture.height = 64;
    fixture.comments = {"kept"};
    Bytes jpeg = EncodeJpeg(fixture);
    // 0xDA is the start-of-scan marker; keeping a third of what follows cuts the coded data but
    // leaves every header whole.
    const std::size_t scanStart = OffsetOfMarker(jpeg, 0xDA);
    jpeg.resize(scanStart + (jpeg.size() - scanStart) / 3);

    CapturedDiagnostics diagnostics;
    const JpegResult result = ReadJpeg(scratch.Write("cut.jpg", jpeg));
    ASSERT_TRUE(result.returned);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.picture.width, 64u);
    EXPECT_EQ(result.picture.height, 64u);
    // Only the first pixel is checked, because it is decoded from data before the cut.
    ExpectNear(RgbPicture{1, 1, {result.picture.rgb.begin(), result.picture.rgb.begin() + 3}}, {200, 40, 90}, 3);
    EXPECT_EQ(Comments(), std::vector<std::string>{"kept"});
    ASSERT_EQ(diagnostics.lines.size(), 1u) << "libjpeg reports the first warning of an image";
    EXPECT_EQ(diagnostics.lines[0].rfind("libjpeg: ", 0), 0u) << diagnostics.lines[0];
}

// Files libjpeg gives up on: null, error 9, the earlier file's comments gone, nothing left
// allocated.
TEST(JpegReader, RefusesWhatLibjpegCannotDecode) {
    testsupport::ScratchDir scratch;
    JpegFixture fixture;
    fixture.comments = {"only before the scan"};
    // Cut at the start-of-scan marker, so the headers and the comment survive but no scan data
    // does.
    const Bytes jpeg = EncodeJpeg(fixture);
    const Bytes cutBeforeScan(jpeg.begin(), jpeg.begin() + static_cast<long>(OffsetOfMarker(jpeg, 0xDA)));
    // Bytes of another format, padded with zeros to 0x3A bytes.
    Bytes bmp = {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0};
    bmp.resize(0x3A, 0);
    const struct {
        const char* name;
        Bytes bytes;
        std::vector<std::string> comments;
    } cases[] = {
        {"a BMP named .jpg", bmp, {}},
        {"an empty file", {}, {}},
        // libjpeg gives up inside the header read, before the comments are collected.
        {"cut before the first scan", cutBeforeScan, {}},
    };
    CapturedDiagnostics quiet;
    // Counted once before the loop, so each failed read must free everything it allocated,
    // including the earlier file's comments.
    const std::size_t liveBefore = MemLiveBlocks();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reading the good file first leaves one comment, so the check below shows that the
        // failure clears it.
        ASSERT_TRUE(ReadJpeg(scratch.Write("good.jpg", jpeg)).returned);
        ASSERT_EQ(ImgGetJpegCommentCount(), 1);
        const JpegResult result = ReadJpeg(scratch.Write("bad.jpg", c.bytes));
        EXPECT_FALSE(result.returned);
        EXPECT_EQ(result.error, kImgBadJpeg);
        EXPECT_EQ(Comments(), c.comments);
        EXPECT_EQ(MemLiveBlocks(), liveBefore);
    }
}

TEST(JpegReader, MissingFileOrArgumentsLeaveCommentsAlone) {
    testsupport::ScratchDir scratch;
    JpegFixture fixture;
    fixture.comments = {"previous"};
    const fs::path good = scratch.Write("good.jpg", EncodeJpeg(fixture));
    ASSERT_TRUE(ReadJpeg(good).returned);

    // A file that cannot be opened reports kImgCannotOpen and keeps the previous read's comments.
    EXPECT_EQ(ReadJpeg(scratch.path() / "absent.jpg").error, kImgCannotOpen);
    EXPECT_EQ(Comments(), std::vector<std::string>{"previous"});

    std::uint32_t width = 0, height = 0;
    // Null arguments are refused before any file is read, and the comments stay as they were.
    EXPECT_EQ(ImgReadJpeg(nullptr, &width, &height), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgBadArgument);
    EXPECT_EQ(ImgReadJpeg(good.c_str(), nullptr, &height), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgBadArgument);
    EXPECT_EQ(ImgReadJpeg(good.c_str(), &width, nullptr), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgBadArgument);
    EXPECT_EQ(Comments(), std::vector<std::string>{"previous"});
}

// A header that promises more than a 32-bit block can hold is refused before libjpeg or
// the reader allocates the picture.
TEST(JpegReader, RefusesPictureTooLargeForOneBlock) {
    testsupport::ScratchDir scratch;
    Bytes jpeg = EncodeJpeg(JpegFixture{});
    // 0xC0 is the baseline start-of-frame marker. After FF C0 come two length bytes and one
    // precision byte, then the height and the width, each two bytes with the high byte first.
    const std::size_t frame = OffsetOfMarker(jpeg, 0xC0);
    const struct {
        unsigned width, height;
        std::int32_t error;
    } cases[] = {
        {65000, 65000, kImgNoMemory},  // 12.7 GB
        {37838, 37838, kImgNoMemory},  // just over 4 GiB: wraps to a small size in 32 bits
    };
    for (const auto& c : cases) {
        // The same buffer is patched for each case, and both dimensions are rewritten so no
        // earlier value remains.
        jpeg[frame + 5] = static_cast<unsigned char>(c.height >> 8);
        jpeg[frame + 6] = static_cast<unsigned char>(c.height);
        jpeg[frame + 7] = static_cast<unsigned char>(c.width >> 8);
        jpeg[frame + 8] = static_cast<unsigned char>(c.width);
        // 37838 x 37838 x 3 is 4,295,142,732 bytes, 175,436 more than 2^32, so a 32-bit size would
        // wrap to 175,436. Every block that was live before the read must be the only ones live
        // after it.
        const std::size_t liveBefore = MemLiveBlocks();
        const JpegResult result = ReadJpeg(scratch.Write("huge.jpg", jpeg));
        EXPECT_FALSE(result.returned);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(MemLiveBlocks(), liveBefore);
    }
}
