#pragma once
// Opaque handles of the raster layer (device contexts, device-dependent bitmaps, palettes)
// and of the program's module, as the image library's interface passes them around.
// The raster layer (platform/raster.h) defines them.
#include <cstdint>

struct DeviceContext;
struct DeviceBitmap;
struct Palette;
struct Module;

// A resource is named by a string or by a small integer id.
struct ResourceName {
    const char* text = nullptr;
    std::uint32_t id = 0;
    ResourceName(std::uint32_t numericId) : id(numericId) {}
    ResourceName(const char* name) : text(name) {}
    bool IsNumeric() const { return text == nullptr; }
};
