#pragma once
// What the JPEG and TIFF reader tests keep of one read: whether a block came back, the
// error code, and the picture copied out of the block.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "imglib/imglib.h"
#include "pnm_file.h"

namespace testsupport {

struct ReaderResult {
    bool returned = false;
    std::int32_t error = -1;
    RgbPicture picture;  // filled only when a block came back
};

using RgbReader = MemHandle (*)(const char* path, std::uint32_t* width, std::uint32_t* height);

// Runs `reader`, checks that the block comes unlocked and holds `blockBytesPerPixel` bytes a
// pixel (`sizeNote` says why when that is not 3), copies the RGB pixels and frees the block.
inline ReaderResult ReadThrough(RgbReader reader, const std::filesystem::path& path, std::size_t blockBytesPerPixel,
                                const char* sizeNote = "") {
    ReaderResult result;
    std::uint32_t width = 0, height = 0;
    MemHandle block = reader(path.c_str(), &width, &height);
    result.error = ImgGetLastError();
    result.returned = block != nullptr;
    if (!block) return result;
    result.picture.width = width;
    result.picture.height = height;
    EXPECT_EQ(MemLockCount(block), 0u) << "buffers are handed over unlocked";
    EXPECT_EQ(MemSize(block), std::size_t{width} * height * blockBytesPerPixel) << sizeNote;
    auto* bytes = static_cast<const std::uint8_t*>(MemLock(block));
    result.picture.rgb.assign(bytes, bytes + std::size_t{width} * height * 3);
    MemUnlock(block);
    MemFree(block);
    return result;
}

}  // namespace testsupport
