#pragma once
// The image library's flat interface. Every reader returns an RGB buffer: a memory block
// (platform/global_memory.h), handed over unlocked and owned by the caller, holding
// width x height pixels of red, green, blue bytes, rows top-down with no padding.
// Calls that fail return null or 0 and leave an error code for ImgGetLastError; the code,
// the PNG settings and the text lists are kept per calling thread.
#include <cstdint>

#include "platform/global_memory.h"
#include "platform/raster_types.h"

// Error codes left by ImgGetLastError. The numbering has gaps; no other codes occur.
enum ImgError : std::int32_t {
    kImgOk = 0,
    kImgNoMemory = 1,
    kImgCannotOpen = 2,
    kImgReadError = 3,
    kImgBadArgument = 5,
    kImgBadBmp = 6,
    kImgBadGif = 8,
    kImgBadJpeg = 9,
    kImgNoDeviceContext = 10,
    kImgCannotSelectBitmap = 11,
    kImgResourceNotFound = 13,
    kImgBadPng = 15,
    kImgPngDecoderFailed = 16,
    kImgPngLayout = 17,
    kImgBadTiff = 20,
    kImgBadPcx = 22,
    kImgCannotReadBits = 25,
    kImgMissingCapability = 26,
    kImgBlockTransferFailed = 29,
    kImgCannotCreateBitmap = 39,
};

MemHandle ImgReadJpeg(const char* fileName, std::uint32_t* width, std::uint32_t* height);
MemHandle ImgReadPng(const char* fileName, std::uint32_t* width, std::uint32_t* height);
MemHandle ImgReadTiff(const char* fileName, std::uint32_t* width, std::uint32_t* height);
MemHandle ImgReadBmp(const char* fileName, std::uint32_t* width, std::uint32_t* height);
MemHandle ImgReadPcx(const char* fileName, std::uint32_t* width, std::uint32_t* height);
MemHandle ImgReadGif(const char* fileName, std::int32_t* width, std::int32_t* height,
                     std::int32_t* transparentColor);

std::int32_t ImgResizeRgb(const std::uint8_t* source, std::int32_t sourceWidth, std::int32_t sourceHeight,
                          std::uint8_t* destination, std::int32_t destinationWidth,
                          std::int32_t destinationHeight);
std::int32_t ImgDrawRgb(DeviceContext* target, const std::uint8_t* pixels, std::int32_t width,
                        std::int32_t height, std::int32_t x, std::int32_t y, std::int32_t cx,
                        std::int32_t cy, Palette* palette);
MemHandle ImgDdbToRgb(DeviceBitmap* bitmap, std::int32_t* width, std::int32_t* height, Palette* palette);
DeviceBitmap* ImgLoadBitmapResource(Module* instance, ResourceName name, Palette* palette);

std::int32_t ImgGetLastError();
double ImgSetPngGamma(double screenGamma);
void ImgSetPngBackground(std::uint8_t index, std::uint16_t red, std::uint16_t green, std::uint16_t blue,
                         std::uint16_t gray);

std::int32_t ImgGetPngTextCount();
MemHandle ImgGetPngTextKey(std::uint32_t index);
MemHandle ImgGetPngTextValue(std::uint32_t index);
std::int32_t ImgGetJpegCommentCount();
MemHandle ImgGetJpegComment(std::uint32_t index);
