// PNG reader: libpng decodes, with transformations chosen so that every file, whatever its
// colour type, depth or interlace, arrives as 8-bit red, green, blue rows.
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "imglib/imglib.h"
#include "imglib/rgb_buffer.h"
#include "imglib/thread_state.h"

namespace {

// Everything one read owns. It lives in the frame that calls GuardedDecode, so a jump back
// from libpng leaves it intact and the recovery branch can release it by hand.
struct PngRead {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    MemHandle buffer = nullptr;
    std::uint8_t* pixels = nullptr;  // the buffer while it is locked
    png_uint_32 width = 0;
    png_uint_32 height = 0;
};

[[noreturn]] void JumpToRecovery(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// libpng's warnings (an ignored gAMA, a short tRNS) never stop a read and are not reported.
void DropWarning(png_structp, png_const_charp) {}

void RequestBackground(const PngRead& read, const PngBackground& threadBackground) {
    png_color_16p fileBackground = nullptr;
    if (png_get_bKGD(read.png, read.info, &fileBackground) != 0) {
        png_set_background(read.png, fileBackground, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
        return;
    }
    png_color_16 screenBackground{threadBackground.index, threadBackground.red, threadBackground.green,
                                  threadBackground.blue, threadBackground.gray};
    png_set_background(read.png, &screenBackground, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
}

// A file without gAMA is taken to be encoded for this screen already, so it is left alone.
void RequestGamma(const PngRead& read, double screenGamma) {
    double fileGamma = 1.0 / screenGamma;
    png_get_gAMA(read.png, read.info, &fileGamma);
    png_set_gamma(read.png, screenGamma, fileGamma);
}

// Returns the number of passes to read: 7 for an Adam7 file, 1 otherwise.
int RequestTransformations(const PngRead& read, const ImgThreadState& state, int bitDepth, int colorType) {
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_expand(read.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand(read.png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(read.png);
    if (bitDepth == 16) png_set_strip_16(read.png);
    RequestBackground(read, state.background);
    RequestGamma(read, state.screenGamma);
    return png_set_interlace_handling(read.png);
}

// Each pass writes its own pixels into the rows it touches, so the passes of an interlaced
// file combine in place in the buffer.
void ReadRows(const PngRead& read, int passes) {
    const std::size_t stride = std::size_t{read.width} * 3;
    for (int pass = 0; pass < passes; ++pass) {
        std::uint8_t* row = read.pixels;
        for (png_uint_32 y = 0; y < read.height; ++y, row += stride) png_read_row(read.png, row, nullptr);
    }
}

// Runs under libpng's recovery point: any libpng error jumps out of here. Failures that are
// not libpng's are left in the context and end the decode early.
void DecodeSteps(ImgContext& context, PngRead& read) {
    png_init_io(read.png, read.file);
    png_read_info(read.png, read.info);
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(read.png, read.info, &read.width, &read.height, &bitDepth, &colorType, nullptr, nullptr,
                 nullptr);
    int passes = RequestTransformations(read, context.state, bitDepth, colorType);
    png_read_update_info(read.png, read.info);
    if (png_get_rowbytes(read.png, read.info) != std::uint64_t{read.width} * 3) {
        context.Fail(kImgPngLayout);
        return;
    }
    read.buffer = AllocImageBlock(context, read.width, read.height);
    if (!read.buffer) return;
    read.pixels = static_cast<std::uint8_t*>(MemLock(read.buffer));
    if (!read.pixels) {
        context.Fail(kImgNoMemory);
        return;
    }
    ReadRows(read, passes);
    png_read_end(read.png, read.info);  // text chunks after the image data land in the same info
}

// The only frame that marks libpng's recovery point. It keeps no locals, so nothing here is
// left indeterminate by the jump; false means libpng reported an error.
bool GuardedDecode(ImgContext& context, PngRead& read) {
    if (setjmp(png_jmpbuf(read.png))) return false;
    DecodeSteps(context, read);
    return true;
}

void CollectTexts(const PngRead& read, std::vector<PngTextEntry>& texts) {
    png_textp entries = nullptr;
    int count = png_get_text(read.png, read.info, &entries, nullptr);
    for (int i = 0; i < count; ++i) {
        const char* text = entries[i].text ? entries[i].text : "";
        texts.push_back(PngTextEntry{text, entries[i].key});
    }
}

// Hands the buffer back unlocked on success; on any failure frees it.
MemHandle Release(PngRead& read, bool succeeded) {
    png_destroy_read_struct(&read.png, &read.info, nullptr);
    std::fclose(read.file);
    if (read.pixels) MemUnlock(read.buffer);
    if (succeeded) return read.buffer;
    if (read.buffer) MemFree(read.buffer);
    return nullptr;
}

MemHandle DecodePng(ImgContext& context, std::FILE* file, std::uint32_t* width, std::uint32_t* height) {
    context.state.pngTexts.clear();
    PngRead read;
    read.file = file;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpToRecovery, DropWarning);
    if (read.png) read.info = png_create_info_struct(read.png);
    if (!read.info) {
        Release(read, false);
        return context.Fail(kImgPngDecoderFailed);
    }
    if (!GuardedDecode(context, read)) context.Fail(kImgBadPng);
    bool succeeded = context.error == kImgOk;
    if (succeeded) {
        *width = read.width;
        *height = read.height;
        CollectTexts(read, context.state.pngTexts);
    }
    return Release(read, succeeded);
}

}  // namespace

MemHandle ImgReadPng(const char* fileName, std::uint32_t* width, std::uint32_t* height) {
    return RecordCall([&](ImgContext& context) -> MemHandle {
        if (!fileName || !width || !height) return context.Fail(kImgBadArgument);
        *width = 0;
        *height = 0;
        std::FILE* file = std::fopen(fileName, "rb");
        if (!file) return context.Fail(kImgCannotOpen);
        return DecodePng(context, file, width, height);
    });
}
