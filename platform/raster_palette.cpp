// Logical palettes and the system palette of palette-based devices. No pixel ever depends
// on them: every device keeps true-colour pixels.
#include <algorithm>
#include <new>

#include "platform/raster_objects.h"

namespace {

// Slots of a palette-based device's system palette that realisation may fill: the 20
// static colours keep the first and last ten.
constexpr std::uint32_t kFirstFreeSlot = 10;
// Ten reserved slots at each end of a 256-slot table leave 236 for realisation: 10 + 236 + 10 =
// 256.
constexpr std::uint32_t kFreeSlots = 236;

bool Paletted(const DeviceContext* dc) { return (dc->device->traits.rasterCaps & kRcPalette) != 0; }

}  // namespace

Palette* CreatePalette(std::uint16_t version, std::span<const PaletteEntry> entries) {
    // The count must fit 16 bits. A wrong version or an empty list makes no palette, and the
    // caller gets null rather than an exception.
    if (version != kPaletteVersion || entries.empty() || entries.size() > 65535) return nullptr;
    auto guard = RasterLock();
    auto* palette = new (std::nothrow) Palette;
    if (!palette) return nullptr;
    // The copy and the registration both sit inside the try, so running out of memory in either
    // one frees the palette and yields null instead of throwing.
    try {
        palette->entries.assign(entries.begin(), entries.end());
        AddLive(palette);
    } catch (const std::bad_alloc&) {
        delete palette;
        return nullptr;
    }
    return palette;
}

Palette* GetStockPalette() { return StockPalette(); }

Palette* SelectPalette(DeviceContext* dc, Palette* palette, bool /*forceBackground*/) {
    auto guard = RasterLock();
    // Both handles are checked under the lock. If either is no longer live, nothing changes and
    // null comes back.
    if (!IsLive(dc) || !IsLive(palette)) return nullptr;
    return SwapPalette(dc, palette);
}

Palette* GetCurrentPalette(DeviceContext* dc) {
    auto guard = RasterLock();
    return IsLive(dc) ? dc->palette : nullptr;
}

std::int32_t RealizePalette(DeviceContext* dc) {
    auto guard = RasterLock();
    if (!IsLive(dc)) return -1;
    // Realisation writes nothing and reports zero in three cases: the device has no palette
    // capability, the context has no palette, or the palette is the stock one.
    if (!Paletted(dc) || !dc->palette || dc->palette->stock) return 0;
    const auto& entries = dc->palette->entries;
    // Entries beyond the free slots are dropped. A 300-entry palette maps 236 of them, into slots
    // 10 through 245.
    const auto mapped = static_cast<std::uint32_t>(std::min<std::size_t>(entries.size(), kFreeSlots));
    std::copy_n(entries.begin(), mapped, dc->device->systemPalette.begin() + kFirstFreeSlot);
    return static_cast<std::int32_t>(mapped);
}

std::uint32_t GetSystemPaletteEntries(DeviceContext* dc, std::uint32_t start, std::uint32_t count,
                                      PaletteEntry* entries) {
    auto guard = RasterLock();
    if (!IsLive(dc) || !entries || !Paletted(dc)) return 0;
    const auto& system = dc->device->systemPalette;
    if (start >= system.size()) return 0;
    // A request that runs past the end is cut short. For a 256-slot table, start 250 with count 20
    // copies 6.
    const std::uint32_t copied = std::min<std::uint32_t>(count, system.size() - start);
    std::copy_n(system.begin() + start, copied, entries);
    return copied;
}

std::uint32_t GetPaletteEntries(Palette* palette, std::uint32_t start, std::uint32_t count,
                                PaletteEntry* entries) {
    auto guard = RasterLock();
    // A start at or past the end copies nothing. Otherwise the count is clipped to the entries
    // left, so reading a 16-entry palette from 10 for 20 yields 6.
    if (!IsLive(palette) || !entries || start >= palette->entries.size()) return 0;
    const auto copied = static_cast<std::uint32_t>(
        std::min<std::size_t>(count, palette->entries.size() - start));
    std::copy_n(palette->entries.begin() + start, copied, entries);
    return copied;
}
