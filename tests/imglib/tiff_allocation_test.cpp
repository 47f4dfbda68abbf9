// A few kilobytes of TIFF header must not make libtiff reserve gigabytes: the read fails
// cleanly instead. Once found by the fuzzer: 500 x 500 pixels of 43009 samples each ask
// for a 10.7 GB strip buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "imglib/imglib.h"
#include "support/scratch_file.h"

namespace {

using Bytes = std::vector<unsigned char>;

void Put16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Little-endian TIFF, one directory of single-value entries, one strip of `stripBytes` zeros.
Bytes OneStripTiff(std::uint16_t samplesPerPixel, std::uint32_t stripBytes) {
    struct Entry { std::uint16_t tag, type; std::uint32_t value; };
    const std::uint16_t kShort = 3, kLong = 4;
    const std::uint32_t entryCount = 9;
    const std::uint32_t stripOffset = 8 + 2 + 12 * entryCount + 4;
    const Entry entries[] = {
        {256, kShort, 500}, {257, kShort, 500}, {258, kShort, 8}, {259, kShort, 8 /* Deflate */},
        {262, kShort, 1}, {273, kLong, stripOffset}, {277, kShort, samplesPerPixel},
        {278, kShort, 500}, {279, kLong, stripBytes},
    };
    Bytes out = {'I', 'I', 42, 0};
    Put32(out, 8);
    Put16(out, entryCount);
    for (const Entry& e : entries) {
        Put16(out, e.tag);
        Put16(out, e.type);
        Put32(out, 1);
        if (e.type == kShort) {
            Put16(out, static_cast<std::uint16_t>(e.value));
            Put16(out, 0);
        } else {
            Put32(out, e.value);
        }
    }
    Put32(out, 0);
    out.resize(out.size() + stripBytes, 0);
    return out;
}

}  // namespace

TEST(TiffAllocation, HugeStripBufferIsRefusedNotReserved) {
    testsupport::ScratchDir dir;
    const std::size_t before = MemLiveBlocks();
    std::uint32_t width = 7, height = 7;
    MemHandle block = ImgReadTiff(dir.Write("wide.tif", OneStripTiff(43009, 64)).c_str(), &width, &height);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgBadTiff);
    EXPECT_EQ(MemLiveBlocks(), before);
    if (block) MemFree(block);
}
