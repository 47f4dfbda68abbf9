/*
 * Turns the fixed 128-byte PCX header into a PcxHeader by reading little-endian fields at set
 * offsets, accepts or refuses it by manufacturer, version and plane layout, and builds the display
 * palette. LoadPcxPalette seeks near the end of the file, so the pixel reader must seek back to
 * kPcxHeaderSize before decoding rows.
 */
#include "imglib/pcx_header.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t kPcxManufacturer = 10;
constexpr std::uint8_t kPaletteMarker = 12;
// The marker byte plus 256 entries of three bytes: 769 bytes counted back from the end.
constexpr std::uint64_t kTrailingPaletteBytes = 1 + 256 * 3;

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Reads the marker byte and the 768 colour bytes behind it; false when either is missing.
bool ReadTrailingPalette(ByteReader& file, std::uint64_t fileSize, PcxPalette* palette) {
    std::uint8_t marker = 0;
    // An unknown size of 0 is below 769, so such a file never gets a trailing palette.
    if (fileSize < kTrailingPaletteBytes || !file.Seek(fileSize - kTrailingPaletteBytes)) return false;
    if (!file.ReadByte(marker) || marker != kPaletteMarker) return false;
    return file.ReadExact(palette->rgb, sizeof palette->rgb);
}

}  // namespace

PcxHeader ParsePcxHeader(const std::uint8_t (&bytes)[kPcxHeaderSize]) {
    PcxHeader header;
    header.manufacturer = bytes[0];
    header.version = bytes[1];
    header.bitsPerPixel = bytes[3];
    header.xmin = Le16(bytes + 4);
    header.ymin = Le16(bytes + 6);
    header.xmax = Le16(bytes + 8);
    header.ymax = Le16(bytes + 10);
    // The 48 colour-map bytes sit at offsets 16 to 63; the plane count follows at 65.
    std::memcpy(header.colorMap, bytes + 16, sizeof header.colorMap);
    header.planes = bytes[65];
    header.bytesPerLine = Le16(bytes + 66);
    return header;
}

bool PcxHeaderAccepted(const PcxHeader& header) {
    if (header.manufacturer != kPcxManufacturer) return false;
    switch (header.version) {
    case 0:
    case 2:
    case 3:
    case 5:
        return true;
    default:
        return false;
    }
}

bool PcxLayoutSupported(const PcxHeader& header) {
    switch (header.bitsPerPixel) {
    case 1:
        return header.planes >= 1 && header.planes <= 8;
    case 2:
    case 4:
        return header.planes == 1;
    case 8:
        return header.planes == 1 || header.planes == 3;
    default:
        return false;
    }
}

PcxPalette LoadPcxPalette(ByteReader& file, std::uint64_t fileSize, const PcxHeader& header) {
    PcxPalette palette;
    const std::uint32_t bits = header.PixelBits();
    // Fallback grey ramp: entry i is (i, i, i).
    if (!(header.version == 5 && bits == 8 && ReadTrailingPalette(file, fileSize, &palette))) {
        for (unsigned i = 0; i < 256; ++i) std::memset(palette.rgb + 3 * i, static_cast<int>(i), 3);
    }
    if (bits < 8) {
        // 1 bit gives 2 entries and 4 bits give 16. Four 1-bit planes also give 16. The cap keeps
        // the copy within the header's 48 bytes when there are more planes, for example 7 planes
        // and 128 indices.
        std::size_t headerEntries = std::min<std::size_t>(std::size_t{1} << bits, 16);
        std::memcpy(palette.rgb, header.colorMap, headerEntries * 3);
    }
    return palette;
}
