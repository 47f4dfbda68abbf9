/*
 * Builds a value one byte at a time: little-endian shifts byte j up by 8·j, big-endian shifts the
 * running value left; bytes 12 34 give 0x3412 or 0x1234.
 */
#include "exif/byte_order.h"

std::uint32_t ReadUnsigned(bool littleEndian, ExifBytes data, std::uint64_t offset, unsigned width) {
    std::uint32_t value = 0;
    for (unsigned j = 0; j < width && j < 4; ++j) {
        // Written as j < size - offset, so offset + j is never formed past the end.
        const bool inside = offset < data.size() && j < data.size() - offset;
        const std::uint32_t byte = inside ? data[offset + j] : 0;
        if (littleEndian) {
            value |= byte << (8 * j);
        } else {
            value = (value << 8) | byte;
        }
    }
    return value;
}
