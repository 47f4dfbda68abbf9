// Device contexts: surfaces, the screen, memory contexts and what is selected into them.
#include <algorithm>
#include <new>

#include "platform/raster_objects.h"

namespace {

bool SizeAccepted(std::int32_t width, std::int32_t height) {
    return width > 0 && height > 0 &&
           static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= kMaxRasterPixels;
}

// Callers hold the lock. If the registry insertion throws, the unregistered context is deleted and
// null is returned.
DeviceContext* Register(DeviceContext* dc) {
    if (!dc) return nullptr;
    try {
        AddLive(dc);
    } catch (const std::bad_alloc&) {
        delete dc;
        return nullptr;
    }
    return dc;
}

// A context is gone: whatever is selected into it becomes free to delete.
void Unselect(DeviceContext* dc) {
    // Dropping the palette lowers its selection count so DeleteObject can free it. The stock
    // bitmap's selection is never tracked.
    SwapPalette(dc, nullptr);
    if (dc->bitmap && !dc->bitmap->stock) dc->bitmap->selectedInto = nullptr;
    dc->bitmap = nullptr;
}

}  // namespace

DeviceContext* CreateSurfaceDC(std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                               const DeviceTraits& traits) {
    // The caller keeps ownership of pixels, which must hold width × height words and must outlive
    // the context.
    if (!pixels || !SizeAccepted(width, height)) return nullptr;
    auto guard = RasterLock();
    auto* dc = new (std::nothrow) DeviceContext;
    if (!dc) return nullptr;
    try {
        dc->device = MakeDevice(traits);
    } catch (const std::bad_alloc&) {
        delete dc;
        return nullptr;
    }
    dc->pixels = pixels;
    dc->width = width;
    dc->height = height;
    SwapPalette(dc, StockPalette());
    return Register(dc);
}

DeviceContext* CreateSurfaceDC(std::int32_t width, std::int32_t height, const DeviceTraits& traits) {
    if (!SizeAccepted(width, height)) return nullptr;
    std::vector<std::uint32_t> surface;
    try {
        surface.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kOpaque);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The buffer is made before any lock is held. The inner CreateSurfaceDC takes the lock itself,
    // so the lock is retaken only after it returns, because std::mutex cannot be locked twice by
    // one thread.
    DeviceContext* dc = CreateSurfaceDC(surface.data(), width, height, traits);
    if (dc) {
        auto guard = RasterLock();
        dc->ownedPixels = std::move(surface);  // moving keeps the buffer where it is
    }
    return dc;
}

std::uint32_t* SurfacePixels(DeviceContext* dc) {
    auto guard = RasterLock();
    if (!IsLive(dc)) return nullptr;
    // A memory context always has a bitmap, the stock one until another is selected, so this
    // dereference needs no null check.
    if (dc->kind == DeviceContext::Kind::Memory) return dc->bitmap->pixels.data();
    return dc->pixels;
}

std::int32_t SurfaceWidth(DeviceContext* dc) {
    auto guard = RasterLock();
    if (!IsLive(dc)) return 0;
    return dc->kind == DeviceContext::Kind::Memory ? dc->bitmap->width : dc->width;
}

std::int32_t SurfaceHeight(DeviceContext* dc) {
    auto guard = RasterLock();
    if (!IsLive(dc)) return 0;
    return dc->kind == DeviceContext::Kind::Memory ? dc->bitmap->height : dc->height;
}

DeviceContext* GetScreenDC() {
    auto guard = RasterLock();
    std::shared_ptr<RasterDevice> screen = CurrentScreenDevice();
    if (!screen) return nullptr;
    auto* dc = new (std::nothrow) DeviceContext;
    if (!dc) return nullptr;
    // A screen context has no pixels and a width and height of 0. It shares the current screen
    // device, which the shared pointer keeps alive even if the screen setting later changes.
    dc->kind = DeviceContext::Kind::Screen;
    dc->device = std::move(screen);
    SwapPalette(dc, StockPalette());
    return Register(dc);
}

bool ReleaseDC(DeviceContext* dc) {
    auto guard = RasterLock();
    // Screen contexts are released only here, and other kinds are deleted only by DeleteDC.
    if (!IsLive(dc) || dc->kind != DeviceContext::Kind::Screen) return false;
    Unselect(dc);
    RemoveLive(dc);
    delete dc;
    return true;
}

