#include "exif/byte_order.h"

std::uint32_t ReadUnsigned(bool littleEndian, ExifBytes data, std::uint64_t offset, unsigned width) {
    std::uint32_t value = 0;
    for (unsigned j = 0; j < width && j < 4; ++j) {
        const std::uint64_t at = offset + j;
        const std::uint32_t byte = at < data.size() ? data[at] : 0;
        if (littleEndian) {
            value |= byte << (8 * j);
        } else {
            value = (value << 8) | byte;
        }
    }
    return value;
}
