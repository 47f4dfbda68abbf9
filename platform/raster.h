#pragma once
// The in-memory raster device: the few graphics calls the display operations make, over
// surfaces of 32-bit pixels.
//
// A device context draws into a surface: `width` x `height` words 0xFFRRGGBB, rows from the
// top down, `width` words per row. The top byte is always written as 0xFF, so Qt can show a
// surface as QImage::Format_RGB32 without conversion. Every device is true colour: palettes
// are created, selected and realised as the calls require, but they never change a pixel.
// A device-dependent bitmap is a block of such words, compatible with every device.
//
// All calls accept any handle: a null, deleted or foreign handle is refused (null, 0 or
// false), never dereferenced. Objects are counted so that tests can check for leaks.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/raster_types.h"

// ---- Raster capabilities (the RASTERCAPS bits the display operations test) ----
constexpr std::uint32_t kRcBitBlt = 0x0001;     // block transfers
constexpr std::uint32_t kRcBitmap64 = 0x0008;   // bitmaps larger than 64 KB
constexpr std::uint32_t kRcDiBitmap = 0x0080;   // device-independent bitmap conversions
constexpr std::uint32_t kRcPalette = 0x0100;    // palette-based device
// The screen and every surface created without traits: true colour, no palette.
constexpr std::uint32_t kTrueColorRasterCaps = kRcBitBlt | kRcBitmap64 | kRcDiBitmap;

enum class DeviceCap { RasterCaps, BitsPixel, Planes, LogPixelsX, LogPixelsY, SizePalette };

// Failures a test device can be told to produce, so that every failure path of the
// operations above can be reached. A memory device context inherits its device's faults.
struct RasterFaults {
    bool noCompatibleDC = false;        // CreateCompatibleDC refuses
    bool refuseBitmapSelection = false; // SelectBitmap into a compatible memory context refuses
    bool failBlockTransfer = false;     // BitBlt into this device fails
    bool failBitmapCreation = false;    // CreateDIBitmap for this device fails
    bool failBitsRead = false;          // GetDIBits on this device fails
};

struct DeviceTraits {
    std::uint32_t rasterCaps = kTrueColorRasterCaps;
    RasterFaults faults;
};

// ---- Device contexts ----

// A context drawing into the caller's surface (which must outlive the context).
DeviceContext* CreateSurfaceDC(std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                               const DeviceTraits& traits = {});
// A context over a surface the layer allocates (opaque black) and frees with the context.
DeviceContext* CreateSurfaceDC(std::int32_t width, std::int32_t height, const DeviceTraits& traits = {});
// The surface a context draws into: a surface context's own, or for a memory context the
// pixels of the bitmap selected into it. Null / 0 for an invalid handle.
std::uint32_t* SurfacePixels(DeviceContext* dc);
std::int32_t SurfaceWidth(DeviceContext* dc);
std::int32_t SurfaceHeight(DeviceContext* dc);

// The screen's context (true colour, 0 x 0 surface); give it back with ReleaseDC. Null when
// the screen is unavailable (see ScopedScreenDevice).
DeviceContext* GetScreenDC();
bool ReleaseDC(DeviceContext* dc);

// A memory context compatible with `dc` (the screen when null), holding a 1 x 1 stock bitmap.
DeviceContext* CreateCompatibleDC(DeviceContext* dc);
// Deletes a surface or memory context; objects still selected into it become unselected.
bool DeleteDC(DeviceContext* dc);

// GetDeviceCaps: 0 for an invalid (or null) context.
std::int32_t GetDeviceCaps(DeviceContext* dc, DeviceCap cap);

// Fills left <= x < right, top <= y < bottom (clipped) with 0xRRGGBB.
bool FillRect(DeviceContext* dc, std::int32_t left, std::int32_t top, std::int32_t right,
              std::int32_t bottom, std::uint32_t rgb);

// ---- Bitmaps ----

// Selects a bitmap into a memory context; returns the one selected before, or null when the
// context is not a memory context, the bitmap is selected elsewhere, or the device refuses.
DeviceBitmap* SelectBitmap(DeviceContext* dc, DeviceBitmap* bitmap);
DeviceBitmap* GetCurrentBitmap(DeviceContext* dc);

// A bitmap of width x height, opaque black, compatible with `dc` (the screen when null).
DeviceBitmap* CreateCompatibleBitmap(DeviceContext* dc, std::int32_t width, std::int32_t height);

// What GetObject tells about a bitmap.
struct BitmapDescription {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t widthBytes = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitsPixel = 0;
};
bool GetBitmapObject(DeviceBitmap* bitmap, BitmapDescription* description);

// Read-only view of a bitmap's words (0xFFRRGGBB, top row first), for tests and painting.
const std::uint32_t* BitmapPixels(DeviceBitmap* bitmap);

