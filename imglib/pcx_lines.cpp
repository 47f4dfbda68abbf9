/*
 * Expands run-length packets into one plane-major scanline, pulling bytes from a block buffer. The
 * read position is kept in PcxPacketSource between calls, so scanlines must be decoded in file
 * order. CombinePcxPlanes then turns the decoded scanline into one byte per pixel with one of
 * three helpers, chosen by plane count and depth.
 */
#include "imglib/pcx_lines.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t kRunMarker = 0xC0;
constexpr std::uint8_t kRunCountMask = 0x3F;

// Pixels a plane of `bytesPerLine` bytes holds at `bits` each, capped at the width.
std::uint32_t PixelsWithData(std::uint32_t bytesPerLine, std::uint32_t bits, std::uint32_t width) {
    // For example, 3 bytes at 1 bit hold 24 pixels, capped to a width of 20. The product is taken
    // in 64 bits so it cannot overflow.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(width, std::uint64_t{bytesPerLine} * 8 / bits));
}

std::uint32_t InterleaveBytePlanes(const std::uint8_t* line, std::uint32_t planes, std::uint32_t bytesPerLine,
                                   std::uint32_t width, std::uint8_t* out) {
    const std::uint32_t count = PixelsWithData(bytesPerLine, 8, width);
    for (std::uint32_t i = 0; i < planes; ++i) {
        const std::uint8_t* plane = line + std::size_t{i} * bytesPerLine;
        std::uint8_t* pixel = out + i;
        // Plane i fills byte i of each pixel, so pixel j's bytes sit at out[j * planes] to out[j *
        // planes + planes - 1].
        for (std::uint32_t j = 0; j < count; ++j, pixel += planes) *pixel = plane[j];
    }
    return count;
}

// One plane packing 8 / bits pixels to a byte, the first in the most significant bits.
std::uint32_t UnpackPlane(const std::uint8_t* line, std::uint32_t bits, std::uint32_t bytesPerLine,
                          std::uint32_t width, std::uint8_t* out) {
    const std::uint32_t count = PixelsWithData(bytesPerLine, bits, width);
    if (bits == 8) {
        std::memcpy(out, line, count);
        return count;
    }
    const std::uint32_t perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    for (std::uint32_t j = 0; j < count; ++j) {
        // With 2 bits, 4 pixels share a byte: j = 0 reads shift 6 and j = 3 reads shift 0.
        unsigned shift = 8 - bits * (j % perByte + 1);
        out[j] = static_cast<std::uint8_t>((line[j / perByte] >> shift) & mask);
    }
    return count;
}

// Several 1-bit planes: plane i gives bit i of every pixel's index.
std::uint32_t MergeBitPlanes(const std::uint8_t* line, std::uint32_t planes, std::uint32_t bytesPerLine,
                             std::uint32_t width, std::uint8_t* out) {
    const std::uint32_t count = PixelsWithData(bytesPerLine, 1, width);
    // Zeroed first because every plane ORs its bit into the same byte.
    std::memset(out, 0, count);
    for (std::uint32_t i = 0; i < planes; ++i) {
        const std::uint8_t* plane = line + std::size_t{i} * bytesPerLine;
        for (std::uint32_t j = 0; j < count; ++j)
            out[j] = static_cast<std::uint8_t>(out[j] | (((plane[j / 8] >> (7 - j % 8)) & 1) << i));
    }
    return count;
}

}  // namespace

bool DecodePcxLine(PcxPacketSource& source, std::uint8_t* line, std::size_t length) {
    std::size_t position = source.position;
    std::size_t end = source.end;
    // Refills the block when it is used up; a read of 0 bytes means the file has ended.
    auto next = [&](std::uint8_t& value) {
        if (position == end) {
            end = source.file.Read(source.block, sizeof source.block);
            position = 0;
            if (end == 0) return false;
        }
        value = source.block[position++];
        return true;
    };
    std::size_t filled = 0;
    bool complete = true;
    while (filled < length) {
        std::uint8_t value = 0;
        if (!next(value)) {
            complete = false;
            break;
        }
        // A packet is a run only when both top bits are set.
        if ((value & kRunMarker) != kRunMarker) {
            line[filled++] = value;  // a single byte: the common case in photographs
            continue;
        }
        // The count is the low six bits, so 0xC5 0x20 gives five bytes of 0x20. 0xC0 gives a count
        // of 0: its value byte is consumed and nothing is written.
        std::size_t count = value & kRunCountMask;
        if (!next(value)) {
            complete = false;
            break;
        }
        // Cuts a run at the scanline's end; the bytes left over are dropped.
        count = std::min(count, length - filled);
        std::memset(line + filled, value, count);
        filled += count;
    }
    // Written back even after a failure, so the source stays consistent.
    source.position = position;
    source.end = end;
    return complete;
}

std::uint32_t CombinePcxPlanes(const std::uint8_t* line, const PcxHeader& header, std::uint32_t width,
                               std::uint8_t* out) {
    // An unsupported layout yields 0 pixels and writes nothing.
    if (!PcxLayoutSupported(header)) return 0;
    const std::uint32_t bits = header.bitsPerPixel;
    // A single plane of 8 bits is copied byte for byte inside UnpackPlane.
    if (header.planes == 1) return UnpackPlane(line, bits, header.bytesPerLine, width, out);
    if (bits == 8) return InterleaveBytePlanes(line, header.planes, header.bytesPerLine, width, out);
    return MergeBitPlanes(line, header.planes, header.bytesPerLine, width, out);
}
