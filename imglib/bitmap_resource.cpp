// A bitmap resource of a module as a device-dependent bitmap for the screen.
#include <span>

#include "imglib/dib.h"
#include "imglib/imglib.h"
#include "platform/raster_guards.h"
#include "platform/resources.h"

namespace {

// The colour table of a bitmap resource: its colours-used count, else a full table up to 8
// bits per pixel and none beyond.
std::uint64_t ResourceColorCount(const BitmapInfoHeader& header) {
    if (header.clrUsed != 0) return header.clrUsed;
    return header.bitCount >= 1 && header.bitCount <= 8 ? std::uint64_t{1} << header.bitCount : 0;
}

}  // namespace

DeviceBitmap* ImgLoadBitmapResource(Module* instance, ResourceName name, Palette* palette) {
    return RecordCall([&](ImgContext& context) -> DeviceBitmap* {
        const EmbeddedResource* resource = FindResource(instance, name, ResourceType::Bitmap);
        if (!resource) return context.Fail(kImgResourceNotFound);
        const std::span<const std::uint8_t> data = ResourceBytes(resource);
        // A resource whose header, table or rows do not fit its bytes cannot become a bitmap.
        if (data.size() < kInfoHeaderBytes) return context.Fail(kImgCannotCreateBitmap);
        const BitmapInfoHeader header = ReadInfoHeader(data.data());
        const std::uint64_t colors = ResourceColorCount(header);
        const std::uint64_t bitsOffset = std::uint64_t{header.size} + 4 * colors;
        if (header.size < kInfoHeaderBytes || bitsOffset > data.size()) return context.Fail(kImgCannotCreateBitmap);
        const auto table = data.subspan(header.size, static_cast<std::size_t>(4 * colors));

        OwnedPalette own;
        if (header.bitCount <= 8 && colors > 0 && colors <= 65535)
            own.reset(PaletteFromColorTable(table.data(), static_cast<std::uint32_t>(colors)));
        ScreenDC screen;
        PaletteSelection selection(screen.get(), palette ? palette : own.get());
        DeviceBitmap* ddb = CreateDIBitmap(screen.get(), header, kCbmInit,
                                           data.subspan(static_cast<std::size_t>(bitsOffset)), table, kDibRgbColors);
        // Not being able to make the bitmap is a failure, not a success with no bitmap.
        if (!ddb) return context.Fail(kImgCannotCreateBitmap);
        return ddb;
    });
}
