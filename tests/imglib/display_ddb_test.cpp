// ImgDdbToRgb and ImgLoadBitmapResource: bitmaps read back top row first, the fallback
// picture loaded from the program's resources.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "imglib/imglib.h"
#include "platform/raster.h"
#include "platform/raster_guards.h"
#include "platform/resources.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 3 x 2 bitmap whose pixel (x, y) is red 10y + x, green 100 + x, blue 200 + y.
DeviceBitmap* KnownBitmap() {
    // Bytes go blue, green, red per pixel. Each 9-byte row is padded with 3 zeros to 12, because
    // DIB rows are whole multiples of 4 bytes.
    Bytes bits;
    for (int y = 0; y < 2; ++y) {  // top-down rows
        for (int x = 0; x < 3; ++x)
            bits.insert(bits.end(), {static_cast<std::uint8_t>(200 + y), static_cast<std::uint8_t>(100 + x),
                                     static_cast<std::uint8_t>(10 * y + x)});
        bits.insert(bits.end(), 3, 0);
    }
    BitmapInfoHeader header;
    header.width = 3;
    // A negative height marks the rows as top-down, matching the order the loop wrote them in.
    header.height = -2;
    header.bitCount = 24;
    ScreenDC screen;
    // A 24-bit DIB needs no colour table, hence the empty one. The caller owns the returned bitmap
    // and deletes it with DeleteObject.
    return CreateDIBitmap(screen.get(), header, kCbmInit, bits, {}, kDibRgbColors);
}

// Checks that the block was handed over unlocked, copies the given number of bytes, then unlocks
// and frees the block, so callers keep no block.
Bytes TakeRgb(MemHandle block, std::size_t bytes) {
    EXPECT_EQ(MemLockCount(block), 0u) << "handed over unlocked";
    auto* data = static_cast<const std::uint8_t*>(MemLock(block));
    Bytes rgb(data, data + bytes);
    MemUnlock(block);
    MemFree(block);
    return rgb;
}

// The default member initialisers take a snapshot when a Counts is built. Comparing a fresh
// Counts{} with an earlier one detects a leaked raster object or memory block.
struct Counts {
    RasterObjectCounts objects = RasterLiveObjects();
    std::size_t blocks = MemLiveBlocks();
    bool operator==(const Counts&) const = default;
};

// The fallback picture as RGB, through the same calls the preview makes.
Bytes LoadFallback(std::int32_t* width, std::int32_t* height) {
    // Resource 130 is the fallback bitmap; the conversion to RGB follows, and the device bitmap is
    // deleted once it has been converted.
    DeviceBitmap* ddb = ImgLoadBitmapResource(ProgramModule(), 130, nullptr);
    EXPECT_NE(ddb, nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgOk);
    MemHandle rgb = ImgDdbToRgb(ddb, width, height, nullptr);
    EXPECT_NE(rgb, nullptr);
    DeleteObject(ddb);
    // The size comes from the width and height ImgDdbToRgb filled in. When no block came back, an
    // empty vector is returned instead.
    return rgb ? TakeRgb(rgb, static_cast<std::size_t>(*width) * *height * 3) : Bytes{};
}

}  // namespace

TEST(ImgDdbToRgb, ReturnsTheTopRowFirst) {
    const Counts before;
    DeviceBitmap* ddb = KnownBitmap();
    ASSERT_NE(ddb, nullptr);
    std::int32_t width = -1, height = -1;
    MemHandle rgb = ImgDdbToRgb(ddb, &width, &height, nullptr);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgOk);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    // Tracing KnownBitmap, pixel (0, 0) is red 0, green 100, blue 200 and pixel (0, 1) is red 10,
    // green 100, blue 201. The second row's triples therefore follow the first, and no padding
    // appears.
    EXPECT_EQ(TakeRgb(rgb, 18), (Bytes{0, 100, 200, 1, 101, 200, 2, 102, 200, 10, 100, 201, 11, 101, 201, 12, 102, 201}));
    EXPECT_TRUE(DeleteObject(ddb)) << "the bitmap stays the caller's";
    EXPECT_EQ(Counts{}, before);
}

TEST(ImgDdbToRgb, PaletteScreenReadsThroughACopyOfTheSystemPalette) {
    DeviceTraits paletted;
    // Adding kRcPalette makes the screen palette-based, which is the path where the conversion
    // uses a palette copied from the system palette.
    paletted.rasterCaps = kTrueColorRasterCaps | kRcPalette;
    ScopedScreenDevice screen(paletted);
    const Counts before;
    DeviceBitmap* ddb = KnownBitmap();
    std::int32_t width = 0, height = 0;
    MemHandle rgb = ImgDdbToRgb(ddb, &width, &height, nullptr);
    ASSERT_NE(rgb, nullptr);
    // Only the first pixel's blue byte, 200, is checked on this path.
    EXPECT_EQ(TakeRgb(rgb, 3)[2], 200);
    DeleteObject(ddb);
    EXPECT_EQ(Counts{}, before) << "the palette built from the system palette is deleted";
}

