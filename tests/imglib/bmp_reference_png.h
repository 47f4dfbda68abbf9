#pragma once
// Helpers shared by the BMP and PCX reader tests: a reader's result copied out of its block,
// and reference renderings read with libpng as plain 8-bit RGB.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "imglib/imglib.h"

namespace bmppcx {

struct RgbPicture {
    bool ok = false;  // a block came back
    std::int32_t code = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool handedOverUnlocked = true;
    std::vector<std::uint8_t> rgb;
};

using UnsignedReader = MemHandle (*)(const char*, std::uint32_t*, std::uint32_t*);

// Runs the reader, copies the pixels and frees the block.
inline RgbPicture ReadWith(UnsignedReader reader, const std::filesystem::path& path) {
    RgbPicture picture;
    MemHandle block = reader(path.c_str(), &picture.width, &picture.height);
    picture.code = ImgGetLastError();
    if (!block) return picture;
    picture.ok = true;
    picture.handedOverUnlocked = MemLockCount(block) == 0;
    auto* bytes = static_cast<const std::uint8_t*>(MemLock(block));
    picture.rgb.assign(bytes, bytes + std::size_t{picture.width} * picture.height * 3);
    MemUnlock(block);
    MemFree(block);
    return picture;
}

// Reads a PNG as 8-bit RGB with no gamma or background applied: palette expanded, grey
// widened, alpha dropped. Empty on failure.
inline RgbPicture ReadReferencePng(const std::filesystem::path& path) {
    RgbPicture picture;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return picture;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return RgbPicture{};
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    picture.width = png_get_image_width(png, info);
    picture.height = png_get_image_height(png, info);
    picture.rgb.resize(std::size_t{picture.width} * picture.height * 3);
    std::vector<png_bytep> rows(picture.height);
    for (std::uint32_t y = 0; y < picture.height; ++y) rows[y] = picture.rgb.data() + std::size_t{y} * picture.width * 3;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    picture.ok = true;
    return picture;
}

// Empty when the pictures agree within `tolerance` per byte; otherwise what differs first.
inline std::string CompareRgb(const RgbPicture& actual, const RgbPicture& expected, int tolerance = 0) {
    std::ostringstream out;
    if (actual.width != expected.width || actual.height != expected.height) {
        out << "size " << actual.width << "x" << actual.height << ", expected " << expected.width << "x"
            << expected.height;
        return out.str();
    }
    for (std::size_t i = 0; i < actual.rgb.size(); ++i) {
        int difference = static_cast<int>(actual.rgb[i]) - static_cast<int>(expected.rgb[i]);
        if (difference > tolerance || difference < -tolerance) {
            std::size_t pixel = i / 3;
            out << "pixel (" << pixel % actual.width << ", " << pixel / actual.width << ") byte " << i % 3 << " is "
                << int{actual.rgb[i]} << ", expected " << int{expected.rgb[i]};
            return out.str();
        }
    }
    return {};
}

}  // namespace bmppcx
