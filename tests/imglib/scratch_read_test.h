#pragma once
// The fixture of the BMP and PCX reader tests: a file built byte by byte is written to a
// scratch folder and read back; no read may leave a block allocated or hand one over locked.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imglib/imglib.h"
#include "support/scratch_file.h"
#include "tests/imglib/bmp_reference_png.h"

namespace bmppcx {

class ScratchReadTest : public ::testing::Test {
protected:
    RgbPicture ReadBytes(UnsignedReader reader, const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::size_t liveBefore = MemLiveBlocks();
        RgbPicture picture = ReadWith(reader, scratch_.Write(name, bytes));
        EXPECT_EQ(MemLiveBlocks(), liveBefore) << "a block stayed allocated";
        EXPECT_TRUE(picture.handedOverUnlocked);
        return picture;
    }

    testsupport::ScratchDir scratch_;
};

}  // namespace bmppcx