TEST(ImgDdbToRgb, FailuresLeaveZeroSizesAndNothingBehind) {
    DeviceBitmap* ddb = KnownBitmap();
    DeviceBitmap* deleted = KnownBitmap();
    DeleteObject(deleted);
    DeviceTraits noConversion;
    noConversion.rasterCaps = kRcBitBlt | kRcBitmap64;
    DeviceTraits unreadable;
    unreadable.faults.failBitsRead = true;
    struct Case {
        const char* what;
        DeviceTraits screen;
        bool screenAvailable;
        DeviceBitmap* bitmap;
        std::int32_t code;
    };
    // The first case turns the screen device off entirely. The others keep a screen but take away
    // DIB conversion or make reading the bits fail, or pass no bitmap or one that was already
    // deleted.
    const Case cases[] = {
        {"no screen", {}, false, ddb, kImgMissingCapability},
        {"screen without DIB conversion", noConversion, true, ddb, kImgMissingCapability},
        {"bits cannot be read", unreadable, true, ddb, kImgCannotReadBits},
        {"no bitmap", {}, true, nullptr, kImgCannotReadBits},
        {"deleted bitmap", {}, true, deleted, kImgCannotReadBits},
    };
    // The screen is set up before the snapshot, so objects belonging to the screen itself are not
    // taken for leaks.
    for (const Case& c : cases) {
        ScopedScreenDevice screen(c.screen, c.screenAvailable);
        const Counts before;
        // Starting at 5 shows that failures reset the sizes to 0 rather than leaving them
        // untouched.
        std::int32_t width = 5, height = 5;
        EXPECT_EQ(ImgDdbToRgb(c.bitmap, &width, &height, nullptr), nullptr) << c.what;
        EXPECT_EQ(ImgGetLastError(), c.code) << c.what;
        EXPECT_EQ(width, 0) << c.what;
        EXPECT_EQ(height, 0) << c.what;
        EXPECT_EQ(Counts{}, before) << c.what;
    }
    // Each call below passes one null size pointer and uses size for the other; both must give
    // kImgBadArgument.
    std::int32_t size = 0;
    EXPECT_EQ(ImgDdbToRgb(ddb, nullptr, &size, nullptr), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgBadArgument);
    EXPECT_EQ(ImgDdbToRgb(ddb, &size, nullptr, nullptr), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgBadArgument);
    // deleted was already freed above, so only ddb remains to delete.
    DeleteObject(ddb);
}

TEST(ImgLoadBitmapResource, FallbackPictureIsTheRedSignOnGrey) {
    const Counts before;
    std::int32_t width = 0, height = 0;
    const Bytes rgb = LoadFallback(&width, &height);
    ASSERT_EQ(width, 65);
    ASSERT_EQ(height, 72);
    // Pixel (x, y) starts at byte (y × 65 + x) × 3. For (64, 71) that is 4679 × 3 = 14037, the
    // last triple of the 14040 bytes.
    auto at = [&](int x, int y) { return Bytes(rgb.begin() + (y * 65 + x) * 3, rgb.begin() + (y * 65 + x) * 3 + 3); };
    const Bytes grey{192, 192, 192}, red{255, 0, 0}, black{0, 0, 0};
    EXPECT_EQ(at(0, 0), grey);
    EXPECT_EQ(at(64, 71), grey);
    EXPECT_EQ(at(32, 8), red) << "the top of the ring";
    EXPECT_EQ(at(1, 36), red) << "the left of the ring";
    EXPECT_EQ(at(32, 36), red) << "the bar through the middle";
    EXPECT_EQ(at(50, 36), grey) << "inside the ring, off the bar";
    int blackAbove = 0, blackBelow = 0, others = 0;
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 65; ++x) {
            // Row 36 separates the two words, so black pixels are counted for the upper or lower
            // half.
            if (at(x, y) == black) ++(y < 36 ? blackAbove : blackBelow);
            else if (at(x, y) != grey && at(x, y) != red) ++others;
        }
    EXPECT_GT(blackAbove, 60) << "the word Invalid across the upper part";
    EXPECT_GT(blackBelow, 60) << "the word Image across the lower part";
    // Every pixel must be exactly grey, red or black; any other value fails here.
    EXPECT_EQ(others, 0);
    EXPECT_EQ(Counts{}, before);
}

TEST(ImgLoadBitmapResource, StoredAsFourBitsWithTheStandardTable) {
    const EmbeddedResource* resource = FindResource(ProgramModule(), 130, ResourceType::Bitmap);
    ASSERT_NE(resource, nullptr);
    const auto bytes = ResourceBytes(resource);
    // The 40-byte header is followed by 16 four-byte table entries (64 bytes), which the reads
    // below index into.
    ASSERT_GE(bytes.size(), 40u + 64u);
    const BitmapInfoHeader header = ReadInfoHeader(bytes.data());
    EXPECT_EQ(header.width, 65);
    EXPECT_EQ(header.height, 72);
    EXPECT_EQ(header.bitCount, 4);
    EXPECT_EQ(header.clrUsed, 0u) << "a full table";
    // Entries 7 (light grey) and 9 (red) of the standard 16 colours, blue first.
    EXPECT_EQ(Bytes(bytes.begin() + 40 + 4 * 7, bytes.begin() + 40 + 4 * 7 + 3), (Bytes{192, 192, 192}));
    // The entry is stored blue first, so 0, 0, 255 is pure red.
    EXPECT_EQ(Bytes(bytes.begin() + 40 + 4 * 9, bytes.begin() + 40 + 4 * 9 + 3), (Bytes{0, 0, 255}));
}

