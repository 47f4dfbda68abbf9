// Device-dependent bitmaps: made from packed DIBs, drawn, and read back.
#include "imglib/ddb.h"

#include <cstring>
#include <limits>
#include <span>

#include "imglib/dib.h"
#include "imglib/imglib.h"
#include "imglib/rgb_buffer.h"
#include "platform/raster_guards.h"

namespace {

// True only when every bit of `caps` is set in the device's raster capabilities, so a mask such as
// kRcBitBlt | kRcBitmap64 needs both.
bool HasCaps(DeviceContext* dc, std::uint32_t caps) {
    return (static_cast<std::uint32_t>(GetDeviceCaps(dc, DeviceCap::RasterCaps)) & caps) == caps;
}

// Where the rows of a packed DIB start: after the header and, up to 8 bits per pixel, the
// colour table; beyond that after the colours-used entries and the three bit-field masks.
std::uint64_t BitsOffset(const BitmapInfoHeader& header, std::uint64_t colorCount) {
    // Up to 8 bits the table has `colorCount` entries: an 8-bit DIB with clrUsed 0 gives 40 + 4 x
    // 256 = 1064.
    if (header.bitCount <= 8) return kInfoHeaderBytes + 4 * colorCount;
    // Beyond 8 bits `colorCount` is ignored: a 24-bit uncompressed DIB with clrUsed 0 gives 40,
    // the same with bit fields 40 + 12 = 52.
    return kInfoHeaderBytes + 4 * (std::uint64_t{header.clrUsed} + (header.compression == kBiBitfields ? 3 : 0));
}

// Records a failing step of an operation that answers true or false.
bool Failed(ImgContext& context, std::int32_t code) {
    // The code stays on the context for the caller to read; the false is meant to be returned
    // straight on.
    context.error = code;
    return false;
}

// Moves the first `keep` bytes of a block into a new block of `size` bytes.
bool GrowBlock(MemOwner& block, std::size_t keep, std::size_t size) {
    // If either block cannot be locked, `block` keeps its old handle and the false is returned;
    // `keep` must not exceed either block's size.
    MemOwner grown(MemAlloc(size));
    MemLockGuard to(grown.get());
    MemLockGuard from(block.get());
    if (!to.bytes() || !from.bytes()) return false;
    std::memcpy(to.bytes(), from.bytes(), keep);
    // Only after the copy does `block` take the new handle, dropping the old one.
    block.reset(grown.release());
    return true;
}

}  // namespace

DeviceBitmap* DibToDdb(ImgContext& context, MemHandle dib, Palette* palette, DeviceContext* dc) {
    // A screen context is acquired only when the caller passed none.
    ScreenDC screen(dc == nullptr);
    if (!dc && !(dc = screen.get())) return context.Fail(kImgNoDeviceContext);
    if (!HasCaps(dc, kRcDiBitmap)) return context.Fail(kImgMissingCapability);
    MemLockGuard lock(dib);
    if (!lock.bytes()) return context.Fail(kImgNoMemory);
    const std::size_t size = MemSize(dib);
    // At least a whole header must be present before it is read.
    if (size < kInfoHeaderBytes) return context.Fail(kImgCannotCreateBitmap);
    const BitmapInfoHeader header = ReadInfoHeader(lock.bytes());
    const std::uint64_t colors = DibColorCount(header);
    const std::uint64_t bitsOffset = BitsOffset(header, colors);
    // Checked before the spans below are formed, so `size - bitsOffset` cannot wrap: a 1000-byte
    // 8-bit DIB with clrUsed 0 needs 1064 and is refused.
    if (bitsOffset > size) return context.Fail(kImgCannotCreateBitmap);
    // For up to 8 bits this is the colour table; beyond it the colours-used entries and any masks.
    const std::size_t tableBytes = static_cast<std::size_t>(bitsOffset) - kInfoHeaderBytes;

    OwnedPalette built;
    // A palette is built only when none was given, the table has at most 256 entries (which also
    // keeps the cast exact) and the device is palette-based; a 16-bit DIB with clrUsed 0 counts
    // 65536 and gets none.
    if (!palette && colors <= 256 && HasCaps(dc, kRcPalette)) {
        built.reset(PaletteFromColorTable(lock.bytes() + kInfoHeaderBytes, static_cast<std::uint32_t>(colors)));
        if (!built.get()) return context.Fail(kImgNoMemory);
    }
    PaletteSelection selection(dc, palette ? palette : built.get());
    // The rows run from `bitsOffset` to the end of the block; the table span covers the bytes
    // between header and rows.
    DeviceBitmap* ddb = CreateDIBitmap(
        dc, header, kCbmInit, {lock.bytes() + bitsOffset, size - static_cast<std::size_t>(bitsOffset)},
        {lock.bytes() + kInfoHeaderBytes, tableBytes}, kDibRgbColors);
    if (!ddb) return context.Fail(kImgCannotCreateBitmap);
    return ddb;
}

