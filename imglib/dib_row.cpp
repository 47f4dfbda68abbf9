/*
 * Expands one row of stored DIB pixels into 3-byte red, green, blue triples, looking palette
 * indices up in the colour table at 1, 4 and 8 bits and unpacking 16, 24 and 32-bit pixels
 * directly.
 */
#include "imglib/dib_row.h"

namespace {

// Table entries are blue, green, red, reserved; the output order is red, green, blue.
inline void PutIndex(std::uint8_t* out, const std::uint8_t* colorTable, unsigned index) {
    const std::uint8_t* entry = colorTable + 4 * index;
    out[0] = entry[2];
    out[1] = entry[1];
    out[2] = entry[0];
}

// Each 5-bit channel v becomes v x 8 + 7, so 0 gives 7 and 31 gives 255.
inline std::uint8_t Widen5(unsigned v) { return static_cast<std::uint8_t>(v * 8 + 7); }

}  // namespace

void DibRowToRgb(const std::uint8_t* row, std::uint8_t* output, std::uint32_t pixelCount,
                 std::uint32_t bitsPerPixel, const std::uint8_t* colorTable) {
    std::uint8_t* out = output;
    switch (bitsPerPixel) {
    case 1:
        for (std::uint32_t k = 0; k < pixelCount; ++k, out += 3)
            PutIndex(out, colorTable, (row[k / 8] >> (7 - k % 8)) & 1);
        break;
    case 4:
        for (std::uint32_t k = 0; k < pixelCount; ++k, out += 3)
            PutIndex(out, colorTable, (k % 2 == 0) ? row[k / 2] >> 4 : row[k / 2] & 0x0F);
        break;
    case 8:
        for (std::uint32_t k = 0; k < pixelCount; ++k, out += 3) PutIndex(out, colorTable, row[k]);
        break;
    case 16:
        for (std::uint32_t k = 0; k < pixelCount; ++k, out += 3) {
            // A little-endian word read as 5-5-5, red in bits 10 to 14; bit 15 is ignored.
            unsigned word = row[2 * k] | (row[2 * k + 1] << 8);
            out[0] = Widen5((word >> 10) & 0x1F);
            out[1] = Widen5((word >> 5) & 0x1F);
            out[2] = Widen5(word & 0x1F);
        }
        break;
    case 24:
        for (std::uint32_t k = 0; k < pixelCount; ++k, out += 3, row += 3) {
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
        }
        break;
    case 32:
        // The fourth byte of each pixel is skipped.
        for (std::uint32_t k = 0; k < pixelCount; ++k, out += 3, row += 4) {
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
        }
        break;
    default:
        break;  // unknown depth: the output keeps its former bytes
    }
}
