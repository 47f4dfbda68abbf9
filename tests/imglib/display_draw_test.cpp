// ImgDrawRgb: RGB pixels land unscaled at (x, y) of the target, limited by cx x cy and the
// target's edges; every failure leaves its code, the target untouched and nothing behind.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "imglib/imglib.h"
#include "platform/raster.h"

namespace {

// Opaque fill colour of every target pixel before drawing. Any pixel still holding it was not
// written by the call under test.
constexpr std::uint32_t kGround = 0xFF102030u;
// A 9 x 8 target leaves room around the 5 x 4 picture, so the clipping cases can cross each edge
// and still keep pixels inside.
constexpr int kTargetWidth = 9, kTargetHeight = 8;

// Pixels are packed three bytes each (R, G, B), row after row with no padding, so pixel (x, y)
// starts at byte (y * width + x) * 3.
struct Picture {
    int width, height;
    std::vector<std::uint8_t> rgb;
    // Builds the target's word form of a picture pixel with alpha forced to 0xFF. For example,
    // bytes 0x12, 0x34, 0x56 give 0xFF123456, which can be compared directly with the surface
    // words.
    std::uint32_t Word(int x, int y) const {
        const std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
        return 0xFF000000u | (p[0] << 16) | (p[1] << 8) | p[2];
    }
};

Picture RandomPicture(int width, int height) {
    // Seeded from the size, so the same size gives the same bytes on every run. For example, 5 x 4
    // seeds 5 * 31 + 4 = 159.
    std::mt19937 random(static_cast<unsigned>(width * 31 + height));
    // Casts to size_t before multiplying, so the byte count width * height * 3 is not computed in
    // int.
    Picture picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    for (auto& byte : picture.rgb) byte = static_cast<std::uint8_t>(random());
    return picture;
}

struct Target {
    // Declared before dc, so the buffer exists when CreateSurfaceDC receives its data pointer. The
    // destructor body deletes the DC before the buffer is freed.
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kTargetWidth * kTargetHeight, kGround);
    DeviceContext* dc;
    explicit Target(const DeviceTraits& traits = {}) : dc(CreateSurfaceDC(pixels.data(), kTargetWidth, kTargetHeight, traits)) {}
    ~Target() { DeleteDC(dc); }
};

// Every target pixel is the picture's pixel when inside the drawn rectangle, else the ground.
void ExpectDrawn(const Target& target, const Picture& picture, int x, int y, int cx, int cy) {
    for (int ty = 0; ty < kTargetHeight; ++ty)
        for (int tx = 0; tx < kTargetWidth; ++tx) {
            // Maps the target pixel back into picture coordinates. For the case (-2, -1), target
            // (0, 0) reads picture (2, 1).
            const int px = tx - x, py = ty - y;
            // A pixel counts as drawn only inside both the requested cx x cy and the picture's own
            // size. So the case 50 x 50 at (0, 0) still covers only 5 x 4.
            const bool inside = px >= 0 && py >= 0 && px < cx && py < cy && px < picture.width && py < picture.height;
            // ASSERT stops at the first wrong pixel, which keeps a failing case from flooding the
            // output with 72 messages.
            ASSERT_EQ(target.pixels[ty * kTargetWidth + tx], inside ? picture.Word(px, py) : kGround)
                << "target pixel " << tx << "," << ty;
        }
}

}  // namespace

TEST(ImgDrawRgb, DrawsUnscaledAndClipped) {
    const Picture picture = RandomPicture(5, 4);
    struct Case {
        int x, y, cx, cy;
    };
    const Case cases[] = {
        {2, 3, 5, 4},     // whole picture, pixel for pixel at (x, y)
        {1, 1, 3, 2},     // a smaller rectangle: only the top-left part
        {-2, -1, 5, 4},   // clipped at the left and top edges
        {6, 5, 5, 4},     // clipped at the right and bottom edges
        {0, 0, 50, 50},   // a larger rectangle adds nothing beyond the picture
        {20, 20, 5, 4},   // wholly outside: nothing drawn, still a success
    };
    for (const Case& c : cases) {
        // Counts are taken before the Target exists. Only the bitmap and palette counts are
        // compared below, because the target's own DC is still alive at that point.
        const RasterObjectCounts objects = RasterLiveObjects();
        const std::size_t blocks = MemLiveBlocks();
        Target target;
        // The picture's size is passed as 5, 4 in every case, so only the destination rectangle
        // varies. A null palette means no caller palette.
        EXPECT_EQ(ImgDrawRgb(target.dc, picture.rgb.data(), 5, 4, c.x, c.y, c.cx, c.cy, nullptr), 1);
        EXPECT_EQ(ImgGetLastError(), kImgOk);
        ExpectDrawn(target, picture, c.x, c.y, c.cx, c.cy);
        EXPECT_EQ(GetCurrentPalette(target.dc), GetStockPalette()) << "the target's palette is selected back";
        EXPECT_EQ(MemLiveBlocks(), blocks);
        EXPECT_EQ(RasterLiveObjects().bitmaps, objects.bitmaps);
        EXPECT_EQ(RasterLiveObjects().palettes, objects.palettes);
    }
}

