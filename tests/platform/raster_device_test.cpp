// The in-memory raster device: surfaces, memory contexts, selections, block transfers,
// palettes and the object count that leak checks rely on.
#include <gtest/gtest.h>

#include <vector>

#include "platform/raster.h"
#include "platform/raster_guards.h"

namespace {

// Opaque black, with 0xFF in the alpha byte; surfaces and transfers are expected to hold pixels as
// 32-bit words with that top byte set.
constexpr std::uint32_t kBlack = 0xFF000000u;

// A bitmap whose pixel (x, y) is 0xFF000000 | (y << 8) | x, so every copied pixel tells
// where it came from.
DeviceBitmap* CoordinateBitmap(std::int32_t width, std::int32_t height) {
    std::vector<std::uint8_t> bits;
    // Each 24-bit row is padded to a multiple of 4 bytes: for width 5 that is 15 bytes rounded up
    // to 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    bits.assign(stride * height, 0);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            // Red stays 0, so for coordinates below 256 the word read back is 0xFF000000 | (y <<
            // 8) | x.
            std::uint8_t* p = bits.data() + y * stride + x * 3;  // top-down rows
            p[0] = static_cast<std::uint8_t>(x);                 // blue
            p[1] = static_cast<std::uint8_t>(y);                 // green
        }
    BitmapInfoHeader header;
    header.width = width;
    // A negative height marks the rows as stored top-down, matching how they were filled above.
    header.height = -height;
    header.bitCount = 24;
    ScreenDC screen;
    // The returned bitmap belongs to the caller, who deletes it with DeleteObject.
    return CreateDIBitmap(screen.get(), header, kCbmInit, bits, {}, kDibRgbColors);
}

}  // namespace

TEST(RasterDevice, SurfacesHoldOpaqueWordsAndFillClipped) {
    // Counts are compared with this snapshot, so objects alive before the test do not matter; the
    // final equality shows every object made here was deleted.
    const RasterObjectCounts before = RasterLiveObjects();
    // The surface wraps this caller-owned vector: SurfacePixels returns the same pointer, and
    // drawing writes straight into it.
    std::vector<std::uint32_t> pixels(4 * 3, 0x12345678u);
    DeviceContext* dc = CreateSurfaceDC(pixels.data(), 4, 3);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(SurfacePixels(dc), pixels.data());
    EXPECT_EQ(SurfaceWidth(dc), 4);
    EXPECT_EQ(SurfaceHeight(dc), 3);
    EXPECT_EQ(GetDeviceCaps(dc, DeviceCap::RasterCaps), static_cast<std::int32_t>(kTrueColorRasterCaps));
    // The rectangle from (-5,1) to (2,99) clips to columns 0..1 and rows 1..2 of the 4x3 surface,
    // and the colour gains an opaque alpha byte, giving 0xFFABCDEF.
    EXPECT_TRUE(FillRect(dc, -5, 1, 2, 99, 0xABCDEF));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixels[y * 4 + x], (y >= 1 && x < 2) ? 0xFFABCDEFu : 0x12345678u) << x << "," << y;
    EXPECT_EQ(RasterLiveObjects().deviceContexts, before.deviceContexts + 1);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc)) << "a deleted context is refused";

    // Without a buffer the surface owns its pixels, which start as opaque black.
    DeviceContext* owned = CreateSurfaceDC(2, 2);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(SurfacePixels(owned)[3], kBlack);
    EXPECT_TRUE(DeleteDC(owned));
    // A zero dimension or a null buffer yields no context, so nothing is added to the counts.
    EXPECT_EQ(CreateSurfaceDC(0, 5), nullptr);
    EXPECT_EQ(CreateSurfaceDC(nullptr, 1, 1), nullptr);
    EXPECT_EQ(RasterLiveObjects(), before);
}

