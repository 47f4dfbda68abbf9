// LZW streams the suites do not cover, written code by code: the code that is defined by
// its own use (KwKwK), a full table kept until a late clear code, tables that loop, and
// data that stops early. Indices 0..3 come out as the four fixture colours.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gif_fixture.h"
#include "imglib/gif_lzw_decoder.h"
#include "imglib/gif_reader.h"
#include "imglib/imglib.h"
#include "support/corpus.h"

using namespace giftest;

namespace {

constexpr int kClear = 4;  // initial code size 2
constexpr int kEnd = 5;

Decoded DecodeCodes(std::uint16_t width, std::uint16_t height, const std::vector<int>& codes,
                    std::size_t subBlockSize = 255) {
    return DecodeBytes(GifBuilder().Image(width, height, 2, PackCodes(2, codes), {}, false, subBlockSize).Trailer().bytes());
}

}  // namespace

TEST(GifLzw, CodeDefinedByItsOwnUseRepeatsThePreviousString) {
    // 7 arrives while entry 7 is the next to be made: it is "1" + its own first index. The
    // same holds for 9 right after 6 = "2 1".
    Decoded image = DecodeCodes(3, 3, {kClear, 2, 1, 7, 6, 9, kEnd});
    ASSERT_EQ(image.error, kImgOk);
    EXPECT_EQ(image.pixels, ColorsOf({2, 1, 1, 1, 2, 1, 2, 1, 2}, kFourColors));
}

TEST(GifLzw, FullTableKeepsTwelveBitCodesUntilAClearCode) {
    // 4091 literal codes fill entries 6..4095; entry 4095 is literal 4089 followed by the
    // first index of literal 4090, i.e. "1 2". Then two 12-bit codes with the table full, a
    // 12-bit clear code and 3-bit codes again. Sub-blocks of one byte make 12-bit codes span
    // three of them.
    std::vector<int> codes{kClear};
    std::vector<std::uint8_t> expected;
    for (int i = 0; i <= 4090; ++i) {
        codes.push_back(i % 4);
        expected.push_back(static_cast<std::uint8_t>(i % 4));
    }
    codes.insert(codes.end(), {4095, 3, kClear, 2, 1, kEnd});
    expected.insert(expected.end(), {1, 2, 3, 2, 1});
    ASSERT_EQ(expected.size(), 64u * 64u);
    for (std::size_t subBlockSize : {255u, 1u}) {
        Decoded image = DecodeCodes(64, 64, codes, subBlockSize);
        ASSERT_EQ(image.error, kImgOk) << "sub-blocks of " << subBlockSize;
        EXPECT_EQ(image.pixels, ColorsOf(expected, kFourColors)) << "sub-blocks of " << subBlockSize;
    }
}

TEST(GifLzw, RepeatedClearCodesResetOnce) {
    // A clear code right after a clear code is another reset, not a pixel.
    Decoded image = DecodeCodes(2, 2, {kClear, kClear, 1, 2, kClear, kClear, 3, 1, kEnd});
    ASSERT_EQ(image.error, kImgOk);
    EXPECT_EQ(image.pixels, ColorsOf({1, 2, 3, 1}, kFourColors));
}

TEST(GifLzw, CodeThatIsItsOwnPrefixEndsDecoding) {
    // 7 arrives undefined and becomes the previous code, so the entry made next (7) gets
    // itself as prefix. Decoding 7 then stops; the 2s after it never come out.
    Decoded image = DecodeCodes(3, 2, {kClear, 3, 7, 1, 7, 2, 2, kEnd});
    ASSERT_EQ(image.error, kImgOk);
    EXPECT_EQ(image.pixels, ColorsOf({3, 3, 3, 1, 0, 0}, kFourColors));
}

TEST(GifLzw, StringLongerThanTheStackEndsDecoding) {
    // 10 and then 9 arrive before they are defined, so entry 9 gets prefix 10 and entry 10
    // prefix 9: expanding 9 runs round that loop until the stack is full. The string is
    // dropped and the codes after it are not read.
    Decoded image = DecodeCodes(4, 3, {kClear, 3, 1, 2, 10, 9, 1, 9, 2, 2, kEnd});
    ASSERT_EQ(image.error, kImgOk);
    EXPECT_EQ(image.pixels, ColorsOf({3, 1, 2, 2, 2, 0, 0, 2, 1, 0, 0, 0}, kFourColors));
}

TEST(GifLzw, DataEndingEarlyLeavesEntryZero) {
    // No end code: the terminator ends the data after four pixels.
    Decoded noEnd = DecodeBytes(GifBuilder().Image(3, 2, 2, LiteralStream(2, {1, 2, 3, 1}, false)).bytes());
    ASSERT_EQ(noEnd.error, kImgOk);
    EXPECT_EQ(noEnd.pixels, ColorsOf({1, 2, 3, 1, 0, 0}, kFourColors));

    // The file stops inside the data: four one-byte sub-blocks hold the clear code, six
    // pixels and the end code (3 bits wide, 4 from the fifth code on); the file is cut
    // after the third sub-block's count. The 16 bits that arrived hold four whole pixels.
    std::vector<std::uint8_t> bytes = GifBuilder().Image(3, 2, 2, LiteralStream(2, {1, 2, 3, 1, 2, 3}), {}, false, 1).bytes();
    bytes.resize(bytes.size() - 4);
    Decoded cut = DecodeBytes(bytes);
    ASSERT_EQ(cut.error, kImgOk);
    EXPECT_EQ(cut.pixels, ColorsOf({1, 2, 3, 1, 0, 0}, kFourColors));

    // Not a single code: every pixel keeps entry 0.
    Decoded empty = DecodeBytes(GifBuilder().Image(2, 1, 2, {}).bytes());
    ASSERT_EQ(empty.error, kImgOk);
    EXPECT_EQ(empty.pixels, ColorsOf({0, 0}, kFourColors));
}