// Adds the palette capability to the true-colour caps, so the target behaves as a palette device.
TEST(ImgDrawRgb, CallersPaletteIsRealisedOnAPaletteDeviceAndStaysTheCallers) {
    DeviceTraits paletted;
    paletted.rasterCaps = kTrueColorRasterCaps | kRcPalette;
    Target target(paletted);
    Palette* palette = CreatePalette(kPaletteVersion, std::vector<PaletteEntry>{{1, 2, 3, 0}, {4, 5, 6, 0}});
    const Picture picture = RandomPicture(3, 3);
    EXPECT_EQ(ImgDrawRgb(target.dc, picture.rgb.data(), 3, 3, 0, 0, 3, 3, palette), 1);
    ExpectDrawn(target, picture, 0, 0, 3, 3);
    PaletteEntry system[255];
    // The test expects the caller's two entries to occupy system slots 10 and 11: red 1 comes from
    // {1, 2, 3} and blue 6 from {4, 5, 6}.
    ASSERT_EQ(GetSystemPaletteEntries(target.dc, 0, 255, system), 255u);
    EXPECT_EQ(system[10].red, 1);
    EXPECT_EQ(system[11].blue, 6);
    EXPECT_EQ(GetCurrentPalette(target.dc), GetStockPalette());
    // Deletion is expected to succeed while the target DC is still alive.
    EXPECT_TRUE(DeleteObject(palette)) << "selected out everywhere, so the caller can delete it";
}

TEST(ImgDrawRgb, EveryFailureLeavesItsCodeAndNothingBehind) {
    const Picture picture = RandomPicture(4, 3);
    // Builds traits from raster caps plus an optional set of injected faults, all off by default.
    auto traits = [](std::uint32_t caps, RasterFaults faults = {}) { return DeviceTraits{caps, faults}; };
    // Takes a pointer to one bool member of RasterFaults and sets only that flag, so each case
    // fails at exactly one step.
    auto fault = [](bool RasterFaults::*which) {
        RasterFaults faults;
        faults.*which = true;
        return faults;
    };
    struct Case {
        const char* what;
        DeviceTraits traits;
        const std::uint8_t* pixels;
        int width, height;
        std::int32_t code;
    };
    // 2^20 x 2^20 x 3 bytes is too large for one block. Each capability case drops one of
    // kRcDiBitmap, kRcBitBlt and kRcBitmap64. The fault cases keep the full true-colour caps, so
    // the capability check passes and the failure comes from the injected fault.
    const Case cases[] = {
        {"missing pixels", {}, nullptr, 4, 3, kImgBadArgument},
        {"zero width", {}, picture.rgb.data(), 0, 3, kImgBadArgument},
        {"negative height", {}, picture.rgb.data(), 4, -3, kImgBadArgument},
        {"picture too large for one block", {}, picture.rgb.data(), 1 << 20, 1 << 20, kImgNoMemory},
        {"no DIB conversion", traits(kRcBitBlt | kRcBitmap64), picture.rgb.data(), 4, 3, kImgMissingCapability},
        {"no block transfer", traits(kRcDiBitmap | kRcBitmap64), picture.rgb.data(), 4, 3, kImgMissingCapability},
        {"no large bitmaps", traits(kRcDiBitmap | kRcBitBlt), picture.rgb.data(), 4, 3, kImgMissingCapability},
        {"no memory context", traits(kTrueColorRasterCaps, fault(&RasterFaults::noCompatibleDC)), picture.rgb.data(),
         4, 3, kImgNoDeviceContext},
        {"bitmap refused", traits(kTrueColorRasterCaps, fault(&RasterFaults::refuseBitmapSelection)),
         picture.rgb.data(), 4, 3, kImgCannotSelectBitmap},
        {"transfer fails", traits(kTrueColorRasterCaps, fault(&RasterFaults::failBlockTransfer)), picture.rgb.data(),
         4, 3, kImgBlockTransferFailed},
        {"bitmap not made", traits(kTrueColorRasterCaps, fault(&RasterFaults::failBitmapCreation)),
         picture.rgb.data(), 4, 3, kImgCannotCreateBitmap},
    };
    for (const Case& c : cases) {
        const RasterObjectCounts objects = RasterLiveObjects();
        const std::size_t blocks = MemLiveBlocks();
        {
            Target target(c.traits);
            EXPECT_EQ(ImgDrawRgb(target.dc, c.pixels, c.width, c.height, 0, 0, 4, 3, nullptr), 0) << c.what;
            EXPECT_EQ(ImgGetLastError(), c.code) << c.what;
            // The whole surface must still equal the untouched fill, which proves no partial draw
            // happened before the failure.
            EXPECT_EQ(target.pixels, std::vector<std::uint32_t>(kTargetWidth * kTargetHeight, kGround)) << c.what;
            EXPECT_EQ(GetCurrentPalette(target.dc), GetStockPalette()) << c.what;
        }
        EXPECT_EQ(RasterLiveObjects(), objects) << c.what;
        EXPECT_EQ(MemLiveBlocks(), blocks) << c.what;
    }
}

TEST(ImgDrawRgb, NoTargetFailsOnTheMissingCapability) {
    const Picture picture = RandomPicture(2, 2);
    const RasterObjectCounts objects = RasterLiveObjects();
    // With a null target and the default screen device, the call fails with kImgMissingCapability.
    EXPECT_EQ(ImgDrawRgb(nullptr, picture.rgb.data(), 2, 2, 0, 0, 2, 2, nullptr), 0);
    EXPECT_EQ(ImgGetLastError(), kImgMissingCapability);
    {
        // While this ScopedScreenDevice exists, the same null-target call is expected to report
        // kImgNoDeviceContext instead.
        ScopedScreenDevice gone(DeviceTraits{}, false);
        EXPECT_EQ(ImgDrawRgb(nullptr, picture.rgb.data(), 2, 2, 0, 0, 2, 2, nullptr), 0);
        EXPECT_EQ(ImgGetLastError(), kImgNoDeviceContext);
    }
    // Compared after the scope ends, so anything the failing calls or the scoped device created
    // must be gone.
    EXPECT_EQ(RasterLiveObjects(), objects);
}
