// Device-dependent bitmaps: made blank or from a DIB, described, and read back as a DIB.
#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "platform/raster_objects.h"

namespace {

// Callers hold the raster lock. The pixel count is checked in 64 bits before anything is
// allocated: 32768 × 32768 is exactly kMaxRasterPixels and passes, and one more row fails. Every
// pixel starts as kOpaque, which is opaque black.
DeviceBitmap* NewBitmap(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0 ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxRasterPixels)
        return nullptr;
    auto* bitmap = new (std::nothrow) DeviceBitmap;
    if (!bitmap) return nullptr;
    try {
        // If the pixel buffer or the registry insertion throws, the half-made bitmap is deleted
        // and null is returned, so no unregistered bitmap leaks.
        bitmap->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kOpaque);
        AddLive(bitmap);
    } catch (const std::bad_alloc&) {
        delete bitmap;
        return nullptr;
    }
    bitmap->width = width;
    bitmap->height = height;
    return bitmap;
}

bool DepthAccepted(std::uint16_t bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
           bitCount == 32;
}

// Bytes of one stored row, padded to 4 bytes; computed in 64 bits so it cannot wrap.
std::uint64_t StoredRowBytes(std::int32_t width, std::uint16_t bitCount) {
    // Example: width 3 at 24 bits is 72 bits, and (72 + 31) / 32 × 4 = 12 bytes. Width 5 at 1 bit
    // rounds up to 4 bytes.
    return (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
}

std::uint32_t Word(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return kOpaque | (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}

// Each 5-bit channel v becomes v x 8 + 7, as the image library's row converter does.
std::uint8_t Widen5(unsigned v) { return static_cast<std::uint8_t>(v * 8 + 7); }

// The colour of every possible index up front, so the row loops look colours up directly.
std::array<std::uint32_t, 256> IndexColors(std::span<const std::uint8_t> colorTable) {
    std::array<std::uint32_t, 256> colors;
    colors.fill(kOpaque);
    // Entries are four bytes: blue, green, red and one unused. A short table leaves the remaining
    // indices opaque black, so an 8-byte table colours only indices 0 and 1.
    const std::size_t entries = std::min<std::size_t>(colorTable.size() / 4, 256);
    for (std::size_t i = 0; i < entries; ++i)
        colors[i] = Word(colorTable[4 * i + 2], colorTable[4 * i + 1], colorTable[4 * i]);
    return colors;
}

// One stored row to words; the depth is chosen once per row, not per pixel.
void ConvertRow(const std::uint8_t* __restrict row, std::uint32_t* __restrict out, std::int32_t width, std::uint16_t bitCount,
                const std::array<std::uint32_t, 256>& colors) {
    switch (bitCount) {
    case 1:
        // Pixels are packed from the high bit down, so pixel 9 is bit 6 of byte 1. In 4-bit rows,
        // even pixels take the high nibble.
        for (std::int32_t k = 0; k < width; ++k) out[k] = colors[(row[k / 8] >> (7 - k % 8)) & 1];
        break;
    case 4:
        for (std::int32_t k = 0; k < width; ++k) out[k] = colors[(k % 2 == 0) ? row[k / 2] >> 4 : row[k / 2] & 0x0F];
        break;
    case 8:
        for (std::int32_t k = 0; k < width; ++k) out[k] = colors[row[k]];
        break;
    case 16:
        for (std::int32_t k = 0; k < width; ++k) {
            // The word is little-endian 5-5-5 with the top bit ignored: 0x7FFF gives red, green
            // and blue of 31, and each widens to 255.
            const unsigned word = row[2 * k] | (row[2 * k + 1] << 8);
            out[k] = Word(Widen5((word >> 10) & 0x1F), Widen5((word >> 5) & 0x1F), Widen5(word & 0x1F));
        }
        break;
    case 24:
        // Stored order is blue, green, red. In 32-bit rows the fourth byte is skipped and alpha is
        // always opaque.
        for (std::int32_t k = 0; k < width; ++k, row += 3) out[k] = Word(row[2], row[1], row[0]);
        break;
    default:  // 32
        for (std::int32_t k = 0; k < width; ++k, row += 4) out[k] = Word(row[2], row[1], row[0]);
        break;
    }
}

std::size_t StoredToPictureRow(std::int32_t headerHeight, std::int32_t rows, std::size_t stored) {
    // A positive header height means rows are stored bottom-up, so with 4 rows, stored row 0 is
    // picture row 3. A negative height stores top-down, and the index passes through unchanged.
    return headerHeight > 0 ? static_cast<std::size_t>(rows) - 1 - stored : stored;
}

}  // namespace

BitmapInfoHeader ReadInfoHeader(const std::uint8_t* bytes) {
    BitmapInfoHeader header;
    std::memcpy(&header, bytes, sizeof header);
    return header;
}

void WriteInfoHeader(std::uint8_t* bytes, const BitmapInfoHeader& header) {
    std::memcpy(bytes, &header, sizeof header);
}

// A null context is accepted, but a non-null one must be live. The new bitmap is opaque black.
DeviceBitmap* CreateCompatibleBitmap(DeviceContext* dc, std::int32_t width, std::int32_t height) {
    auto guard = RasterLock();
    if (dc && !IsLive(dc)) return nullptr;
    return NewBitmap(width, height);
}

bool GetBitmapObject(DeviceBitmap* bitmap, BitmapDescription* description) {
    auto guard = RasterLock();
    if (!IsLive(bitmap) || !description) return false;
    *description = {bitmap->width, bitmap->height, bitmap->width * 4, 1, 32};
    return true;
}

const std::uint32_t* BitmapPixels(DeviceBitmap* bitmap) {
    auto guard = RasterLock();
    return IsLive(bitmap) ? bitmap->pixels.data() : nullptr;
}

DeviceBitmap* CreateDIBitmap(DeviceContext* dc, const BitmapInfoHeader& header, std::uint32_t init,
                             std::span<const std::uint8_t> bits, std::span<const std::uint8_t> colorTable,
                             std::uint32_t usage) {
    auto guard = RasterLock();
    if (!IsLive(dc) || dc->device->traits.faults.failBitmapCreation) return nullptr;
    // Only uncompressed single-plane data with usage kDibRgbColors is read. INT32_MIN is refused
    // because negating it on the next line would overflow.
    if (usage != kDibRgbColors || header.compression != kBiRgb || header.planes != 1 ||
        !DepthAccepted(header.bitCount) || header.width <= 0 || header.height == 0 ||
        header.height == INT32_MIN)
        return nullptr;
    const std::int32_t rows = header.height < 0 ? -header.height : header.height;
    const std::uint64_t stride = StoredRowBytes(header.width, header.bitCount);
    const bool initialise = (init & kCbmInit) != 0;
    // The whole stored image must fit in bits before anything is allocated. Without kCbmInit the
    // bits are neither checked nor read, and the bitmap stays black.
    if (initialise && stride * static_cast<std::uint64_t>(rows) > bits.size()) return nullptr;
    DeviceBitmap* bitmap = NewBitmap(header.width, rows);
    if (!bitmap || !initialise) return bitmap;
    const auto colors = IndexColors(colorTable);
    for (std::size_t stored = 0; stored < static_cast<std::size_t>(rows); ++stored) {
        std::size_t pictureRow = StoredToPictureRow(header.height, rows, stored);
        // Each stored row starts at a multiple of the padded stride, while the bitmap's rows are
        // packed at width words.
        ConvertRow(bits.data() + stored * stride,
                   bitmap->pixels.data() + pictureRow * static_cast<std::size_t>(header.width),
                   header.width, header.bitCount, colors);
    }
    return bitmap;
}

std::int32_t GetDIBits(DeviceContext* dc, DeviceBitmap* bitmap, std::uint32_t startScan,
                       std::uint32_t scanLines, std::uint8_t* bits, std::size_t bitsSize,
                       BitmapInfoHeader& header, std::uint32_t usage) {
    auto guard = RasterLock();
    // A bitmap selected into a context cannot be read, as on the platform this stands in for.
    if (!IsLive(dc) || !IsLive(bitmap) || bitmap->selectedInto) return 0;
    if (dc->device->traits.faults.failBitsRead || usage != kDibRgbColors) return 0;
    // Only 24-bit and 32-bit output is produced. The caller's header is overwritten only after
    // this point, so the refusals above leave it untouched.
    if (header.bitCount != 24 && header.bitCount != 32) return 0;
    header.width = bitmap->width;
    // The sign the caller asked for is kept, and it chooses bottom-up or top-down output.
    header.height = header.height < 0 ? -bitmap->height : bitmap->height;
    header.planes = 1;
    header.compression = kBiRgb;
    const std::uint64_t stride = StoredRowBytes(bitmap->width, header.bitCount);
    header.sizeImage = static_cast<std::uint32_t>(stride * static_cast<std::uint64_t>(bitmap->height));
    // With no buffer, the call only fills in the header and reports the full height.
    if (!bits) return bitmap->height;
    if (startScan >= static_cast<std::uint32_t>(bitmap->height)) return 0;
    // Example: height 4, startScan 1 and scanLines 10 copy 3 lines. startScan counts stored rows,
    // so for bottom-up output it counts from the bottom of the picture.
    const std::uint32_t lines = std::min<std::uint32_t>(scanLines, bitmap->height - startScan);
    if (stride * lines > bitsSize) return 0;
    const std::size_t step = header.bitCount / 8;
    for (std::uint32_t k = 0; k < lines; ++k) {
        std::uint8_t* out = bits + k * stride;
        // Zeroing first clears the row padding and, at 32 bits, the fourth byte of each pixel,
        // which the loop below never writes.
        std::memset(out, 0, stride);
        std::size_t pictureRow = StoredToPictureRow(header.height, bitmap->height, startScan + k);
        const std::uint32_t* in = bitmap->pixels.data() + pictureRow * static_cast<std::size_t>(bitmap->width);
        for (std::int32_t x = 0; x < bitmap->width; ++x, out += step) {
            // Bytes go out as blue, green, red, the reverse of the word's red, green, blue order.
            out[0] = static_cast<std::uint8_t>(in[x]);
            out[1] = static_cast<std::uint8_t>(in[x] >> 8);
            out[2] = static_cast<std::uint8_t>(in[x] >> 16);
        }
    }
    return static_cast<std::int32_t>(lines);
}
