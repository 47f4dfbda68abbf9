#include "imglib/jpeg_rows.h"

namespace {

// a x b / 255, rounded, exact for every pair of bytes.
inline std::uint8_t ScaleByte(unsigned a, unsigned b) {
    unsigned product = a * b + 128;
    return static_cast<std::uint8_t>((product + (product >> 8)) >> 8);
}

}  // namespace

void WidenGrayRow(const std::uint8_t* gray, std::uint8_t* rgb, std::size_t width) {
    for (std::size_t x = 0; x < width; ++x, rgb += 3) {
        const std::uint8_t value = gray[x];
        rgb[0] = value;
        rgb[1] = value;
        rgb[2] = value;
    }
}

void CmykRowToRgb(const std::uint8_t* cmyk, std::uint8_t* rgb, std::size_t width, bool inverted) {
    // Inverted samples already hold 255 - ink, so the remaining light is sample x sample.
    const unsigned flip = inverted ? 0 : 255;
    for (std::size_t x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const unsigned white = cmyk[3] ^ flip;
        rgb[0] = ScaleByte(cmyk[0] ^ flip, white);
        rgb[1] = ScaleByte(cmyk[1] ^ flip, white);
        rgb[2] = ScaleByte(cmyk[2] ^ flip, white);
    }
}
