// Feeds arbitrary bytes to the PNG reader through a file, as the browser does, and releases
// whatever the read hands back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "imglib/imglib.h"

namespace {

const fuzzsupport::ScratchFile kScratch("png_fuzzer", ".png");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!kScratch.Write(data, size)) return 0;
    ImgSetPngGamma(2.2);
    ImgSetPngBackground(0, 0, 0, 0, 0);
    std::uint32_t width = 0, height = 0;
    MemHandle block = ImgReadPng(kScratch.c_str(), &width, &height);
    fuzzsupport::TouchLastPixelAndFree(block, width, height);
    for (std::int32_t i = 0; i < ImgGetPngTextCount(); ++i) {
        MemFree(ImgGetPngTextKey(static_cast<std::uint32_t>(i)));
        MemFree(ImgGetPngTextValue(static_cast<std::uint32_t>(i)));
    }
    return 0;
}