TEST(RasterDevice, BlockTransferIsUnscaledAndClippedToBothSurfaces) {
    struct Case {
        // Destination origin and size on the 7x6 surface, then the source origin inside the 5x4
        // bitmap.
        std::int32_t x, y, cx, cy, sx, sy;
    };
    // The cases start off the surface's corner, read from before the bitmap's corner, leave room
    // for one pixel at (6,5), and give zero or negative sizes that copy nothing yet still succeed.
    const Case cases[] = {
        {0, 0, 5, 4, 0, 0},    {2, 1, 5, 4, 0, 0},   {-2, -1, 5, 4, 0, 0}, {1, 1, 2, 2, 3, 2},
        {0, 0, 99, 99, -2, -1}, {6, 5, 3, 3, 0, 0},  {0, 0, 0, 3, 0, 0},   {3, 2, -1, 2, 0, 0},
    };
    DeviceBitmap* bitmap = CoordinateBitmap(5, 4);
    ASSERT_NE(bitmap, nullptr);
    for (const Case& c : cases) {
        // A blue fill marks every pixel the transfer must leave alone.
        std::vector<std::uint32_t> surface(7 * 6, 0xFF0000FFu);
        DeviceContext* target = CreateSurfaceDC(surface.data(), 7, 6);
        MemoryDC memory(target);
        // Selecting the coordinate bitmap into a memory context compatible with the target makes
        // it the transfer's source.
        BitmapSelection selection(memory.get(), bitmap);
        ASSERT_TRUE(selection.selected());
        EXPECT_TRUE(BitBlt(target, c.x, c.y, c.cx, c.cy, memory.get(), c.sx, c.sy, kSrcCopy));
        for (int ty = 0; ty < 6; ++ty)
            for (int tx = 0; tx < 7; ++tx) {
                // fx and fy are the source coordinates a target pixel maps to; being unscaled, the
                // mapping is a plain offset. A pixel is copied only if it lies in the destination
                // rectangle and its source lies in the bitmap: for case {1,1,2,2,3,2}, target
                // (2,2) reads source (4,3) and becomes 0xFF000304.
                const int fx = tx - c.x + c.sx, fy = ty - c.y + c.sy;
                const bool copied = tx >= c.x && tx < c.x + c.cx && ty >= c.y && ty < c.y + c.cy && fx >= 0 &&
                                    fx < 5 && fy >= 0 && fy < 4;
                const std::uint32_t expected = copied ? kBlack | (fy << 8) | fx : 0xFF0000FFu;
                ASSERT_EQ(surface[ty * 7 + tx], expected)
                    << "at " << tx << "," << ty << " for blit at " << c.x << "," << c.y;
            }
        DeleteDC(target);
    }
    // Deletion succeeds because each iteration's selection guard took the bitmap back out of its
    // memory context.
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(RasterDevice, TransferNeedsTheCapabilityAndAWorkingDevice) {
    DeviceBitmap* bitmap = CoordinateBitmap(2, 2);
    // One device lacks the block-transfer capability and the other is told to fail transfers; both
    // must refuse the copy.
    DeviceTraits noBlit;
    noBlit.rasterCaps = kRcDiBitmap;
    DeviceTraits failing;
    failing.faults.failBlockTransfer = true;
    for (const DeviceTraits& traits : {noBlit, failing}) {
        DeviceContext* target = CreateSurfaceDC(2, 2, traits);
        MemoryDC memory(target);
        BitmapSelection selection(memory.get(), bitmap);
        EXPECT_FALSE(BitBlt(target, 0, 0, 2, 2, memory.get(), 0, 0, kSrcCopy));
        EXPECT_EQ(SurfacePixels(target)[0], kBlack);
        DeleteDC(target);
    }
    DeviceContext* target = CreateSurfaceDC(2, 2);
    // A raster operation other than kSrcCopy is refused, here with the target as its own source.
    EXPECT_FALSE(BitBlt(target, 0, 0, 2, 2, target, 0, 0, 0x00EE0086 /* SRCPAINT */));
    DeleteDC(target);
    DeleteObject(bitmap);
}

TEST(RasterDevice, SelectedObjectsCannotBeDeletedOrShared) {
    const RasterObjectCounts before = RasterLiveObjects();
    // A null argument makes the context compatible with the screen; the second is made from the
    // first.
    DeviceContext* first = CreateCompatibleDC(nullptr);
    DeviceContext* second = CreateCompatibleDC(first);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    DeviceBitmap* bitmap = CreateCompatibleBitmap(first, 3, 2);
    ASSERT_NE(bitmap, nullptr);

    // Selecting returns the bitmap it replaced, here the context's stock bitmap, which must be
    // selected back to free the created one; the context then takes the bitmap's width.
    DeviceBitmap* stock = SelectBitmap(first, bitmap);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(SurfaceWidth(first), 3);
    EXPECT_EQ(SelectBitmap(second, bitmap), nullptr) << "a bitmap lives in one context at a time";
    EXPECT_FALSE(DeleteObject(bitmap)) << "selected bitmaps stay";
    // Reselecting the stock bitmap returns the created one and takes it out of the context.
    EXPECT_EQ(SelectBitmap(first, stock), bitmap);
    EXPECT_EQ(GetCurrentBitmap(first), stock);

    Palette* palette = CreatePalette(kPaletteVersion, std::vector<PaletteEntry>{{1, 2, 3, 0}});
    ASSERT_NE(palette, nullptr);
    // Unlike a bitmap, one palette can be selected into two contexts at once; each selection
    // returns the stock palette it replaced, and deletion is refused while any context holds it.
    EXPECT_EQ(SelectPalette(first, palette, false), GetStockPalette());
    EXPECT_EQ(SelectPalette(second, palette, false), GetStockPalette());
    EXPECT_FALSE(DeleteObject(palette));
    SelectPalette(first, GetStockPalette(), false);
    EXPECT_FALSE(DeleteObject(palette)) << "still selected into the second context";

    // Deleting a context lets go of what was selected into it.
    SelectBitmap(second, bitmap);
    EXPECT_TRUE(DeleteDC(second));
    EXPECT_TRUE(DeleteObject(palette));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(first));
    EXPECT_TRUE(DeleteObject(GetStockPalette())) << "stock objects accept deletion and stay";
    // A non-zero count of entries read shows the stock palette still works after its deletion was
    // accepted.
    EXPECT_NE(GetPaletteEntries(GetStockPalette(), 0, 1, std::vector<PaletteEntry>(1).data()), 0u);
    EXPECT_EQ(RasterLiveObjects(), before);
}

