/*
 * Keeps one process-wide registry of live contexts, bitmaps and palettes behind a single mutex,
 * which RasterLock takes and which the IsLive, AddLive and RemoveLive helpers assume is held.
 * Creators register each object and deleters remove it, so a handle can be checked against these
 * sets before it is used. The stock bitmap and palette are heap singletons recognised by address;
 * they are never registered or freed, so they do not appear in the live counts. Devices get their
 * system palette's static colours here, and ScopedScreenDevice swaps the current screen setting
 * and later restores it.
 */
#include "platform/raster_objects.h"

#include <unordered_set>

namespace {

struct Registry {
    std::mutex lock;
    std::unordered_set<const DeviceContext*> contexts;
    std::unordered_set<const DeviceBitmap*> bitmaps;
    std::unordered_set<const Palette*> palettes;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry;  // never destroyed: objects may die during exit
    return *registry;
}

// The 20 static colours every palette-based device reserves, in system-palette order.
constexpr std::array<PaletteEntry, 20> kStaticColors{{
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
}};

struct ScreenSetting {
    std::shared_ptr<RasterDevice> device;  // null: unavailable
};

ScreenSetting*& CurrentScreen() {
    // The default screen uses default traits and is available.
    static ScreenSetting* screen = new ScreenSetting{MakeDevice(DeviceTraits{})};
    return screen;
}

}  // namespace

std::unique_lock<std::mutex> RasterLock() { return std::unique_lock<std::mutex>(TheRegistry().lock); }

bool IsLive(const DeviceContext* dc) { return dc && TheRegistry().contexts.count(dc); }
bool IsLive(const DeviceBitmap* bitmap) {
    return bitmap && (bitmap == StockBitmap() || TheRegistry().bitmaps.count(bitmap));
}
bool IsLive(const Palette* palette) {
    return palette && (palette == StockPalette() || TheRegistry().palettes.count(palette));
}
void AddLive(DeviceContext* dc) { TheRegistry().contexts.insert(dc); }
void AddLive(DeviceBitmap* bitmap) { TheRegistry().bitmaps.insert(bitmap); }
void AddLive(Palette* palette) { TheRegistry().palettes.insert(palette); }
void RemoveLive(DeviceContext* dc) { TheRegistry().contexts.erase(dc); }
void RemoveLive(DeviceBitmap* bitmap) { TheRegistry().bitmaps.erase(bitmap); }
void RemoveLive(Palette* palette) { TheRegistry().palettes.erase(palette); }

DeviceBitmap* StockBitmap() {
    static DeviceBitmap* bitmap = new DeviceBitmap{1, 1, {kOpaque}, nullptr, true};
    return bitmap;
}

Palette* StockPalette() {
    static Palette* palette = new Palette{{kStaticColors.begin(), kStaticColors.end()}, 0, true};
    return palette;
}

std::shared_ptr<RasterDevice> MakeDevice(const DeviceTraits& traits) {
    auto device = std::make_shared<RasterDevice>();
    device->traits = traits;
    // Static colours at both ends, as a palette-based device keeps them; the middle is free.
    for (std::size_t i = 0; i < 10; ++i) {
        // Entries 0 to 9 take the first ten static colours, and entries 246 to 255 take the last
        // ten.
        device->systemPalette[i] = kStaticColors[i];
        device->systemPalette[246 + i] = kStaticColors[10 + i];
    }
    return device;
}

std::shared_ptr<RasterDevice> CurrentScreenDevice() { return CurrentScreen()->device; }

Palette* SwapPalette(DeviceContext* dc, Palette* palette) {
    // The caller must hold the lock and pass a non-null dc. Stock palettes are never counted.
    Palette* previous = dc->palette;
    if (previous && !previous->stock) --previous->selections;
    if (palette && !palette->stock) ++palette->selections;
    dc->palette = palette;
    return previous;
}

bool DeleteObject(DeviceBitmap* bitmap) {
    auto guard = RasterLock();
    if (!IsLive(bitmap)) return false;
    // Deleting a stock object reports success but leaves the object in place.
    if (bitmap->stock) return true;
    // A bitmap still selected into a context is refused until it is selected out or its context is
    // gone.
    if (bitmap->selectedInto) return false;
    RemoveLive(bitmap);
    delete bitmap;
    return true;
}

bool DeleteObject(Palette* palette) {
    auto guard = RasterLock();
    if (!IsLive(palette)) return false;
    if (palette->stock) return true;
    if (palette->selections > 0) return false;
    RemoveLive(palette);
    delete palette;
    return true;
}

RasterObjectCounts RasterLiveObjects() {
    auto guard = RasterLock();
    Registry& registry = TheRegistry();
    return {registry.contexts.size(), registry.bitmaps.size(), registry.palettes.size()};
}

ScopedScreenDevice::ScopedScreenDevice(const DeviceTraits& traits, bool available) {
    auto guard = RasterLock();
    previous_ = CurrentScreen();
    // Scopes must end in reverse order, since each one restores the setting it replaced. Contexts
    // made meanwhile keep their device through the shared pointer after the scope ends.
    CurrentScreen() = new ScreenSetting{available ? MakeDevice(traits) : nullptr};
}

ScopedScreenDevice::~ScopedScreenDevice() {
    auto guard = RasterLock();
    delete CurrentScreen();
    CurrentScreen() = static_cast<ScreenSetting*>(previous_);
}
