#pragma once
// The 128-byte header of a PC Paintbrush file and the palette a picture is shown with.
#include <cstddef>
#include <cstdint>

#include "imglib/byte_reader.h"

constexpr std::size_t kPcxHeaderSize = 128;

struct PcxHeader {
    std::uint8_t manufacturer = 0;  // 10 in every PCX file
    std::uint8_t version = 0;       // 0, 2, 3 or 5 accepted
    std::uint8_t bitsPerPixel = 0;  // per plane
    std::uint16_t xmin = 0;
    std::uint16_t ymin = 0;
    std::uint16_t xmax = 0;
    std::uint16_t ymax = 0;
    std::uint8_t colorMap[48] = {};  // 16 entries of red, green, blue
    std::uint8_t planes = 0;
    std::uint16_t bytesPerLine = 0;  // of one plane of one scanline

    // Both sizes wrap modulo 65536 like the 16-bit fields they come from.
    std::uint32_t Width() const { return static_cast<std::uint16_t>(xmax - xmin + 1); }
    std::uint32_t Height() const { return static_cast<std::uint16_t>(ymax - ymin + 1); }
    // Bits of one pixel over all planes.
    std::uint32_t PixelBits() const { return std::uint32_t{planes} * bitsPerPixel; }
    std::size_t ScanlineBytes() const { return std::size_t{bytesPerLine} * planes; }
};

PcxHeader ParsePcxHeader(const std::uint8_t (&bytes)[kPcxHeaderSize]);

// True for the manufacturer byte 10 and the versions this reader knows.
bool PcxHeaderAccepted(const PcxHeader& header);

// True for the layouts this reader knows: 1 bit with 1 to 8 planes, 2, 4 or 8 bits with
// one plane, and 8 bits with 3 planes. Anything else (no planes, RGBA) is refused.
bool PcxLayoutSupported(const PcxHeader& header);

// 256 entries of red, green, blue.
struct PcxPalette {
    std::uint8_t rgb[256 * 3] = {};
};

// The palette, from the first source that applies: the 256 colours behind the marker byte
// 12 at the end of a version 5 file of 8 bits per pixel, else a grey ramp; pictures of
// fewer than 8 bits then take their first colours from the header's colour map.
// `fileSize` is the length of the file behind `file`; the read position moves.
PcxPalette LoadPcxPalette(ByteReader& file, std::uint64_t fileSize, const PcxHeader& header);
