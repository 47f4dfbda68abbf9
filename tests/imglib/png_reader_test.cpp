// The PNG reader against PngSuite and against small files built here byte by byte.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "imglib/imglib.h"
#include "support/corpus.h"
#include "support/scratch_file.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// The settings the image holder makes before every PNG read.
constexpr double kHolderScreenGamma = 2.2;

// The library keeps these settings between reads, so every test that depends on them calls this
// first.
void UseHolderSettings() {
    ImgSetPngGamma(kHolderScreenGamma);
    ImgSetPngBackground(0, 0, 0, 0, 0);
}

struct Decoded {
    // Stays -1 until Decode stores the last error. A success also sets it, so tests compare it
    // with kImgOk.
    std::int32_t error = -1;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgb;
};

// Reads a file and takes the pixels out of the returned block, checking the block's contract.
Decoded Decode(const fs::path& file) {
    Decoded result;
    // On failure only error is filled in, and rgb stays empty.
    MemHandle block = ImgReadPng(file.c_str(), &result.width, &result.height);
    result.error = ImgGetLastError();
    if (!block) return result;
    EXPECT_EQ(MemLockCount(block), 0u) << file << ": buffers are handed over unlocked";
    // The block must hold exactly width x height x 3 bytes: a 2 x 1 picture gives 6.
    EXPECT_EQ(MemSize(block), std::size_t{result.width} * result.height * 3) << file;
    auto* bytes = static_cast<const std::uint8_t*>(MemLock(block));
    // The pixels are copied out before the block is unlocked and freed, so the result holds no
    // library memory.
    result.rgb.assign(bytes, bytes + MemSize(block));
    MemUnlock(block);
    MemFree(block);
    return result;
}

// Expects the read to fail with `code`, leaving no block behind.
void ExpectRefused(const fs::path& file, std::int32_t code) {
    // Blocks are counted before the call, so a block left behind by a failed read shows as a
    // difference.
    std::size_t liveBefore = MemLiveBlocks();
    std::uint32_t width = 7, height = 7;
    EXPECT_EQ(ImgReadPng(file.c_str(), &width, &height), nullptr) << file;
    EXPECT_EQ(ImgGetLastError(), code) << file;
    EXPECT_EQ(MemLiveBlocks(), liveBefore) << file << ": a failed read leaks a block";
}

std::string TextOf(MemHandle block) {
    // A null handle comes back as "<null>", so a missing entry shows in the comparison. The block
    // is freed here, so each handle can be passed only once. The text ends at the first zero byte.
    if (!block) return "<null>";
    std::string text(static_cast<const char*>(MemLock(block)));
    MemUnlock(block);
    MemFree(block);
    return text;
}

std::vector<std::pair<std::string, std::string>> KeywordsAndTexts() {
    std::vector<std::pair<std::string, std::string>> list;
    // Each index from 0 up to the current count yields a key block and a value block.
    for (std::int32_t i = 0; i < ImgGetPngTextCount(); ++i)
        list.emplace_back(TextOf(ImgGetPngTextKey(i)), TextOf(ImgGetPngTextValue(i)));
    return list;
}

// ---- Building PNG files --------------------------------------------------------------

