// TIFF files through libtiff's RGBA interface: the first image, whatever its photometric
// interpretation, depth, layout or compression, as far as libtiff can convert it.
#include <cstdarg>
#include <cstdio>
#include <string>

#include <tiffio.h>

#include "imglib/imglib.h"
#include "imglib/rgb_buffer.h"
#include "imglib/thread_state.h"
#include "imglib/tiff_packed_read.h"
#include "platform/diagnostics.h"

namespace {

constexpr int kStopOnError = 0;  // deliver what can be read of a damaged image

// A few kilobytes of damaged header can make libtiff ask for tens of gigabytes of strip
// buffer; no picture the reader accepts needs one buffer of libtiff's beyond this.
constexpr tmsize_t kMaxLibtiffAllocation = tmsize_t{1} << 30;

void ForwardTiffMessage(const char* module, const char* format, va_list args) {
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    if (module && *module) DiagnosticLine("libtiff", std::string(module) + ": " + text);
    else DiagnosticLine("libtiff", text);
}

// libtiff's handlers are process-wide; replace them once, before the first open.
void RouteTiffMessages() {
    static const bool routed = [] {
        TIFFSetWarningHandler(ForwardTiffMessage);
        TIFFSetErrorHandler(ForwardTiffMessage);
        return true;
    }();
    (void)routed;
}

TIFF* OpenWithAllocationCap(const char* fileName) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibtiffAllocation);
    TIFF* tiff = TIFFOpenExt(fileName, "r", options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

MemHandle ReadFirstImage(ImgContext& context, TIFF* tiff, std::uint32_t* width,
                         std::uint32_t* height) {
    char verdict[1024];
    if (!TIFFRGBAImageOK(tiff, verdict)) return context.Fail(kImgBadTiff);
    std::uint32_t imageWidth = 0;
    std::uint32_t imageHeight = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &imageWidth);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &imageHeight);

    // libtiff fills 32-bit pixels, so the block is sized for four bytes each.
    MemOwner block(AllocImageBlock(context, imageWidth, imageHeight, 4));
    if (!block.get()) return nullptr;
    MemLockGuard lock(block.get());
    if (!lock.bytes()) return context.Fail(kImgNoMemory);
    if (!ReadPackedRgb(tiff, lock.bytes(), imageWidth, imageHeight, kStopOnError))
        return context.Fail(kImgBadTiff);
    *width = imageWidth;
    *height = imageHeight;
    return block.release();
}

}  // namespace

MemHandle ImgReadTiff(const char* fileName, std::uint32_t* width, std::uint32_t* height) {
    return RecordCall([&](ImgContext& context) -> MemHandle {
        if (!fileName || !width || !height) return context.Fail(kImgBadArgument);
        *width = 0;
        *height = 0;
        RouteTiffMessages();
        TIFF* tiff = OpenWithAllocationCap(fileName);
        if (!tiff) return context.Fail(kImgCannotOpen);
        MemHandle block = ReadFirstImage(context, tiff, width, height);
        TIFFClose(tiff);
        return block;
    });
}