bool DrawDdb(ImgContext& context, DeviceContext* target, DeviceBitmap* ddb, std::int32_t x, std::int32_t y,
             std::int32_t sourceX, std::int32_t sourceY, std::int32_t width, std::int32_t height,
             Palette* palette) {
    if (!ddb) return Failed(context, kImgBadArgument);
    // Both block transfer and large-bitmap support are required.
    if (!HasCaps(target, kRcBitBlt | kRcBitmap64)) return Failed(context, kImgMissingCapability);
    // With no palette given, the stock palette is selected.
    Palette* used = palette ? palette : GetStockPalette();
    PaletteSelection targetPalette(target, used);
    // The memory context is compatible with `target`; it gets the same palette as the target
    // before the bitmap is selected into it.
    MemoryDC memory(target);
    if (!memory.get()) return Failed(context, kImgNoDeviceContext);
    PaletteSelection memoryPalette(memory.get(), used);
    BitmapSelection selected(memory.get(), ddb);
    if (!selected.selected()) return Failed(context, kImgCannotSelectBitmap);
    // Sizes and offsets go to BitBlt unchanged; nothing here clips them. Locals are destroyed in
    // reverse order, so the bitmap is deselected before the memory context goes.
    if (!BitBlt(target, x, y, width, height, memory.get(), sourceX, sourceY, kSrcCopy))
        return Failed(context, kImgBlockTransferFailed);
    return true;
}

MemHandle DdbToDib(ImgContext& context, DeviceBitmap* ddb, Palette* palette, DeviceContext* screen) {
    if (!palette) palette = GetStockPalette();
    BitmapDescription bitmap;
    if (!GetBitmapObject(ddb, &bitmap)) return context.Fail(kImgCannotReadBits);
    BitmapInfoHeader header;
    header.width = bitmap.width;
    header.height = bitmap.height;
    // An 8-bit bitmap of one plane gives 8, so 256 table entries and 1064 header bytes; a 24-bit
    // one has no table and 40 bytes.
    header.bitCount = static_cast<std::uint16_t>(bitmap.planes * bitmap.bitsPixel);
    const std::size_t tableEntries = header.bitCount <= 8 ? std::size_t{1} << header.bitCount : 0;
    const std::size_t headerBytes = kInfoHeaderBytes + 4 * tableEntries;

    PaletteSelection selection(screen, palette);
    // At first the block only has room for header and table; it is grown once the image size is
    // known.
    MemOwner block(MemAlloc(headerBytes));
    if (!block.get()) return context.Fail(kImgNoMemory);
    const auto rows = static_cast<std::uint32_t>(bitmap.height);
    // This first read passes no bits buffer and is relied on to fill in `header`; `sizeImage` is
    // checked afterwards.
    if (!GetDIBits(screen, ddb, 0, rows, nullptr, 0, header, kDibRgbColors)) return context.Fail(kImgCannotReadBits);
    if (header.sizeImage == 0) {
        // When the device left the size at 0 it is computed: 100 pixels wide at 24 bits is (2400 +
        // 31) / 32 x 4 = 300 bytes a row, times 50 rows = 15000.
        const std::uint64_t image = DibRowBytes(static_cast<std::uint64_t>(bitmap.width), header.bitCount) * rows;
        // Header, table and image together must fit in 32 bits.
        if (image > std::numeric_limits<std::uint32_t>::max() - headerBytes) return context.Fail(kImgNoMemory);
        header.sizeImage = static_cast<std::uint32_t>(image);
    }
    if (!GrowBlock(block, headerBytes, headerBytes + std::size_t{header.sizeImage})) return context.Fail(kImgNoMemory);
    MemLockGuard lock(block.get());
    if (!lock.bytes()) return context.Fail(kImgNoMemory);
    // The second read writes the rows just after the table, through the same palette selection.
    if (!GetDIBits(screen, ddb, 0, rows, lock.bytes() + headerBytes, header.sizeImage, header, kDibRgbColors))
        return context.Fail(kImgCannotReadBits);
    // The header is written last, carrying what the reads left in it.
    WriteInfoHeader(lock.bytes(), header);
    return block.release();
}