// ---- Block transfer ----

constexpr std::uint32_t kSrcCopy = 0x00CC0020;
// Copies cx x cy pixels from (sx, sy) of `source` to (x, y) of `target`, unscaled, clipped
// to both surfaces. Only SRCCOPY exists. False when a context is invalid, the target lacks
// RC_BITBLT, or the target device fails.
bool BitBlt(DeviceContext* target, std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
            DeviceContext* source, std::int32_t sx, std::int32_t sy, std::uint32_t rop);

// ---- Device-independent bitmaps ----

// The 40-byte header of a device-independent bitmap, field for field.
struct BitmapInfoHeader {
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;  // positive: the first stored row is the bottom row
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);
constexpr std::uint32_t kBiRgb = 0;        // uncompressed
constexpr std::uint32_t kBiBitfields = 3;  // 16/32-bit with colour masks
constexpr std::uint32_t kCbmInit = 4;      // CreateDIBitmap: initialise from the bits
constexpr std::uint32_t kDibRgbColors = 0; // colour tables hold blue, green, red, reserved

// Header bytes of a packed DIB to and from the struct (the bytes need not be aligned).
BitmapInfoHeader ReadInfoHeader(const std::uint8_t* bytes);
void WriteInfoHeader(std::uint8_t* bytes, const BitmapInfoHeader& header);

// Makes a bitmap compatible with `dc` from an uncompressed DIB of 1, 4, 8, 16 (5-5-5), 24
// or 32 bits per pixel. `colorTable` holds the entries indexed pixels refer to (indices
// beyond it give black); `bits` must hold every row. Null when anything does not fit,
// `dc` is invalid, or the device fails.
DeviceBitmap* CreateDIBitmap(DeviceContext* dc, const BitmapInfoHeader& header, std::uint32_t init,
                             std::span<const std::uint8_t> bits, std::span<const std::uint8_t> colorTable,
                             std::uint32_t usage);

// Reads scan lines [startScan, startScan + scanLines) of a bitmap (counted from the bottom for
// a positive header height) as 24 or 32 bits per pixel. With no bits it only completes the
// header (sizeImage). Returns the number of lines read, 0 on failure.
std::int32_t GetDIBits(DeviceContext* dc, DeviceBitmap* bitmap, std::uint32_t startScan,
                       std::uint32_t scanLines, std::uint8_t* bits, std::size_t bitsSize,
                       BitmapInfoHeader& header, std::uint32_t usage);

// ---- Palettes ----

struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
};
constexpr std::uint16_t kPaletteVersion = 0x300;

// A logical palette; null unless the version is 0x300 and there are 1 to 65535 entries.
Palette* CreatePalette(std::uint16_t version, std::span<const PaletteEntry> entries);
// The stock DEFAULT_PALETTE (the 20 static colours); never counted, never deleted.
Palette* GetStockPalette();
// Selects a palette, returning the one selected before (null on failure).
Palette* SelectPalette(DeviceContext* dc, Palette* palette, bool forceBackground);
Palette* GetCurrentPalette(DeviceContext* dc);
// Maps the selected palette into the system palette of a palette-based device; returns the
// number of entries mapped (0 on a true-colour device), -1 on failure.
std::int32_t RealizePalette(DeviceContext* dc);
// Copies entries of a palette-based device's system palette; returns how many were copied
// (0 on a true-colour device).
std::uint32_t GetSystemPaletteEntries(DeviceContext* dc, std::uint32_t start, std::uint32_t count,
                                      PaletteEntry* entries);
std::uint32_t GetPaletteEntries(Palette* palette, std::uint32_t start, std::uint32_t count,
                                PaletteEntry* entries);

// ---- Deletion and counting ----

// Deletes a bitmap or palette. Refused (false) while it is selected into a context; stock
// objects are accepted and stay.
bool DeleteObject(DeviceBitmap* bitmap);
bool DeleteObject(Palette* palette);

struct RasterObjectCounts {
    std::size_t deviceContexts = 0;  // surface, memory and screen contexts not yet deleted/released
    std::size_t bitmaps = 0;
    std::size_t palettes = 0;
    bool operator==(const RasterObjectCounts&) const = default;
};
RasterObjectCounts RasterLiveObjects();

// ---- The screen, as tests choose it ----

// While alive, the screen has these traits (or is unavailable: GetScreenDC gives null).
// Contexts obtained before keep the screen they were given.
class ScopedScreenDevice {
public:
    explicit ScopedScreenDevice(const DeviceTraits& traits, bool available = true);
    ~ScopedScreenDevice();
    ScopedScreenDevice(const ScopedScreenDevice&) = delete;
    ScopedScreenDevice& operator=(const ScopedScreenDevice&) = delete;

private:
    void* previous_;
};
