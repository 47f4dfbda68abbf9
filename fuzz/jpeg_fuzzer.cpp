// Feeds arbitrary bytes to the JPEG reader through a file, as the browser does, then reads
// back every comment and releases whatever the read handed over.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <jpeglib.h>

#include "fuzz/fuzz_support.h"
#include "imglib/imglib.h"
#include "platform/diagnostics.h"

namespace {

// Pictures above this are skipped: decoding them only measures time, not safety.
constexpr std::uint64_t kMaxPixels = 1u << 22;

const fuzzsupport::ScratchFile kScratch("jpeg_fuzzer", ".jpg");

struct QuietErrors {
    jpeg_error_mgr standard;
    std::jmp_buf recovery;
};

[[noreturn]] void JumpBack(j_common_ptr info) {
    std::longjmp(reinterpret_cast<QuietErrors*>(info->err)->recovery, 1);
}

void DropMessage(j_common_ptr) {}

// True unless the header names a picture too large to decode in a fuzzing time slice.
bool SmallEnough(const std::uint8_t* data, std::size_t size) {
    jpeg_decompress_struct info{};
    QuietErrors errors{};
    info.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = JumpBack;
    errors.standard.output_message = DropMessage;
    if (setjmp(errors.recovery)) {
        jpeg_destroy_decompress(&info);
        return true;  // the reader meets the same failure itself
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const bool small = std::uint64_t{info.image_width} * info.image_height <= kMaxPixels;
    jpeg_destroy_decompress(&info);
    return small;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool silenced = (SetDiagnosticCapture([](std::string_view) {}), true);
    (void)silenced;
    if (size == 0 || !SmallEnough(data, size) || !kScratch.Write(data, size)) return 0;
    std::uint32_t width = 0, height = 0;
    MemHandle block = ImgReadJpeg(kScratch.c_str(), &width, &height);
    fuzzsupport::TouchLastPixelAndFree(block, width, height);
    const std::int32_t comments = ImgGetJpegCommentCount();
    for (std::int32_t i = 0; i < comments; ++i) MemFree(ImgGetJpegComment(static_cast<std::uint32_t>(i)));
    return 0;
}