DeviceContext* CreateCompatibleDC(DeviceContext* dc) {
    auto guard = RasterLock();
    std::shared_ptr<RasterDevice> device;
    // A null argument means the current screen. A dead context leaves device null, and the call
    // fails.
    if (!dc) {
        device = CurrentScreenDevice();
    } else if (IsLive(dc)) {
        device = dc->device;
    }
    if (!device || device->traits.faults.noCompatibleDC) return nullptr;
    auto* memory = new (std::nothrow) DeviceContext;
    if (!memory) return nullptr;
    memory->kind = DeviceContext::Kind::Memory;
    memory->device = std::move(device);
    // The context starts with the 1×1 stock bitmap, which SelectBitmap hands back when a real one
    // is chosen.
    memory->bitmap = StockBitmap();
    SwapPalette(memory, StockPalette());
    return Register(memory);
}

bool DeleteDC(DeviceContext* dc) {
    auto guard = RasterLock();
    if (!IsLive(dc) || dc->kind == DeviceContext::Kind::Screen) return false;
    Unselect(dc);
    RemoveLive(dc);
    delete dc;
    return true;
}

std::int32_t GetDeviceCaps(DeviceContext* dc, DeviceCap cap) {
    auto guard = RasterLock();
    if (!IsLive(dc)) return 0;
    const bool paletted = (dc->device->traits.rasterCaps & kRcPalette) != 0;
    switch (cap) {
    case DeviceCap::RasterCaps: return static_cast<std::int32_t>(dc->device->traits.rasterCaps);
    // A palette-based device reports 8 bits and 256 palette entries, and any other device reports
    // 32 bits and none.
    case DeviceCap::BitsPixel: return paletted ? 8 : 32;
    case DeviceCap::Planes: return 1;
    case DeviceCap::LogPixelsX:
    case DeviceCap::LogPixelsY: return 96;
    case DeviceCap::SizePalette: return paletted ? 256 : 0;
    }
    return 0;
}

bool FillRect(DeviceContext* dc, std::int32_t left, std::int32_t top, std::int32_t right,
              std::int32_t bottom, std::uint32_t rgb) {
    auto guard = RasterLock();
    if (!IsLive(dc)) return false;
    const bool memory = dc->kind == DeviceContext::Kind::Memory;
    std::uint32_t* pixels = memory ? dc->bitmap->pixels.data() : dc->pixels;
    const std::int32_t width = memory ? dc->bitmap->width : dc->width;
    const std::int32_t height = memory ? dc->bitmap->height : dc->height;
    // The rectangle is clipped to the surface: left -5 and right 3 on a 10-wide surface fill
    // columns 0 to 2. A right at or before left fills nothing, and the call still returns true.
    const std::int32_t x0 = std::max(left, 0), x1 = std::min(right, width);
    const std::int32_t y0 = std::max(top, 0), y1 = std::min(bottom, height);
    const std::uint32_t word = kOpaque | (rgb & 0xFFFFFF);
    for (std::int32_t y = y0; y < y1 && x0 < x1; ++y) {
        std::uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        std::fill(row + x0, row + x1, word);
    }
    return true;
}

DeviceBitmap* SelectBitmap(DeviceContext* dc, DeviceBitmap* bitmap) {
    auto guard = RasterLock();
    if (!IsLive(dc) || !IsLive(bitmap) || dc->kind != DeviceContext::Kind::Memory) return nullptr;
    // A non-stock bitmap sits in at most one context, and reselecting it into the same one is
    // allowed. The stock bitmap can be in any number of contexts.
    if (!bitmap->stock && bitmap->selectedInto && bitmap->selectedInto != dc) return nullptr;
    // The fault refuses only non-stock bitmaps, so putting the stock one back still works.
    if (dc->device->traits.faults.refuseBitmapSelection && !bitmap->stock) return nullptr;
    DeviceBitmap* previous = dc->bitmap;
    // A null return always means refusal, since a memory context always holds some bitmap to hand
    // back.
    if (!previous->stock) previous->selectedInto = nullptr;
    if (!bitmap->stock) bitmap->selectedInto = dc;
    dc->bitmap = bitmap;
    return previous;
}

DeviceBitmap* GetCurrentBitmap(DeviceContext* dc) {
    auto guard = RasterLock();
    if (!IsLive(dc) || dc->kind != DeviceContext::Kind::Memory) return nullptr;
    return dc->bitmap;
}
