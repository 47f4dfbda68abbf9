#pragma once
// The raster layer's objects and the registry of live ones. Internal to platform/.
//
// One lock guards every object: a call takes it once (RasterLock) and the helpers below
// assume it is held. Handles are checked against the live sets before they are touched.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/raster.h"

// A device: the traits and system palette shared by a surface context and every memory
// context made compatible with it.
struct RasterDevice {
    DeviceTraits traits;
    std::array<PaletteEntry, 256> systemPalette{};
};

struct DeviceContext {
    enum class Kind { Surface, Memory, Screen };
    Kind kind = Kind::Surface;
    std::shared_ptr<RasterDevice> device;
    std::uint32_t* pixels = nullptr;  // a surface or screen context's own surface
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> ownedPixels;
    DeviceBitmap* bitmap = nullptr;   // memory contexts only
    Palette* palette = nullptr;
};

struct DeviceBitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB, top row first
    DeviceContext* selectedInto = nullptr;
    bool stock = false;
};

struct Palette {
    std::vector<PaletteEntry> entries;
    unsigned selections = 0;  // contexts it is selected into
    bool stock = false;
};

constexpr std::uint32_t kOpaque = 0xFF000000u;
// Bitmaps and owned surfaces are refused beyond this many pixels (4 GB of words).
constexpr std::uint64_t kMaxRasterPixels = std::uint64_t{1} << 30;

std::unique_lock<std::mutex> RasterLock();

bool IsLive(const DeviceContext* dc);
bool IsLive(const DeviceBitmap* bitmap);  // stock included
bool IsLive(const Palette* palette);      // stock included
void AddLive(DeviceContext* dc);
void AddLive(DeviceBitmap* bitmap);
void AddLive(Palette* palette);
void RemoveLive(DeviceContext* dc);
void RemoveLive(DeviceBitmap* bitmap);
void RemoveLive(Palette* palette);

DeviceBitmap* StockBitmap();
Palette* StockPalette();
// The screen's device now, or null while tests make it unavailable.
std::shared_ptr<RasterDevice> CurrentScreenDevice();
std::shared_ptr<RasterDevice> MakeDevice(const DeviceTraits& traits);

// Puts `palette` into `dc`'s slot, keeping selection counts; returns the previous one.
Palette* SwapPalette(DeviceContext* dc, Palette* palette);
