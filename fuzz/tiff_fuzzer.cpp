// Feeds arbitrary bytes to the TIFF reader through a file, as the browser does, and releases
// whatever the read hands back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <tiffio.h>

#include "imglib/imglib.h"
#include "platform/diagnostics.h"

namespace {

// Pictures above this are skipped: decoding them only measures time, not safety.
constexpr std::uint64_t kMaxPixels = 1u << 22;

const std::string& ScratchPath() {
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder && *folder ? folder : "/tmp") + "/tiff_fuzzer." + std::to_string(getpid()) + ".tif";
    }();
    return path;
}

void RemoveScratch() { std::remove(ScratchPath().c_str()); }

bool WriteInput(const std::uint8_t* data, std::size_t size) {
    static const bool cleanupRegistered = std::atexit(RemoveScratch) == 0;
    (void)cleanupRegistered;
    std::FILE* file = std::fopen(ScratchPath().c_str(), "wb");
    if (!file) return false;
    bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// True unless the first directory names a picture too large to decode in a time slice.
bool SmallEnough() {
    TIFF* tiff = TIFFOpen(ScratchPath().c_str(), "r");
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
    if (!WriteInput(data, size) || !SmallEnough()) return 0;
    std::uint32_t width = 0, height = 0;
    MemHandle block = ImgReadTiff(ScratchPath().c_str(), &width, &height);
    if (block) {
        // Touch the last pixel so that a short buffer shows up under the address sanitizer.
        auto* bytes = static_cast<volatile std::uint8_t*>(MemLock(block));
        std::size_t pixelBytes = std::size_t{width} * height * 3;
        if (pixelBytes) (void)bytes[pixelBytes - 1];
        MemUnlock(block);
        MemFree(block);
    }
    return 0;
}
