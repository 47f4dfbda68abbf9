#pragma once
// Loads a picture through the image library as the browser's preview does, and makes the copy
// scaled to fit a box. Only imglib/imglib.h is used, so any reader can be swapped underneath.
#include <cstdint>
#include <string>

#include "platform/global_memory.h"

struct LoadedPicture {
    MemOwner pixels;  // RGB buffer, rows top-down; null when nothing was decoded
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t code = 0;  // 0 when loaded, otherwise the library's last error
};

// The library code reported for a file name whose extension names no reader ("bad argument or
// no picture"): the tool has no earlier call whose error could stand for it.
inline constexpr std::int32_t kNoReaderForName = 5;

// The extension is the path from its last "." on, trailing white space removed; it picks the
// reader, ignoring case: .bmp, .gif, .jpg/.jpeg, .tif/.tiff, .pcx, .png (black background,
// screen gamma 2.2). The code is the library's last error after the read.
void LoadPicture(const std::string& path, LoadedPicture& picture);

struct BoxFit {
    std::int32_t width;
    std::int32_t height;
};

// The largest size of the picture's proportions that fits the box, enlarging small pictures:
// the side whose ratio to the box is larger fills the box and the other is scaled with the
// fraction dropped (a result can be 0 on one side).
BoxFit FitIntoBox(std::int32_t width, std::int32_t height, std::int32_t boxWidth, std::int32_t boxHeight);

// Replaces `picture` by its copy scaled into the box with ImgResizeRgb, whose own result is not
// looked at. Code 5 when there is no picture or the box is empty, 1 when the copy's block
// cannot be had (also when one side of the fitted size is 0).
void ScaleIntoBox(LoadedPicture& picture, std::int32_t boxWidth, std::int32_t boxHeight);
