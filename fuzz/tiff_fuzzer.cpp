// Feeds arbitrary bytes to the TIFF reader through a file, as the browser does, and releases
// whatever the read hands back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <tiffio.h>

#include "fuzz/fuzz_support.h"
#include "imglib/imglib.h"
#include "platform/diagnostics.h"

namespace {

// Pictures above this are skipped: decoding them only measures time, not safety.
constexpr std::uint64_t kMaxPixels = 1u << 22;

const fuzzsupport::ScratchFile kScratch("tiff_fuzzer", ".tif");

// True unless the first directory names a picture too large to decode in a time slice.
bool SmallEnough() {
    TIFF* tiff = TIFFOpen(kScratch.c_str(), "r");
    if (!tiff) return true;  // the reader meets the same failure itself
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFClose(tiff);
    return std::uint64_t{width} * height <= kMaxPixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool silenced = (SetDiagnosticCapture([](std::string_view) {}),
                                  TIFFSetWarningHandler(nullptr), TIFFSetErrorHandler(nullptr), true);
    (void)silenced;
    if (!kScratch.Write(data, size) || !SmallEnough()) return 0;
    std::uint32_t width = 0, height = 0;
    MemHandle block = ImgReadTiff(kScratch.c_str(), &width, &height);
    fuzzsupport::TouchLastPixelAndFree(block, width, height);
    return 0;
}
