// Feeds arbitrary bytes to the BMP reader through a file, as the browser does, and releases
// whatever the read hands back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "imglib/imglib.h"

namespace {

// One scratch file per process, rewritten for every input.
const std::string& ScratchPath() {
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder && *folder ? folder : "/tmp") + "/bmp_fuzzer." + std::to_string(getpid()) + ".bmp";
    }();
    return path;
}

bool WriteInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(ScratchPath().c_str(), "wb");
    if (!file) return false;
    bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!WriteInput(data, size)) return 0;
    std::uint32_t width = 0, height = 0;
    MemHandle block = ImgReadBmp(ScratchPath().c_str(), &width, &height);
    if (block) {
        // Touch the last pixel so that a short buffer shows up under the address sanitizer.
        auto* bytes = static_cast<volatile std::uint8_t*>(MemLock(block));
        std::size_t pixelBytes = std::size_t{width} * height * 3;
        if (pixelBytes) (void)bytes[pixelBytes - 1];
        MemUnlock(block);
        MemFree(block);
    }
    std::remove(ScratchPath().c_str());  // nothing stays behind when the run ends
    return 0;
}