void PutBigEndian(Bytes& out, std::uint32_t value) {
    // Most significant byte first: 13 becomes 00 00 00 0D.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

class PngBuilder {
public:
    // The eight PNG signature bytes, which come before any chunk.
    PngBuilder() { bytes_ = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}; }

    PngBuilder& Chunk(const char type[5], const Bytes& data) {
        PutBigEndian(bytes_, static_cast<std::uint32_t>(data.size()));
        // The CRC covers the type and data but not the length, so it starts after the four length
        // bytes.
        std::size_t crcStart = bytes_.size();
        bytes_.insert(bytes_.end(), type, type + 4);
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        uLong crc = crc32(0, bytes_.data() + crcStart, static_cast<uInt>(bytes_.size() - crcStart));
        PutBigEndian(bytes_, static_cast<std::uint32_t>(crc));
        return *this;
    }
    // 8-bit RGB header of the given size, no interlace.
    PngBuilder& RgbHeader(std::uint32_t width, std::uint32_t height) {
        Bytes ihdr;
        PutBigEndian(ihdr, width);
        PutBigEndian(ihdr, height);
        // Bit depth 8 and colour type 2 (RGB), then the compression, filter and interlace methods,
        // all 0.
        ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
        return Chunk("IHDR", ihdr);
    }
    // Rows of RGB bytes, each behind filter byte 0.
    PngBuilder& RgbData(const std::vector<Bytes>& rows) {
        Bytes raw;
        for (const Bytes& row : rows) {
            // Filter type 0 leaves the row bytes as they are.
            raw.push_back(0);
            raw.insert(raw.end(), row.begin(), row.end());
        }
        return Chunk("IDAT", Compressed(raw));
    }
    PngBuilder& Text(const std::string& keyword, const std::string& text) {
        Bytes data(keyword.begin(), keyword.end());
        data.push_back(0);
        data.insert(data.end(), text.begin(), text.end());
        return Chunk("tEXt", data);
    }
    PngBuilder& CompressedText(const std::string& keyword, const std::string& text) {
        Bytes data(keyword.begin(), keyword.end());
        data.insert(data.end(), {0, 0});  // separator, method 0 (deflate)
        Bytes packed = Compressed(Bytes(text.begin(), text.end()));
        data.insert(data.end(), packed.begin(), packed.end());
        return Chunk("zTXt", data);
    }
    PngBuilder& InternationalText(const std::string& keyword, const std::string& text) {
        Bytes data(keyword.begin(), keyword.end());
        data.insert(data.end(), {0, 0, 0, 0, 0});  // separator, uncompressed, method, empty language and key
        data.insert(data.end(), text.begin(), text.end());
        return Chunk("iTXt", data);
    }
    PngBuilder& End() { return Chunk("IEND", {}); }
    const Bytes& bytes() const { return bytes_; }

    static Bytes Compressed(const Bytes& raw) {
        // compressBound gives the worst-case size. compress lowers size to what it actually wrote,
        // and the buffer is cut to that.
        uLongf size = compressBound(static_cast<uLong>(raw.size()));
        Bytes packed(size);
        EXPECT_EQ(compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
        packed.resize(size);
        return packed;
    }

private:
    Bytes bytes_;
};

// ---- What the decode rules give for a PngSuite file ---------------------------------

// The chunks that decide how a file's samples end on the screen.
struct PngFacts {
    int bitDepth = 8;
    int colorType = 0;
    std::optional<double> fileGamma;
    std::optional<std::array<double, 3>> fileBackground;  // 0..1, in the file's encoding
};

std::uint32_t BigEndianAt(const Bytes& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}

PngFacts ReadFacts(const Bytes& png) {
    PngFacts facts;
    Bytes palette, background;
    // Chunks start after the 8-byte signature. Each takes 12 bytes of length, type and CRC plus
    // its body, and the walk stops once fewer than 12 bytes remain.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        std::uint32_t length = BigEndianAt(png, at);
        std::string type(png.begin() + at + 4, png.begin() + at + 8);
        Bytes body(png.begin() + at + 8, png.begin() + at + 8 + length);
        at += 12 + length;
        // In the IHDR body, bytes 0 to 7 are width and height, byte 8 is the bit depth and byte 9
        // the colour type.
        if (type == "IHDR") facts.bitDepth = body[8], facts.colorType = body[9];
        // gAMA stores gamma times 100000: 45455 gives 0.45455.
        if (type == "gAMA") facts.fileGamma = BigEndianAt(body, 0) / 100000.0;
        if (type == "PLTE") palette = body;
        if (type == "bKGD") background = body;
    }
    // Without bKGD, fileBackground stays empty and the model uses black.
    if (background.empty()) return facts;
    double maxSample = (1 << facts.bitDepth) - 1;
    // bKGD samples are two bytes, big-endian, scaled by the depth's largest value: at 8 bits, 00
    // 80 gives 128 / 255.
    auto sampleAt = [&](std::size_t i) { return (background[2 * i] << 8 | background[2 * i + 1]) / maxSample; };
    // For palette files, bKGD is one index into PLTE's 8-bit entries. Grey types 0 and 4 give one
    // sample for all three channels; the other types give three.
    if (facts.colorType == 3)
        facts.fileBackground = std::array<double, 3>{palette[3 * background[0]] / 255.0,
                                                     palette[3 * background[0] + 1] / 255.0,
                                                     palette[3 * background[0] + 2] / 255.0};
    else if (facts.colorType == 0 || facts.colorType == 4)
        facts.fileBackground = std::array<double, 3>{sampleAt(0), sampleAt(0), sampleAt(0)};
    else
        facts.fileBackground = std::array<double, 3>{sampleAt(0), sampleAt(1), sampleAt(2)};
    return facts;
}

