// JPEG files through libjpeg (the 6b interface): default decompression parameters, comment
// segments before the first scan kept whole, gray and four-ink output turned into RGB.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "imglib/imglib.h"
#include "imglib/jpeg_error_manager.h"
#include "imglib/jpeg_rows.h"
#include "imglib/rgb_buffer.h"
#include "imglib/thread_state.h"

namespace {

constexpr unsigned kWholeSegment = 0xFFFF;  // save every comment whole
constexpr JDIMENSION kRowsPerRead = 16;     // RGB rows handed to libjpeg per call

// What one decode owns. libjpeg may jump back to the recovery point from anywhere between
// creating the decompressor and finishing it, so the recovery branch finds the block here;
// the handle is volatile because it changes after the recovery point is marked.
struct JpegDecode {
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    MemHandle volatile block;
};

// The comment segments libjpeg saved while reading the header, in file order. A comment
// ends at its first NUL byte; an empty segment gives an empty string.
void CollectComments(jpeg_saved_marker_ptr marker, std::vector<std::string>& comments) {
    for (; marker; marker = marker->next) {
        if (marker->marker != JPEG_COM) continue;
        const char* text = reinterpret_cast<const char*>(marker->data);
        const std::size_t length = text ? strnlen(text, marker->data_length) : 0;
        comments.emplace_back(text, length);
    }
}

// Libjpeg already delivers red, green, blue: decode straight into the buffer's rows.
void ReadRgbRows(j_decompress_ptr info, std::uint8_t* pixels) {
    const std::size_t rowBytes = std::size_t{info->output_width} * 3;
    JSAMPROW rows[kRowsPerRead];
    while (info->output_scanline < info->output_height) {
        const JDIMENSION first = info->output_scanline;
        const JDIMENSION count = std::min(kRowsPerRead, info->output_height - first);
        for (JDIMENSION i = 0; i < count; ++i) rows[i] = pixels + (first + i) * rowBytes;
        if (jpeg_read_scanlines(info, rows, count) == 0) break;  // cannot happen with a file source
    }
}

// Gray or four-ink output: one row at a time through libjpeg's own sample row.
void ReadConvertedRows(j_decompress_ptr info, std::uint8_t* pixels) {
    const std::size_t width = info->output_width;
    const std::size_t rowBytes = width * 3;
    const int components = info->out_color_components;
    const bool inverted = info->saw_Adobe_marker;
    JSAMPARRAY sample = (*info->mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
        static_cast<JDIMENSION>(width * components), 1);
    while (info->output_scanline < info->output_height) {
        if (jpeg_read_scanlines(info, sample, 1) == 0) break;
        std::uint8_t* row = pixels + (info->output_scanline - 1) * rowBytes;
        if (components == 1) WidenGrayRow(sample[0], row, width);
        else if (components == 4) CmykRowToRgb(sample[0], row, width, inverted);
        // Other layouts (two components, unknown colour spaces) leave the row zero.
    }
}

void ReadRows(j_decompress_ptr info, std::uint8_t* pixels) {
    if (info->out_color_components == 3) ReadRgbRows(info, pixels);
    else ReadConvertedRows(info, pixels);
}

// Every step after the recovery point; a fatal libjpeg error jumps out of any call here,
// so nothing in this frame may need a destructor.
MemHandle DecodeSteps(ImgContext& context, JpegDecode& decode, std::FILE* file,
                      std::uint32_t* width, std::uint32_t* height) {
    j_decompress_ptr info = &decode.info;
    jpeg_stdio_src(info, file);
    jpeg_save_markers(info, JPEG_COM, kWholeSegment);
    jpeg_read_header(info, TRUE);
    CollectComments(info->marker_list, context.state.jpegComments);

    // Refuse a picture too large for one block before libjpeg sets up its working memory.
    if (!ImageBytesFit(info->image_width, info->image_height, 3, nullptr))
        return context.Fail(kImgNoMemory);
    jpeg_start_decompress(info);
    MemHandle block = AllocImageBlock(context, info->output_width, info->output_height);
    if (!block) return nullptr;
    decode.block = block;
    auto* pixels = static_cast<std::uint8_t*>(MemLock(block));
    if (!pixels) return context.Fail(kImgNoMemory);  // the caller frees the block
    *width = info->output_width;
    *height = info->output_height;

    ReadRows(info, pixels);
    jpeg_finish_decompress(info);
    MemUnlock(block);
    decode.block = nullptr;
    return block;
}

MemHandle DecodeJpeg(ImgContext& context, std::FILE* file, std::uint32_t* width,
                     std::uint32_t* height) {
    context.state.jpegComments.clear();
    *width = 0;
    *height = 0;
    JpegDecode decode{};
    decode.info.err = SetUpJpegErrors(decode.errors);
    if (setjmp(decode.errors.recovery)) {
        jpeg_destroy_decompress(&decode.info);
        if (decode.block) MemFree(decode.block);
        return context.Fail(kImgBadJpeg);
    }
    jpeg_create_decompress(&decode.info);
    MemHandle block = DecodeSteps(context, decode, file, width, height);
    jpeg_destroy_decompress(&decode.info);
    if (!block && decode.block) MemFree(decode.block);
    return block;
}

}  // namespace

MemHandle ImgReadJpeg(const char* fileName, std::uint32_t* width, std::uint32_t* height) {
    return RecordCall([&](ImgContext& context) -> MemHandle {
        if (!fileName || !width || !height) return context.Fail(kImgBadArgument);
        std::FILE* file = std::fopen(fileName, "rb");
        if (!file) return context.Fail(kImgCannotOpen);
        MemHandle block = DecodeJpeg(context, file, width, height);
        std::fclose(file);
        return block;
    });
}
