#pragma once
// Reference pictures in the netpbm formats (what djpeg writes and what libtiff's test
// images come with), read into RGB for pixel comparisons.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace testsupport {

struct RgbPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgb;  // top row first, 3 bytes per pixel
};

namespace pnm_detail {

inline bool NextNumber(const std::vector<unsigned char>& bytes, std::size_t& at, std::uint32_t& value) {
    while (at < bytes.size()) {
        if (bytes[at] == '#') {
            while (at < bytes.size() && bytes[at] != '\n') ++at;
        } else if (std::isspace(bytes[at])) {
            ++at;
        } else {
            break;
        }
    }
    if (at >= bytes.size() || !std::isdigit(bytes[at])) return false;
    value = 0;
    while (at < bytes.size() && std::isdigit(bytes[at]) && value < 100000000) value = value * 10 + (bytes[at++] - '0');
    return true;
}

}  // namespace pnm_detail

// P4 (bilevel, 1 = black), P5 (gray) and P6 (RGB) with 8-bit samples; nothing for others.
inline std::optional<RgbPicture> ParsePnm(const std::vector<unsigned char>& bytes) {
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] < '4' || bytes[1] > '6') return std::nullopt;
    const char kind = static_cast<char>(bytes[1]);
    std::size_t at = 2;
    RgbPicture picture;
    std::uint32_t maxValue = 1;
    if (!pnm_detail::NextNumber(bytes, at, picture.width) || !pnm_detail::NextNumber(bytes, at, picture.height))
        return std::nullopt;
    if (kind != '4' && (!pnm_detail::NextNumber(bytes, at, maxValue) || maxValue != 255)) return std::nullopt;
    ++at;  // the single white-space byte before the samples
    const std::size_t pixels = std::size_t{picture.width} * picture.height;
    picture.rgb.resize(pixels * 3);
    const std::size_t packedRow = (picture.width + 7) / 8;
    const std::size_t needed = kind == '6' ? pixels * 3 : kind == '5' ? pixels : packedRow * picture.height;
    if (bytes.size() < at + needed) return std::nullopt;
    if (kind == '6') {
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                  bytes.begin() + static_cast<std::ptrdiff_t>(at + needed), picture.rgb.begin());
        return picture;
    }
    for (std::size_t i = 0; i < pixels; ++i) {
        std::uint8_t value = 0;
        if (kind == '5') {
            value = bytes[at + i];
        } else {
            const std::size_t x = i % picture.width, y = i / picture.width;
            const bool black = bytes[at + y * packedRow + x / 8] & (0x80 >> (x % 8));
            value = black ? 0 : 255;
        }
        picture.rgb[i * 3] = picture.rgb[i * 3 + 1] = picture.rgb[i * 3 + 2] = value;
    }
    return picture;
}

}  // namespace testsupport