std::vector<double> ReadJsonNumbers(const fs::path& file) {
    std::ifstream in(file);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<double> numbers;
    // Each run of characters that begins with a digit is parsed as one number, in file order. The
    // tests read these as flat RGBA samples, four per pixel.
    for (std::size_t at = 0; at < all.size();) {
        if (!std::isdigit(static_cast<unsigned char>(all[at]))) { ++at; continue; }
        std::size_t used = 0;
        // stod looks at no more than 12 characters and always reads at least the leading digit, so
        // used is never zero and the scan always advances.
        numbers.push_back(std::stod(all.substr(at, 12), &used));
        at += used;
    }
    return numbers;
}

// A gamma within 0.05 of 1 counts as none. 0.45455 x 2.2 is about 1.0 and 0.45 x 2.2 is 0.99, both
// ignored, but 0.45 x 2.9 is 1.305.
bool GammaSignificant(double gamma) { return std::fabs(gamma - 1.0) > 0.05; }

// How libpng puts a straight RGBA sample on the screen. Once any gamma is in play it composes
// in linear light; for files of 8 bits or fewer its linear values are 8-bit table entries,
// which the model copies so that dark, nearly transparent pixels come out as libpng has them.
struct ScreenModel {
    double fileGamma;
    double screenGamma;
    bool eightBit;
    std::array<double, 3> background;  // 0..1, in the file's encoding or the screen's
    bool fileBackground;

    // For 8-bit files the value snaps to the nearest 1/255 step, so 0.5 becomes 128 / 255.
    double Quantized(double x) const { return eightBit ? std::round(x * 255.0) / 255.0 : x; }
    // Raises x to the given power only when that gamma is significant; otherwise x passes through
    // unchanged.
    double Linear(double x, double gamma) const { return GammaSignificant(gamma) ? Quantized(std::pow(x, gamma)) : x; }

    // Worked case: alpha 0.5, sample 1.0, black screen background, file gamma 1 / 2.2, screen 2.2,
    // 8-bit. The linear mix 0.5 snaps to 128 / 255, and 0.502 to the power 1 / 2.2 is about 0.731,
    // or 186.4 out of 255.
    double OnScreen(double sample, double alpha, int channel) const {
        const bool corrected = GammaSignificant(fileGamma * screenGamma);
        const double back = background[channel];
        // Opaque samples are not composed; they only get the combined correction, with exponent 1
        // / (fileGamma x screenGamma).
        if (alpha == 1.0) return corrected ? std::pow(sample, 1.0 / (fileGamma * screenGamma)) : sample;
        if (alpha == 0.0) {
            // A screen background is already in screen encoding and is returned as it is. A file
            // background is corrected like a sample.
            if (!fileBackground) return back;
            return corrected ? std::pow(back, 1.0 / (fileGamma * screenGamma)) : back;
        }
        // With neither gamma significant, the mix works directly on the stored values.
        if (!GammaSignificant(fileGamma) && !GammaSignificant(screenGamma))
            return alpha * sample + (1 - alpha) * back;
        // A file background is linearised with 1 / fileGamma, a screen background with
        // screenGamma.
        double backLinear = Linear(back, fileBackground ? 1.0 / fileGamma : screenGamma);
        double composed = Quantized(alpha * Linear(sample, 1.0 / fileGamma) + (1 - alpha) * backLinear);
        // The quantised linear result is encoded for the screen only when the screen gamma is
        // significant.
        return GammaSignificant(screenGamma) ? std::pow(composed, 1.0 / screenGamma) : composed;
    }
};

