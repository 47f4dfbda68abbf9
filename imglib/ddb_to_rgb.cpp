// A device-dependent bitmap to a new RGB buffer, read back through the screen.
#include "imglib/ddb.h"
#include "imglib/dib.h"
#include "imglib/imglib.h"
#include "imglib/rgb_buffer.h"
#include "platform/raster_guards.h"

namespace {

// A palette-based screen reads bitmaps through the colours it currently shows. Room for 256
// entries, filled from index 0 for 255 of them.
Palette* SystemPaletteCopy(DeviceContext* screen) {
    MemOwner block(MemAlloc(256 * sizeof(PaletteEntry)));
    MemLockGuard lock(block.get());
    if (!lock.bytes()) return nullptr;
    auto* entries = reinterpret_cast<PaletteEntry*>(lock.bytes());
    const std::uint32_t count = GetSystemPaletteEntries(screen, 0, 255, entries);
    return CreatePalette(kPaletteVersion, std::span<const PaletteEntry>(entries, count));
}

}  // namespace

MemHandle ImgDdbToRgb(DeviceBitmap* bitmap, std::int32_t* width, std::int32_t* height, Palette* palette) {
    return RecordCall([&](ImgContext& context) -> MemHandle {
        // The sizes are written first, so missing places for them are refused up front.
        if (!width || !height) return context.Fail(kImgBadArgument);
        *width = 0;
        *height = 0;
        ScreenDC screen;
        const auto caps = static_cast<std::uint32_t>(GetDeviceCaps(screen.get(), DeviceCap::RasterCaps));
        if (!(caps & kRcDiBitmap)) return context.Fail(kImgMissingCapability);
        OwnedPalette system;
        if (!palette && (caps & kRcPalette)) {
            system.reset(SystemPaletteCopy(screen.get()));
            if (!system.get()) return context.Fail(kImgNoMemory);
            palette = system.get();
        }
        MemOwner dib(DdbToDib(context, bitmap, palette, screen.get()));
        if (!dib.get()) return nullptr;
        return DibToRgb(context, dib.get(), width, height);
    });
}
