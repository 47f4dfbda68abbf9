// Feeds arbitrary bytes to the GIF reader through a file, as the browser does, and releases
// whatever the read hands back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "imglib/imglib.h"

namespace {

const fuzzsupport::ScratchFile kScratch("gif_fuzzer", ".gif");

// Frames are allowed up to a 4 GB RGB buffer, far past what the fuzzer's memory limit holds,
// and a few bytes can announce one. Such inputs are skipped; the size checks themselves are
// covered by the tests. The blocks are walked as the reader walks them.
constexpr std::uint64_t kMaxFramePixels = 64u << 20;

std::uint64_t FirstFramePixels(const std::uint8_t* data, std::size_t size) {
    if (size < 13) return 0;
    std::size_t at = 13;
    if (data[10] & 0x80) at += 3 * (std::size_t{2} << (data[10] & 7));
    while (at < size) {
        std::uint8_t introducer = data[at++];
        if (introducer == 0x2C) {
            if (size - at < 9) return 0;
            std::uint64_t width = data[at + 4] | data[at + 5] << 8;
            std::uint64_t height = data[at + 6] | data[at + 7] << 8;
            return width * height;
        }
        if (introducer != 0x21 || at++ >= size) continue;
        while (at < size) {
            std::uint8_t count = data[at++];
            if (count == 0) break;
            at += count;
        }
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (FirstFramePixels(data, size) > kMaxFramePixels || !kScratch.Write(data, size)) return 0;
    std::size_t blocksBefore = MemLiveBlocks();
    std::int32_t width = 0, height = 0, transparent = 0;
    MemHandle block = ImgReadGif(kScratch.c_str(), &width, &height, &transparent);
    if (block) {
        // Touch the last pixel so that a short buffer shows up under the address sanitizer.
        auto* bytes = static_cast<volatile std::uint8_t*>(MemLock(block));
        std::size_t pixelBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
        if (pixelBytes == 0 || MemSize(block) != pixelBytes) std::abort();
        (void)bytes[pixelBytes - 1];
        MemUnlock(block);
        MemFree(block);
    }
    kScratch.Remove();  // nothing stays behind when the run ends
    // Every block the read allocated for itself must be gone again.
    if (MemLiveBlocks() != blocksBefore) std::abort();
    return 0;
}