// Expected 8-bit RGB from the suite's straight RGBA, on the file's background or the
// holder's black one. A file without gAMA counts as made for the screen.
std::vector<double> ExpectedRgb(const std::vector<double>& rgba, const PngFacts& facts, double screenGamma) {
    // Samples of every depth below 16 are divided by 255.
    const double maxSample = facts.bitDepth == 16 ? 65535.0 : 255.0;
    // A missing gAMA becomes 1 / screenGamma, so the product is 1 and no correction happens.
    // eightBit holds for every depth but 16.
    ScreenModel model{facts.fileGamma.value_or(1.0 / screenGamma), screenGamma, facts.bitDepth != 16,
                      facts.fileBackground.value_or(std::array<double, 3>{0, 0, 0}),
                      facts.fileBackground.has_value()};
    std::vector<double> rgb;
    for (std::size_t at = 0; at + 4 <= rgba.size(); at += 4) {
        double alpha = rgba[at + 3] / maxSample;
        // The results stay unrounded on the 0..255 scale; the caller's tolerance absorbs the
        // rounding.
        for (int c = 0; c < 3; ++c) rgb.push_back(model.OnScreen(rgba[at + c] / maxSample, alpha, c) * 255.0);
    }
    return rgb;
}

// Largest distance between decoded and expected samples, with where it happened.
std::pair<double, std::size_t> WorstDifference(const std::vector<std::uint8_t>& got, const std::vector<double>& want) {
    // Pairs compare by difference first, then by index, so among equal differences the later index
    // wins. Only the shorter length is scanned.
    std::pair<double, std::size_t> worst{0, 0};
    for (std::size_t i = 0; i < got.size() && i < want.size(); ++i)
        worst = std::max(worst, {std::fabs(got[i] - want[i]), i});
    return worst;
}

fs::path JsonFor(const fs::path& suite, const fs::path& png) {
    // basn0g01.png maps to json/basn0g01.json.
    return suite / "json" / (png.stem().string() + ".json");
}

// The suite's corrupt samples are the files whose names begin with x.
bool IsCorruptSample(const fs::path& png) { return png.filename().string().front() == 'x'; }

}  // namespace

// ---- PngSuite ----------------------------------------------------------------------

TEST(PngReaderSuite, ValidFilesGiveWhatTheRulesGive) {
    REQUIRE_CORPUS(suite, "pngsuite");
    UseHolderSettings();
    int compared = 0;
    // Every valid file must decode with kImgOk, even one that has no JSON and is never compared.
    for (const fs::path& png : testsupport::FilesWithExtensions(suite / "png", {".png"})) {
        if (IsCorruptSample(png)) continue;
        SCOPED_TRACE(png.filename().string());
        Decoded decoded = Decode(png);
        ASSERT_EQ(decoded.error, kImgOk);
        fs::path json = JsonFor(suite, png);
        if (!fs::exists(json)) continue;
        PngFacts facts = ReadFacts(testsupport::ReadWholeFile(png));
        std::vector<double> want = ExpectedRgb(ReadJsonNumbers(json), facts, kHolderScreenGamma);
        ASSERT_EQ(decoded.rgb.size(), want.size());
        // Exact but for rounding; 16-bit samples go through libpng's coarser 16-bit tables.
        double tolerance = facts.bitDepth == 16 ? 2.0 : 1.0;
        auto [difference, at] = WorstDifference(decoded.rgb, want);
        EXPECT_LE(difference, tolerance) << "sample " << at << ": got " << int{decoded.rgb[at]}
                                         << ", the rules give " << want[at];
        ++compared;
    }
    // Keeps a nearly empty corpus from passing by comparing nothing.
    EXPECT_GT(compared, 150);
}

TEST(PngReaderSuite, CorruptFilesAreRefusedWith15) {
    REQUIRE_CORPUS(suite, "pngsuite");
    int refused = 0;
    for (const fs::path& png : testsupport::FilesWithExtensions(suite / "png", {".png"})) {
        if (!IsCorruptSample(png)) continue;
        ExpectRefused(png, kImgBadPng);
        ++refused;
    }
    // The suite holds exactly 14 corrupt files.
    EXPECT_EQ(refused, 14);
}

