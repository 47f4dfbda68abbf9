#pragma once
// The reference every TIFF decode is compared with: libtiff's RGBA interface used directly.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include <tiffio.h>

#include "pnm_file.h"

namespace testsupport {

// libtiff's RGBA interface used directly, bottom-up raster turned over and alpha dropped.
inline std::optional<RgbPicture> LibtiffReference(const std::filesystem::path& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff) return std::nullopt;
    char message[1024];
    RgbPicture picture;
    std::optional<RgbPicture> result;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &picture.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &picture.height);
    std::vector<std::uint32_t> raster(std::size_t{picture.width} * picture.height);
    if (TIFFRGBAImageOK(tiff, message) &&
        TIFFReadRGBAImage(tiff, picture.width, picture.height, raster.data(), 0)) {
        for (std::uint32_t y = 0; y < picture.height; ++y)
            for (std::uint32_t x = 0; x < picture.width; ++x) {
                const std::uint32_t pixel = raster[std::size_t{picture.height - 1 - y} * picture.width + x];
                picture.rgb.push_back(static_cast<std::uint8_t>(TIFFGetR(pixel)));
                picture.rgb.push_back(static_cast<std::uint8_t>(TIFFGetG(pixel)));
                picture.rgb.push_back(static_cast<std::uint8_t>(TIFFGetB(pixel)));
            }
        result = picture;
    }
    TIFFClose(tiff);
    return result;
}

}  // namespace testsupport
