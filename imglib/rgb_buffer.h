#pragma once
// Size rules shared by every reader: sizes are computed in 64 bits and a picture whose
// buffer does not fit a 32-bit block size is refused before anything is allocated.
#include <cstdint>

#include "imglib/thread_state.h"
#include "platform/global_memory.h"

// True when width x height x bytesPerPixel fits in 32 bits; stores the product in *size.
bool ImageBytesFit(std::uint64_t width, std::uint64_t height, std::uint64_t bytesPerPixel,
                   std::uint32_t* size);

// A zero-filled block for a width x height picture of bytesPerPixel bytes, or null with
// code 1 when the size does not fit or memory cannot be had.
MemHandle AllocImageBlock(ImgContext& context, std::uint64_t width, std::uint64_t height,
                          std::uint64_t bytesPerPixel = 3);

// Locks a block for the length of a scope; the block itself stays owned elsewhere.
class MemLockGuard {
public:
    explicit MemLockGuard(MemHandle block) : block_(block), bytes_(static_cast<std::uint8_t*>(MemLock(block))) {}
    ~MemLockGuard() { if (bytes_) MemUnlock(block_); }
    MemLockGuard(const MemLockGuard&) = delete;
    MemLockGuard& operator=(const MemLockGuard&) = delete;
    std::uint8_t* bytes() const { return bytes_; }
private:
    MemHandle block_;
    std::uint8_t* bytes_;
};