TEST(PngReaderSuite, InterlacedTwinsDecodeIdentically) {
    REQUIRE_CORPUS(suite, "pngsuite");
    UseHolderSettings();
    int pairs = 0;
    for (const fs::path& interlaced : testsupport::FilesWithExtensions(suite / "png", {".png"})) {
        std::string name = interlaced.filename().string();
        // The fourth character marks an interlaced file, and its twin has n in that place, as in
        // basi0g01.png and basn0g01.png. The size check keeps name[3] in range.
        if (name.size() < 4 || name[3] != 'i') continue;
        fs::path plain = interlaced.parent_path() / (name.substr(0, 3) + "n" + name.substr(4));
        if (!fs::exists(plain)) continue;
        Decoded a = Decode(interlaced), b = Decode(plain);
        ASSERT_EQ(a.error, kImgOk) << name;
        EXPECT_EQ(a.width, b.width) << name;
        EXPECT_EQ(a.height, b.height) << name;
        // The twins must match exactly, with no tolerance.
        EXPECT_TRUE(a.rgb == b.rgb) << name << " differs from " << plain.filename();
        ++pairs;
    }
    EXPECT_GE(pairs, 30);
}

TEST(PngReaderSuite, TransparencyFallsOnTheRightBackground) {
    REQUIRE_CORPUS(suite, "pngsuite");
    UseHolderSettings();
    // Palette with tRNS, no bKGD: transparent entries take the thread's colour.
    ImgSetPngBackground(0, 0, 0, 255, 0);
    std::vector<double> rgba = ReadJsonNumbers(suite / "json" / "tp1n3p08.json");
    Decoded palette = Decode(suite / "png" / "tp1n3p08.png");
    ASSERT_EQ(palette.error, kImgOk);
    int transparent = 0;
    for (std::size_t pixel = 0; pixel * 4 < rgba.size(); ++pixel) {
        // Only fully transparent pixels are checked, because partly transparent ones mix with the
        // background.
        if (rgba[pixel * 4 + 3] != 0) continue;
        EXPECT_EQ(palette.rgb[pixel * 3], 0);
        EXPECT_EQ(palette.rgb[pixel * 3 + 1], 0);
        EXPECT_EQ(palette.rgb[pixel * 3 + 2], 255);
        ++transparent;
    }
    EXPECT_GT(transparent, 0);

    // RGBA with a white bKGD: the file's colour wins over the thread's blue.
    rgba = ReadJsonNumbers(suite / "json" / "bgwn6a08.json");
    Decoded white = Decode(suite / "png" / "bgwn6a08.png");
    ASSERT_EQ(white.error, kImgOk);
    transparent = 0;
    for (std::size_t pixel = 0; pixel * 4 < rgba.size(); ++pixel) {
        if (rgba[pixel * 4 + 3] != 0) continue;
        for (int c = 0; c < 3; ++c) EXPECT_EQ(white.rgb[pixel * 3 + c], 255);
        ++transparent;
    }
    EXPECT_GT(transparent, 0);
}

TEST(PngReaderSuite, GrayBecomesEqualChannels) {
    REQUIRE_CORPUS(suite, "pngsuite");
    UseHolderSettings();
    for (const char* name : {"basn0g01.png", "basn0g16.png", "basn4a16.png"}) {
        Decoded gray = Decode(suite / "png" / name);
        ASSERT_EQ(gray.error, kImgOk) << name;
        for (std::size_t at = 0; at < gray.rgb.size(); at += 3) {
            ASSERT_EQ(gray.rgb[at], gray.rgb[at + 1]) << name;
            ASSERT_EQ(gray.rgb[at], gray.rgb[at + 2]) << name;
        }
    }
    Decoded bilevel = Decode(suite / "png" / "basn0g01.png");
    // The 1-bit file must give only full black and full white.
    EXPECT_TRUE(std::all_of(bilevel.rgb.begin(), bilevel.rgb.end(), [](std::uint8_t v) { return v == 0 || v == 255; }));
}

