/*
 * Decides whether a picture's byte count fits a 32-bit block size and, if it does, allocates a
 * block of exactly that size. Either failure, too large or out of memory, leaves kImgNoMemory on
 * the context and returns null.
 */
#include "imglib/rgb_buffer.h"

#include <limits>

#include "imglib/imglib.h"

bool ImageBytesFit(std::uint64_t width, std::uint64_t height, std::uint64_t bytesPerPixel,
                   std::uint32_t* size) {
    constexpr std::uint64_t kLimit = std::numeric_limits<std::uint32_t>::max();
    if (width > kLimit || height > kLimit || bytesPerPixel > 16) return false;
    std::uint64_t rowBytes = width * bytesPerPixel;  // < 2^36, cannot wrap
    // Dividing the limit by height avoids forming an overflowing product. For example, 70000 x
    // 70000 x 3 gives rowBytes 210000, which exceeds 4294967295 / 70000 = 61356, so it is refused.
    // A height of 0 skips the test and yields size 0.
    if (height != 0 && rowBytes > kLimit / height) return false;
    if (size) *size = static_cast<std::uint32_t>(rowBytes * height);
    return true;
}

MemHandle AllocImageBlock(ImgContext& context, std::uint64_t width, std::uint64_t height,
                          std::uint64_t bytesPerPixel) {
    std::uint32_t size = 0;
    if (!ImageBytesFit(width, height, bytesPerPixel, &size)) return context.Fail(kImgNoMemory);
    MemHandle block = MemAlloc(size);
    if (!block) return context.Fail(kImgNoMemory);
    return block;
}