TEST(ImgLoadBitmapResource, UnknownNamesGiveNotFound) {
    const Counts before;
    EXPECT_EQ(ImgLoadBitmapResource(ProgramModule(), 999, nullptr), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgResourceNotFound);
    // Only the number 130 finds the bitmap; a name lookup gives not-found.
    EXPECT_EQ(ImgLoadBitmapResource(ProgramModule(), "FALLBACK", nullptr), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgResourceNotFound);
    EXPECT_EQ(ImgLoadBitmapResource(ProgramModule(), 128, nullptr), nullptr) << "128 is an icon, not a bitmap";
    EXPECT_EQ(ImgGetLastError(), kImgResourceNotFound);
    EXPECT_EQ(Counts{}, before);
}

TEST(ImgLoadBitmapResource, BitmapThatCannotBeMadeIsAFailure) {
    // With the screen device unavailable, the device bitmap cannot be created from the resource.
    ScopedScreenDevice gone(DeviceTraits{}, false);
    const Counts before;
    EXPECT_EQ(ImgLoadBitmapResource(ProgramModule(), 130, nullptr), nullptr);
    EXPECT_EQ(ImgGetLastError(), kImgCannotCreateBitmap);
    EXPECT_EQ(Counts{}, before) << "the resource's own palette is deleted";
}

TEST(ImgLoadBitmapResource, PaletteScreenRealisesTheResourcesOwnPalette) {
    DeviceTraits paletted;
    paletted.rasterCaps = kTrueColorRasterCaps | kRcPalette;
    ScopedScreenDevice screen(paletted);
    const Counts before;
    // Even with a null module, resource 130 is still found.
    DeviceBitmap* ddb = ImgLoadBitmapResource(nullptr, 130, nullptr);
    ASSERT_NE(ddb, nullptr);
    ScreenDC dc;
    PaletteEntry system[255];
    // Table entry i appears at system palette index 10 + i, as the two checks below rely on.
    ASSERT_EQ(GetSystemPaletteEntries(dc.get(), 0, 255, system), 255u);
    EXPECT_EQ(system[10 + 9].red, 255) << "entry 9 of the table, red";
    EXPECT_EQ(system[10 + 7].green, 192);
    // After loading, the stock palette is selected again, so the resource's palette is no longer
    // in the screen DC.
    EXPECT_EQ(GetCurrentPalette(dc.get()), GetStockPalette());
    EXPECT_TRUE(DeleteObject(ddb));
    // Only palettes are compared, and only after the bitmap has been deleted.
    EXPECT_EQ(RasterLiveObjects().palettes, before.objects.palettes);
}

// Draws the fallback picture through the raster layer into a surface, as the preview does,
// and keeps it as a PNG in the build folder for a person to look at.
TEST(ImgLoadBitmapResource, FallbackPictureDrawnIntoASurfaceIsSavedAsPng) {
    std::int32_t width = 0, height = 0;
    const Bytes rgb = LoadFallback(&width, &height);
    ASSERT_EQ(width, 65);
    // The surface starts all ones, so any pixel that ImgDrawRgb did not write would show 255 in
    // every channel.
    std::vector<std::uint32_t> surface(static_cast<std::size_t>(width) * height, 0xFFFFFFFFu);
    DeviceContext* dc = CreateSurfaceDC(surface.data(), width, height);
    // A return of 1 means the draw succeeded.
    ASSERT_EQ(ImgDrawRgb(dc, rgb.data(), width, height, 0, 0, width, height, nullptr), 1);
    DeleteDC(dc);

    Bytes png(rgb.size());
    for (std::size_t i = 0; i < surface.size(); ++i) {
        // A surface pixel holds red in bits 16–23, green in 8–15 and blue in 0–7; the top byte is
        // not read.
        png[3 * i] = static_cast<std::uint8_t>(surface[i] >> 16);
        png[3 * i + 1] = static_cast<std::uint8_t>(surface[i] >> 8);
        png[3 * i + 2] = static_cast<std::uint8_t>(surface[i]);
    }
    EXPECT_EQ(png, rgb) << "the surface shows the picture pixel for pixel";
    const std::string path = std::string(BRIMSETT_BUILD_DIR) + "/fallback_picture.png";
    // libpng's simplified API needs a zeroed png_image with its version set before writing.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 lets libpng compute the stride from the width and format. A return of 0
    // means the write failed.
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, png.data(), 0, nullptr), 0) << path;
    std::printf("fallback picture written to %s\n", path.c_str());
}