TEST(RasterDevice, OnlyMemoryContextsTakeBitmaps) {
    DeviceContext* surface = CreateSurfaceDC(2, 2);
    DeviceBitmap* bitmap = CreateCompatibleBitmap(surface, 2, 2);
    // A plain surface context is not a memory context, so selection fails; a memory context on a
    // device with refuseBitmapSelection fails in the same way.
    EXPECT_EQ(SelectBitmap(surface, bitmap), nullptr);
    DeviceTraits refusing;
    refusing.faults.refuseBitmapSelection = true;
    DeviceContext* picky = CreateSurfaceDC(2, 2, refusing);
    MemoryDC memory(picky);
    EXPECT_EQ(SelectBitmap(memory.get(), bitmap), nullptr);
    DeviceTraits noMemory;
    // noCompatibleDC makes the device unable to produce memory contexts.
    noMemory.faults.noCompatibleDC = true;
    DeviceContext* barren = CreateSurfaceDC(2, 2, noMemory);
    EXPECT_EQ(CreateCompatibleDC(barren), nullptr);
    DeleteDC(barren);
    DeleteDC(picky);
    DeleteDC(surface);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(RasterDevice, PalettesChangeNoPixelAndFeedThePaletteDevicesSystemPalette) {
    std::vector<PaletteEntry> colors{{10, 20, 30, 0}, {40, 50, 60, 0}};
    Palette* palette = CreatePalette(kPaletteVersion, colors);
    ASSERT_NE(palette, nullptr);
    // A version other than kPaletteVersion, or an empty entry list, gives no palette.
    EXPECT_EQ(CreatePalette(0x200, colors), nullptr);
    EXPECT_EQ(CreatePalette(kPaletteVersion, {}), nullptr);

    DeviceContext* trueColor = CreateSurfaceDC(1, 1);
    SelectPalette(trueColor, palette, false);
    // On a true-colour device realizing maps no entries, and the system palette reads back empty.
    EXPECT_EQ(RealizePalette(trueColor), 0);
    PaletteEntry system[256];
    EXPECT_EQ(GetSystemPaletteEntries(trueColor, 0, 255, system), 0u);
    // Neither selecting nor realizing touches pixels: the surface is still black.
    EXPECT_EQ(SurfacePixels(trueColor)[0], kBlack);
    SelectPalette(trueColor, GetStockPalette(), false);

    DeviceTraits paletted;
    // Adding kRcPalette makes the device palette-based, with 256 system entries.
    paletted.rasterCaps = kTrueColorRasterCaps | kRcPalette;
    DeviceContext* device = CreateSurfaceDC(1, 1, paletted);
    EXPECT_EQ(GetDeviceCaps(device, DeviceCap::SizePalette), 256);
    SelectPalette(device, palette, false);
    // Both entries are realized, landing at indices 10 and 11, the first slots after the low
    // static colours.
    EXPECT_EQ(RealizePalette(device), 2);
    ASSERT_EQ(GetSystemPaletteEntries(device, 0, 255, system), 255u);
    EXPECT_EQ(system[10].red, 10);
    EXPECT_EQ(system[11].blue, 60);
    EXPECT_EQ(system[9].red, 166) << "the static colours keep the ends";
    EXPECT_EQ(system[0].red, 0);
    // Reading from 250 is cut at the table's end: 256 - 250 = 6 entries.
    EXPECT_EQ(GetSystemPaletteEntries(device, 250, 255, system), 6u);
    SelectPalette(device, GetStockPalette(), false);
    DeleteDC(device);
    DeleteDC(trueColor);
    EXPECT_TRUE(DeleteObject(palette));
}

TEST(RasterDevice, ScreenCanBeMadeUnavailableOrPaletted) {
    {
        // The guard swaps in a screen device for its scope; here the screen is unavailable, so the
        // screen context, a screen-compatible memory context and a capability query on a null
        // context all come back empty.
        ScopedScreenDevice gone(DeviceTraits{}, false);
        EXPECT_EQ(GetScreenDC(), nullptr);
        EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
        EXPECT_EQ(GetDeviceCaps(nullptr, DeviceCap::RasterCaps), 0);
    }
    {
        DeviceTraits paletted;
        paletted.rasterCaps = kTrueColorRasterCaps | kRcPalette;
        ScopedScreenDevice screen(paletted);
        ScreenDC dc;
        EXPECT_EQ(GetDeviceCaps(dc.get(), DeviceCap::RasterCaps), static_cast<std::int32_t>(paletted.rasterCaps));
    }
    // With both guards out of scope the default screen is back: true colour at 32 bits per pixel.
    ScreenDC dc;
    ASSERT_NE(dc.get(), nullptr);
    EXPECT_EQ(GetDeviceCaps(dc.get(), DeviceCap::RasterCaps), static_cast<std::int32_t>(kTrueColorRasterCaps));
    EXPECT_EQ(GetDeviceCaps(dc.get(), DeviceCap::BitsPixel), 32);
    EXPECT_FALSE(DeleteDC(dc.get())) << "the screen's context is released, not deleted";
}