TEST(PngReaderSuite, ScreenGammaMattersOnlyWithGama) {
    REQUIRE_CORPUS(suite, "pngsuite");
    UseHolderSettings();
    // No gAMA chunk: the file is taken as made for the screen, whatever its gamma.
    Decoded at22 = Decode(suite / "png" / "f00n2c08.png");
    for (double screenGamma : {1.0, 2.9}) {
        ImgSetPngGamma(screenGamma);
        // Decoding at screen gamma 1.0 and 2.9 must match the 2.2 result byte for byte.
        EXPECT_TRUE(Decode(suite / "png" / "f00n2c08.png").rgb == at22.rgb) << screenGamma;
    }
    // gAMA 0.45 on a 2.2 screen is within libpng's threshold, so the samples stay as stored;
    // the library's own default of 2.9 brightens them.
    ImgSetPngGamma(kHolderScreenGamma);
    Decoded unchanged = Decode(suite / "png" / "g04n2c08.png");
    std::vector<double> stored = ReadJsonNumbers(suite / "json" / "g04n2c08.json");
    // Decoded pixels take three bytes and JSON pixels four, hence the different strides.
    for (std::size_t pixel = 0; pixel < unchanged.rgb.size() / 3; ++pixel)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(unchanged.rgb[pixel * 3 + c], stored[pixel * 4 + c]) << pixel;
    ImgSetPngGamma(2.9);
    Decoded brighter = Decode(suite / "png" / "g04n2c08.png");
    int largestRaise = 0;
    for (std::size_t i = 0; i < brighter.rgb.size(); ++i) {
        // No sample may get darker.
        ASSERT_GE(brighter.rgb[i], unchanged.rgb[i]) << i;
        largestRaise = std::max(largestRaise, brighter.rgb[i] - unchanged.rgb[i]);
    }
    EXPECT_GE(largestRaise, 20);  // mid-gray 128 becomes about 151 with exponent 1 / (0.45 x 2.9)
}

TEST(PngReaderSuite, TextChunksAreListedInOrder) {
    REQUIRE_CORPUS(suite, "pngsuite");
    const std::vector<std::string> keywords{"Title", "Author", "Copyright", "Description", "Software", "Disclaimer"};
    for (const char* name : {"ct1n0g04.png", "ctzn0g04.png", "cten0g04.png", "ctjn0g04.png"}) {
        ASSERT_EQ(Decode(suite / "png" / name).error, kImgOk) << name;
        auto list = KeywordsAndTexts();
        ASSERT_EQ(list.size(), keywords.size()) << name;
        for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].first, keywords[i]) << name;
        EXPECT_EQ(list[5].second, std::string(name) == "ctjn0g04.png" ? "フリーウェア。" : "Freeware.") << name;
    }
    // The zTXt entries come back decompressed.
    ASSERT_EQ(Decode(suite / "png" / "ctzn0g04.png").error, kImgOk);
    EXPECT_EQ(KeywordsAndTexts()[2].second, "Copyright Willem van Schaik, Singapore 1995-96");

    // A failed read leaves the list empty.
    ExpectRefused(suite / "png" / "xcsn0g01.png", kImgBadPng);
    // The count is 0 right after the refused read.
    EXPECT_EQ(ImgGetPngTextCount(), 0);
}

// ---- Built files -------------------------------------------------------------------

TEST(PngReader, TextsAfterTheImageFollowThoseBefore) {
    testsupport::ScratchDir scratch;
    PngBuilder png;
    // A tEXt before IDAT, then zTXt, iTXt and an empty tEXt after it. All four must be listed in
    // file order.
    png.RgbHeader(2, 1)
        .Text("Before", "first")
        .RgbData({{10, 20, 30, 40, 50, 60}})
        .CompressedText("After", "second, packed")
        .InternationalText("Last", "third")
        .Text("Empty", "")
        .End();
    UseHolderSettings();
    Decoded decoded = Decode(scratch.Write("texts.png", png.bytes()));
    ASSERT_EQ(decoded.error, kImgOk);
    // There is no gAMA, so the samples come back exactly as stored.
    EXPECT_EQ(decoded.rgb, (std::vector<std::uint8_t>{10, 20, 30, 40, 50, 60}));
    using Entry = std::pair<std::string, std::string>;
    EXPECT_EQ(KeywordsAndTexts(), (std::vector<Entry>{{"Before", "first"}, {"After", "second, packed"},
                                                      {"Last", "third"}, {"Empty", ""}}));
}

