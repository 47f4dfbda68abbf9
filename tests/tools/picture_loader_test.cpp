// The tool's size rule and scaled copy, checked in-process.
#include "tools/picture_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imglib/imglib.h"

namespace {

// Each row gives source size, box and expected fit; 1000x1 and 3x1000 truncate one side to 0, and
// 641x480 truncates 239.6 to 239.
TEST(FitIntoBox, KeepsProportionsAndEnlargesSmallPictures) {
    struct Case {
        std::int32_t w, h, boxW, boxH, fitW, fitH;
    };
    const Case cases[] = {{400, 300, 200, 200, 200, 150}, {300, 400, 200, 200, 150, 200},
                          {50, 25, 200, 200, 200, 100},   {100, 100, 200, 200, 200, 200},
                          {1000, 1, 200, 150, 200, 0},    {3, 1000, 150, 200, 0, 200},
                          {641, 480, 320, 240, 320, 239}};
    for (const Case& c : cases) {
        const BoxFit fit = FitIntoBox(c.w, c.h, c.boxW, c.boxH);
        EXPECT_EQ(fit.width, c.fitW) << c.w << "x" << c.h;
        EXPECT_EQ(fit.height, c.fitH) << c.w << "x" << c.h;
    }
}

// Allocates a width*height*3 block owned by p.pixels and fills byte i with i*13 truncated to 8
// bits.
void FillPicture(LoadedPicture& p, std::int32_t width, std::int32_t height) {
    p.pixels.reset(MemAlloc(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3));
    auto* bytes = static_cast<std::uint8_t*>(MemLock(p.pixels.get()));
    for (std::int32_t i = 0; i < width * height * 3; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13);
    MemUnlock(p.pixels.get());
    p.width = width;
    p.height = height;
}

TEST(ScaleIntoBox, CopyHoldsWhatTheLibraryResamplesInto) {
    LoadedPicture picture;
    FillPicture(picture, 4, 2);
    std::vector<std::uint8_t> source(4 * 2 * 3);
    std::memcpy(source.data(), MemLock(picture.pixels.get()), source.size());
    MemUnlock(picture.pixels.get());
    // The expected bytes come from calling ImgResizeRgb directly on a copy of the source; 4x2 in a
    // 6x6 box fits to 6x3.
    std::vector<std::uint8_t> expected(6 * 3 * 3, 0);
    ImgResizeRgb(source.data(), 4, 2, expected.data(), 6, 3);

    const std::size_t liveBefore = MemLiveBlocks();
    ScaleIntoBox(picture, 6, 6);
    EXPECT_EQ(picture.code, 0);
    EXPECT_EQ(picture.width, 6);
    EXPECT_EQ(picture.height, 3);
    ASSERT_NE(picture.pixels.get(), nullptr);
    // Lock count 0 shows the copy was unlocked before it was handed over.
    EXPECT_EQ(MemLockCount(picture.pixels.get()), 0u);
    EXPECT_EQ(MemLiveBlocks(), liveBefore);  // the source block was freed for the copy
    EXPECT_EQ(0, std::memcmp(MemLock(picture.pixels.get()), expected.data(), expected.size()));
    MemUnlock(picture.pixels.get());
}

TEST(ScaleIntoBox, FailsWithTheHolderCodesAndFreesEverything) {
    const std::size_t liveBefore = MemLiveBlocks();
    {
        LoadedPicture thin;
        FillPicture(thin, 1000, 1);
        ScaleIntoBox(thin, 200, 150);  // the fitted height is 0: no usable block
        EXPECT_EQ(thin.code, 1);
        EXPECT_EQ(thin.pixels.get(), nullptr);
        EXPECT_EQ(thin.width, 0);
        LoadedPicture empty;
        // A default picture holds no block, so the result is code 5.
        ScaleIntoBox(empty, 200, 150);
        EXPECT_EQ(empty.code, 5);
    }
    EXPECT_EQ(MemLiveBlocks(), liveBefore);
}

}  // namespace
