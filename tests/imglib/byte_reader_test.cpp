// The byte source of the own decoders: it never hands out more than the file holds, also
// across its internal buffer's refills.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "imglib/byte_reader.h"
#include "support/scratch_file.h"

namespace {

// Longer than the internal buffer, so reads cross refills.
std::vector<unsigned char> Counting(std::size_t size) {
    std::vector<unsigned char> bytes(size);
    // Multiplying by 7 and wrapping to a byte makes neighbouring bytes differ, so an off-by-one
    // copy is caught. For example, byte 37 holds 259 mod 256 = 3.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 7);
    return bytes;
}

}  // namespace

TEST(ByteReader, ReadsAcrossRefillsAndStopsAtTheEnd) {
    testsupport::ScratchDir dir;
    // 100000 bytes, so the 70000-byte read and the read after it both cross refills of the
    // internal buffer.
    const std::vector<unsigned char> bytes = Counting(100000);
    ByteReader reader(dir.Write("data", bytes).c_str());
    ASSERT_TRUE(reader.IsOpen());

    std::uint8_t first = 0;
    ASSERT_TRUE(reader.ReadByte(first));
    EXPECT_EQ(first, bytes[0]);
    std::vector<std::uint8_t> middle(70000);
    ASSERT_TRUE(reader.ReadExact(middle.data(), middle.size()));
    EXPECT_TRUE(std::equal(middle.begin(), middle.end(), bytes.begin() + 1));
    // One byte from ReadByte plus 70000 from ReadExact gives 70001.
    EXPECT_EQ(reader.Tell(), 70001u);

    // A read past the end delivers what is there and reports the count.
    std::vector<std::uint8_t> rest(40000, 0xAA);
    // 100000 − 70001 = 29999 bytes remain, fewer than the 40000 asked for.
    EXPECT_EQ(reader.Read(rest.data(), rest.size()), 29999u);
    EXPECT_EQ(rest[29998], bytes[99999]);
    EXPECT_EQ(rest[29999], 0xAA) << "nothing is written past what was read";
    std::uint8_t after = 0x55;
    EXPECT_FALSE(reader.ReadByte(after));
    // A failed ReadByte leaves its output variable unchanged.
    EXPECT_EQ(after, 0x55);
    EXPECT_FALSE(reader.ReadExact(rest.data(), 1));
}

TEST(ByteReader, SeeksSkipsAndReadsLittleEndian) {
    testsupport::ScratchDir dir;
    const std::vector<unsigned char> bytes = Counting(70000);
    ByteReader reader(dir.Write("data", bytes).c_str());

    // After the 2-byte read the position is 65002. Skipping 4000 reaches 69002, which is where the
    // expected dword's bytes are taken from.
    ASSERT_TRUE(reader.Seek(65000));
    std::uint16_t word = 0;
    ASSERT_TRUE(reader.ReadU16LE(word));
    EXPECT_EQ(word, bytes[65000] | bytes[65001] << 8);
    ASSERT_TRUE(reader.Skip(4000));
    std::uint32_t dword = 0;
    ASSERT_TRUE(reader.ReadU32LE(dword));
    EXPECT_EQ(dword, static_cast<std::uint32_t>(bytes[69002] | bytes[69003] << 8 | bytes[69004] << 16) |
                         static_cast<std::uint32_t>(bytes[69005]) << 24);

    // The position is now 69006, and 69006 + 1000 is past the 70000-byte end.
    EXPECT_FALSE(reader.Skip(1000)) << "skipping past the end fails";
    ASSERT_TRUE(reader.Seek(3));
    EXPECT_EQ(reader.Tell(), 3u);
    ASSERT_TRUE(reader.Seek(80000)) << "a seek past the end is allowed";
    std::uint8_t value = 0;
    EXPECT_FALSE(reader.ReadByte(value)) << "but delivers nothing";
}

TEST(ByteReader, MissingFileOrPathReadsNothing) {
    testsupport::ScratchDir dir;
    // A null path and a missing file must behave the same: not open, and every read, skip and seek
    // fails.
    auto expectNothing = [](ByteReader& reader) {
        EXPECT_FALSE(reader.IsOpen());
        std::uint8_t value = 0;
        EXPECT_FALSE(reader.ReadByte(value));
        EXPECT_FALSE(reader.Skip(1));
        EXPECT_FALSE(reader.Seek(0));
    };
    ByteReader noPath(nullptr);
    expectNothing(noPath);
    ByteReader absent((dir.path() / "absent").c_str());
    expectNothing(absent);
}
