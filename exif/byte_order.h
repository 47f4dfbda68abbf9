#pragma once
// The TIFF-structured data of one read and the byte-order reader every number goes through.
#include <cstddef>
#include <cstdint>
#include <span>

// Every offset stored in the data counts from its first byte.
using ExifBytes = std::span<const std::uint8_t>;

// True when `length` bytes at `offset` lie wholly inside the data. Offsets and lengths come
// from the file, so the test is written so that no sum can wrap.
inline bool InsideData(ExifBytes data, std::uint64_t offset, std::uint64_t length) {
    return offset <= data.size() && length <= data.size() - offset;
}

// The `width` bytes (1 to 4) at `offset`, combined in the data's byte order, with no sign
// extension. Bytes that would lie past the end of the data count as zero, so that a value
// cut off by the end of the buffer reads like the zero padding of a JPEG Exif buffer and
// never beyond it.
std::uint32_t ReadUnsigned(bool littleEndian, ExifBytes data, std::uint64_t offset, unsigned width);