TEST(PngReader, PictureTooLargeForA32BitBlockIsRefusedWith1) {
    // 60000 x 30000 x 3 bytes is 5.4 GB: libpng accepts the header, the size rule must not.
    testsupport::ScratchDir scratch;
    PngBuilder png;
    // The IDAT inflates to only 60001 bytes, far less than the picture needs. The expected code is
    // kImgNoMemory, not kImgBadPng, so the size must be refused before the short data would be
    // noticed.
    png.RgbHeader(60000, 30000).Chunk("IDAT", PngBuilder::Compressed(Bytes(60001, 0))).End();
    ExpectRefused(scratch.Write("huge.png", png.bytes()), kImgNoMemory);
}

TEST(PngReader, DamagedDataIsRefusedWith15) {
    testsupport::ScratchDir scratch;
    PngBuilder whole;
    std::vector<Bytes> rows(64, Bytes(64 * 3, 0x5a));
    whole.RgbHeader(64, 64).RgbData(rows).End();
    const Bytes& bytes = whole.bytes();

    // Half the file, so the rest of IDAT and the IEND chunk are missing.
    Bytes cut(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    ExpectRefused(scratch.Write("cut.png", cut), kImgBadPng);

    Bytes flipped = bytes;
    flipped[bytes.size() / 2] ^= 0xff;  // inside IDAT: the CRC no longer matches
    ExpectRefused(scratch.Write("crc.png", flipped), kImgBadPng);

    ExpectRefused(scratch.Write("empty.png", {}), kImgBadPng);
    // JPEG start bytes in place of the PNG signature.
    ExpectRefused(scratch.Write("jpeg.png", {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0}), kImgBadPng);
}

TEST(PngReader, ArgumentsAndOpening) {
    testsupport::ScratchDir scratch;
    PngBuilder png;
    png.RgbHeader(1, 1).Text("Kept", "yes").RgbData({{1, 2, 3}}).End();
    fs::path good = scratch.Write("good.png", png.bytes());
    ASSERT_EQ(Decode(good).error, kImgOk);

    std::uint32_t width = 0, height = 0;
    // Each of the three pointers, when null, is refused with kImgBadArgument.
    EXPECT_EQ(ImgReadPng(nullptr, &width, &height), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgBadArgument);
    EXPECT_EQ(ImgReadPng(good.c_str(), nullptr, &height), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgBadArgument);
    EXPECT_EQ(ImgReadPng(good.c_str(), &width, nullptr), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgBadArgument);

    // A file that cannot be opened leaves the previous read's texts alone.
    ExpectRefused(scratch.path() / "missing.png", kImgCannotOpen);
    // The Kept entry from good.png is still listed.
    EXPECT_EQ(ImgGetPngTextCount(), 1);

    // A successful read after a failed one leaves 0.
    Decoded again = Decode(good);
    EXPECT_EQ(again.error, kImgOk);
    EXPECT_EQ(again.width, 1u);
    EXPECT_EQ(again.height, 1u);
    EXPECT_EQ(again.rgb, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(PngReader, ScreenGammaThatLibpngRefusesFailsTheReadCleanly) {
    // The setting is stored unchecked; a zero gamma (whose reciprocal is infinite) must end
    // as a libpng error, not as a picture or a crash.
    testsupport::ScratchDir scratch;
    PngBuilder png;
    png.RgbHeader(1, 1).RgbData({{1, 2, 3}}).End();
    fs::path file = scratch.Write("one.png", png.bytes());
    // A screen gamma of 0 must be refused with kImgBadPng and no leftover block.
    ImgSetPngGamma(0.0);
    ExpectRefused(file, kImgBadPng);
    // With the settings restored, the same file decodes, which shows the refusal came from the
    // gamma alone.
    UseHolderSettings();
    EXPECT_EQ(Decode(file).error, kImgOk);
}