TEST(GifLzw, CodesSpanningOneByteSubBlocks) {
    // 9-bit codes in one-byte sub-blocks: every code needs two or three of them.
    Decoded image = DecodeBytes(GifBuilder().Image(4, 1, 8, PackCodes(8, {256, 1, 2, 3, 1, 257}), {}, false, 1).bytes());
    ASSERT_EQ(image.error, kImgOk);
    EXPECT_EQ(image.pixels, ColorsOf({1, 2, 3, 1}, kFourColors));
}

TEST(GifLzw, LargestInitialCodeSizeDecodes) {
    // Initial code size 11: 12-bit codes from the start, clear code 2048.
    Decoded image = DecodeBytes(GifBuilder().Image(3, 1, 11, PackCodes(11, {2048, 3, 1, 2, 2049})).bytes());
    ASSERT_EQ(image.error, kImgOk);
    EXPECT_EQ(image.pixels, ColorsOf({3, 1, 2}, kFourColors));
}

namespace {

// Image data as it stands in a file: the initial code size, then sub-blocks.
std::vector<std::uint8_t> ImageData(int initialCodeSize, const std::vector<std::uint8_t>& packed) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(initialCodeSize)};
    for (std::size_t at = 0; at < packed.size(); at += 255) {
        std::size_t count = std::min<std::size_t>(255, packed.size() - at);
        bytes.push_back(static_cast<std::uint8_t>(count));
        bytes.insert(bytes.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                     packed.begin() + static_cast<std::ptrdiff_t>(at + count));
    }
    bytes.push_back(0);
    return bytes;
}

// Decodes up to `limit` indices one at a time (the stack path only) or in rows of varying
// width (the direct path where it applies); both must give the same indices.
std::vector<std::uint8_t> DecodeData(const std::filesystem::path& path, std::size_t limit, bool inRows) {
    GifReader reader(path.c_str());
    std::uint8_t initialCodeSize = 0;
    EXPECT_TRUE(reader.source.ReadByte(initialCodeSize));
    GifLzwDecoder decoder(reader);
    decoder.Init(initialCodeSize);
    std::vector<std::uint8_t> out(limit, 0xEE);
    std::size_t done = 0;
    if (inRows) {
        for (std::size_t row = 1; done < limit; row = row % 97 + 1) {
            std::size_t want = std::min(row, limit - done);
            std::size_t got = decoder.FillIndices(out.data() + done, want);
            done += got;
            if (got < want) break;
        }
    } else {
        for (int index; done < limit && (index = decoder.NextIndex()) >= 0;) out[done++] = static_cast<std::uint8_t>(index);
    }
    out.resize(done);
    return out;
}

void ExpectPathsAgree(const std::vector<std::uint8_t>& data, std::size_t limit, const std::string& what) {
    testsupport::ScratchDir dir;
    std::filesystem::path path = dir.Write("data.bin", data);
    EXPECT_EQ(DecodeData(path, limit, true), DecodeData(path, limit, false)) << what;
}

}  // namespace

TEST(GifLzw, DirectAndStackPathsAgree) {
    std::mt19937 random(12345);
    for (int round = 0; round < 200; ++round) {
        int initialCodeSize = 2 + round % 7;
        int clear = 1 << initialCodeSize;
        // Mostly codes that are defined or next to be (well-formed, with KwKwK), sometimes a
        // clear code, and in odd rounds garbage beyond the table as well.
        std::vector<int> codes{clear};
        int next = clear + 2;
        bool fresh = true;
        for (int i = 0; i < 3000; ++i) {
            int code;
            int pick = static_cast<int>(random() % 100);
            if (pick == 0) {
                code = clear;
            } else if (round % 2 == 1 && pick < 4) {
                code = static_cast<int>(random() % 4096);
            } else {
                code = static_cast<int>(random() % static_cast<unsigned>(fresh ? clear : next + 1));
                if (code == clear || code == clear + 1) code = 0;
            }
            codes.push_back(code);
            if (code == clear) {
                next = clear + 2;
                fresh = true;
            } else if (fresh) {
                fresh = false;
            } else if (next < 4096) {
                ++next;
            }
        }
        codes.push_back(clear + 1);
        // Garbage wider than the current code width is cut to it by the packer.
        ExpectPathsAgree(ImageData(initialCodeSize, PackCodes(initialCodeSize, codes)), 50000,
                         "round " + std::to_string(round));
    }
}
