// ImgReadBmp: uncompressed bitmaps of 1 to 32 bits and run-length bitmaps of 8 and 4 bits.
#include <sys/stat.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <new>

#include "imglib/bmp_header.h"
#include "imglib/bmp_rle_decoder.h"
#include "imglib/byte_reader.h"
#include "imglib/dib_row.h"
#include "imglib/imglib.h"
#include "imglib/rgb_buffer.h"
#include "imglib/thread_state.h"

namespace {

// Colour table entries an uncompressed picture of this depth reads; false for an
// unsupported depth.
bool UncompressedTableEntries(const BmpHeaders& headers, std::uint32_t* entries) {
    // Indexed depths read colorsUsed entries, or the full 2^bitCount table when it is 0 (8 bits
    // gives 256). Any other depth, such as 2, returns false.
    switch (headers.bitCount) {
    case 1:
    case 4:
    case 8:
        *entries = headers.colorsUsed ? headers.colorsUsed : 1u << headers.bitCount;
        return true;
    case 16:
        *entries = headers.colorsUsed;  // read but unused: 16-bit pixels carry their colour
        return true;
    case 24:
    case 32:
        *entries = 0;
        return true;
    default:
        return false;
    }
}

// Bytes of one stored row: the packed pixels rounded up to whole 32-bit words.
std::uint64_t BmpRowStride(std::uint64_t width, std::uint32_t bitCount) {
    // Rounded up to whole 4-byte words: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 * 4
    // gives 12 bytes. 5 pixels of 1 bit give 4 bytes.
    return (width * bitCount + 31) / 32 * 4;
}

// True when the file cannot hold `rows` rows of `stride` bytes from the pixel offset, so
// that a truncated file is refused before a large buffer is allocated for it.
bool FileTooShort(const char* fileName, const BmpHeaders& headers, std::uint64_t stride, std::uint64_t rows) {
    struct stat info {};
    // If the size cannot be learned, or the name is not a regular file, nothing is refused here;
    // the row reads still catch a short file.
    if (stat(fileName, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::uint64_t available = static_cast<std::uint64_t>(info.st_size);
    if (available < headers.offBits) return true;
    // Divides rather than multiplying stride by rows, so the product cannot overflow. 1000 bytes
    // after the offset with a 12-byte stride hold 83 rows, so 84 rows are too many.
    return (available - headers.offBits) / stride < rows;
}

MemHandle ReadUncompressed(ImgContext& ctx, const char* fileName, ByteReader& file, const BmpHeaders& headers,
                           std::uint32_t* width, std::uint32_t* height) {
    std::uint32_t entries = 0;
    // The table is read from behind the header, and then the reader jumps to offBits, so the
    // pixels are found even when they do not follow the table directly.
    if (!UncompressedTableEntries(headers, &entries)) return ctx.Fail(kImgBadBmp);
    BmpColorTable table;
    if (std::int32_t code = ReadBmpColorTable(file, headers, entries, &table)) return ctx.Fail(code);
    if (!SeekBmpPixels(file, headers)) return ctx.Fail(kImgBadBmp);

    const std::uint64_t w = static_cast<std::uint64_t>(headers.width);
    // A negative height marks top-down rows; its magnitude is the row count.
    const std::uint64_t h = static_cast<std::uint64_t>(std::llabs(headers.height));
    *width = static_cast<std::uint32_t>(w);
    *height = static_cast<std::uint32_t>(h);
    const std::uint64_t stride = BmpRowStride(w, headers.bitCount);
    // Zero rows, a size that ImageBytesFit refuses, or a stride past 32 bits are all reported as
    // out of memory.
    if (h == 0 || !ImageBytesFit(w, h, 3, nullptr) || stride > std::numeric_limits<std::uint32_t>::max())
        return ctx.Fail(kImgNoMemory);
    if (FileTooShort(fileName, headers, stride, h)) return ctx.Fail(kImgReadError);

    MemOwner block(AllocImageBlock(ctx, w, h));
    if (!block.get()) return nullptr;
    // Holds one stored row at a time. With nothrow, a failed allocation gives a null pointer,
    // which the next check catches.
    std::unique_ptr<std::uint8_t[]> row(new (std::nothrow) std::uint8_t[stride]);
    MemLockGuard rgb(block.get());
    if (!row || !rgb.bytes()) return ctx.Fail(kImgNoMemory);

    const bool bottomUp = headers.height > 0;
    const std::uint64_t rgbStride = w * 3;
    for (std::uint64_t r = 0; r < h; ++r) {
        if (!file.ReadExact(row.get(), stride)) return ctx.Fail(kImgReadError);
        // Bottom-up files store the last picture row first: with h = 4, file row 0 goes to RGB row
        // 3.
        std::uint64_t target = bottomUp ? h - 1 - r : r;
        // RGB rows are w * 3 bytes with no padding, unlike the file's word-aligned rows.
        DibRowToRgb(row.get(), rgb.bytes() + target * rgbStride, static_cast<std::uint32_t>(w), headers.bitCount,
                    table.entries);
    }
    return block.release();
}

bool IsRunLength(const BmpHeaders& headers) {
    // Each run-length scheme is accepted only with its own depth. RLE8 with 4 bits is not
    // run-length here, so ImgReadBmp refuses it as an unknown compression.
    return (headers.compression == kBmpRle8 && headers.bitCount == 8) ||
           (headers.compression == kBmpRle4 && headers.bitCount == 4);
}

MemHandle ReadRunLength(ImgContext& ctx, ByteReader& file, const BmpHeaders& headers, std::uint32_t* width,
                        std::uint32_t* height) {
    // The full table for the depth unless colorsUsed names a count; ReadBmpColorTable cuts counts
    // above 256.
    std::uint32_t entries = headers.colorsUsed ? headers.colorsUsed : 1u << headers.bitCount;
    BmpColorTable table;
    if (std::int32_t code = ReadBmpColorTable(file, headers, entries, &table)) return ctx.Fail(code);
    if (!SeekBmpPixels(file, headers)) return ctx.Fail(kImgBadBmp);
    // Run-length data is always stored bottom-up.
    if (headers.height <= 0) return ctx.Fail(kImgNoMemory);

    const auto w = static_cast<std::uint32_t>(headers.width);
    const auto h = static_cast<std::uint32_t>(headers.height);
    *width = w;
    *height = h;
    MemOwner block(AllocImageBlock(ctx, w, h));
    if (!block.get()) return nullptr;
    MemLockGuard rgb(block.get());
    if (!rgb.bytes()) return ctx.Fail(kImgNoMemory);
    // DecodeBmpRle writes straight into the locked RGB block. A nonzero code from it fails the
    // whole read, and the block is not returned.
    if (std::int32_t code = DecodeBmpRle(file, rgb.bytes(), w, h, headers.bitCount, table)) return ctx.Fail(code);
    return block.release();
}

}  // namespace

MemHandle ImgReadBmp(const char* fileName, std::uint32_t* width, std::uint32_t* height) {
    return RecordCall([&](ImgContext& ctx) -> MemHandle {
        // Null arguments fail before anything is written; past this check both sizes read 0 until
        // a decoder sets them.
        if (!fileName || !width || !height) return ctx.Fail(kImgBadArgument);
        *width = 0;
        *height = 0;
        ByteReader file(fileName);
        if (!file.IsOpen()) return ctx.Fail(kImgCannotOpen);
        BmpHeaders headers;
        if (std::int32_t code = ReadBmpHeaders(file, &headers)) return ctx.Fail(code);
        // Run-length pictures are picked out first. Any other compression except uncompressed is
        // refused on the next line.
        if (IsRunLength(headers)) return ReadRunLength(ctx, file, headers, width, height);
        if (headers.compression != kBmpUncompressed) return ctx.Fail(kImgBadBmp);
        return ReadUncompressed(ctx, fileName, file, headers, width, height);
    });
}
