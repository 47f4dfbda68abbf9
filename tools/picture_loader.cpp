/*
 * Decodes a picture with an image library reader chosen by the file's extension, records the
 * library's error code, and can replace the pixels by a copy resampled to fit a box. LoadPicture
 * comes first; ScaleIntoBox then takes the pixel block and size it left in the LoadedPicture, and
 * FitIntoBox supplies the target size. Every block sits in a MemOwner, so an early return frees
 * it.
 */
#include "tools/picture_loader.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "imglib/imglib.h"

namespace {

std::string LowerCaseExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return {};
    // From the last dot on: "photo.JPG " becomes ".jpg" after trimming and lowering; a path with
    // no dot gives an empty extension and so no reader.
    std::string extension = path.substr(dot);
    while (!extension.empty() && std::isspace(static_cast<unsigned char>(extension.back()))) extension.pop_back();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

MemHandle ReadByExtension(const std::string& extension, const char* path, std::int32_t& width,
                          std::int32_t& height, bool& hasReader) {
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    MemHandle pixels = nullptr;
    hasReader = true;
    if (extension == ".bmp") {
        pixels = ImgReadBmp(path, &w, &h);
    } else if (extension == ".gif") {
        // The GIF reader writes the signed size directly and its transparency output is dropped;
        // the early return skips the conversion below.
        std::int32_t transparent = 0;
        return ImgReadGif(path, &width, &height, &transparent);
    } else if (extension == ".jpg" || extension == ".jpeg") {
        pixels = ImgReadJpeg(path, &w, &h);
    } else if (extension == ".tif" || extension == ".tiff") {
        pixels = ImgReadTiff(path, &w, &h);
    } else if (extension == ".pcx") {
        pixels = ImgReadPcx(path, &w, &h);
    } else if (extension == ".png") {
        ImgSetPngBackground(0, 0, 0, 0, 0);
        ImgSetPngGamma(2.2);
        pixels = ImgReadPng(path, &w, &h);
    } else {
        hasReader = false;
    }
    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
    return pixels;
}

}  // namespace

void LoadPicture(const std::string& path, LoadedPicture& picture) {
    picture.pixels.reset();
    picture.width = picture.height = 0;
    bool hasReader = false;
    std::int32_t width = 0;
    std::int32_t height = 0;
    MemHandle pixels = ReadByExtension(LowerCaseExtension(path), path.c_str(), width, height, hasReader);
    // With no reader called, the last error would belong to some earlier call, so the fixed code
    // is reported.
    picture.code = hasReader ? ImgGetLastError() : kNoReaderForName;
    // A null block leaves pixels empty and the size at 0, with the code telling why.
    if (!pixels) return;
    picture.pixels.reset(pixels);
    picture.width = width;
    picture.height = height;
}

BoxFit FitIntoBox(std::int32_t width, std::int32_t height, std::int32_t boxWidth, std::int32_t boxHeight) {
    // For 641x480 into 320x240, rx 2.003 beats ry 2.0, so the width is 320 and the height
    // 480/2.003 = 239.6, truncated to 239; equal ratios give the box itself.
    const double rx = static_cast<double>(width) / boxWidth;
    const double ry = static_cast<double>(height) / boxHeight;
    if (rx > ry) return {boxWidth, static_cast<std::int32_t>(height / rx)};
    if (rx < ry) return {static_cast<std::int32_t>(width / ry), boxHeight};
    return {boxWidth, boxHeight};
}

void ScaleIntoBox(LoadedPicture& picture, std::int32_t boxWidth, std::int32_t boxHeight) {
    // The block is moved out first, so every return leaves the picture without its old pixels, and
    // source frees them.
    MemOwner source(picture.pixels.release());
    const std::int32_t width = picture.width;
    const std::int32_t height = picture.height;
    picture.width = picture.height = 0;
    if (!source.get() || width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) {
        picture.code = 5;
        return;
    }
    const BoxFit fit = FitIntoBox(width, height, boxWidth, boxHeight);
    if (fit.width <= 0 || fit.height <= 0) {
        // Both sides 0 counts as no picture (5); one side 0, as 1000x1 into 200x150 giving 200x0,
        // reports 1.
        picture.code = fit.width <= 0 && fit.height <= 0 ? 5 : 1;
        return;
    }
    // Both sides are below 2^31, so the byte count cannot wrap in 64 bits.
    const std::uint64_t bytes = std::uint64_t{static_cast<std::uint32_t>(fit.width)} *
                                static_cast<std::uint32_t>(fit.height) * 3;
    MemOwner copy(MemAlloc(static_cast<std::size_t>(bytes)));
    const auto* from = static_cast<const std::uint8_t*>(MemLock(source.get()));
    auto* to = copy.get() ? static_cast<std::uint8_t*>(MemLock(copy.get())) : nullptr;
    if (!from || !to) {
        picture.code = 1;
        return;  // the owners free both blocks, whatever their locks
    }
    // Both blocks stay locked during the resize; unlocking before the handover leaves the new
    // block with lock count 0.
    ImgResizeRgb(from, width, height, to, fit.width, fit.height);
    MemUnlock(source.get());
    MemUnlock(copy.get());
    picture.pixels.reset(copy.release());
    picture.width = fit.width;
    picture.height = fit.height;
    picture.code = 0;
}
