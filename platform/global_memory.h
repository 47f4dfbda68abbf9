#pragma once
// Movable memory blocks: the container every RGB buffer and text block travels in.
// A block records its size and a lock count; whoever receives a block owns it and frees it.
// Handles are checked against the set of live blocks, so unlocking an unlocked block or
// freeing a block twice is refused instead of corrupting the heap.
#include <cstddef>
#include <cstdint>

struct MemBlock;
using MemHandle = MemBlock*;

// A zero-filled block of `size` bytes (0 is allowed), or null when memory cannot be had.
MemHandle MemAlloc(std::size_t size);
// Counts the lock up and returns the bytes; null for a handle that is not a live block.
void* MemLock(MemHandle block);
// Counts the lock down; false when the handle is not live or the block is not locked.
bool MemUnlock(MemHandle block);
// Releases the block whatever its lock count; false when the handle is not live.
bool MemFree(MemHandle block);
// Size in bytes, 0 for a handle that is not live.
std::size_t MemSize(MemHandle block);
// Current lock count, 0 for a handle that is not live.
unsigned MemLockCount(MemHandle block);
// Number of blocks allocated and not yet freed, for leak checks in tests.
std::size_t MemLiveBlocks();

// Owns a block for the length of a scope; release() hands it over.
class MemOwner {
public:
    explicit MemOwner(MemHandle block = nullptr) : block_(block) {}
    ~MemOwner() { reset(); }
    MemOwner(const MemOwner&) = delete;
    MemOwner& operator=(const MemOwner&) = delete;
    MemHandle get() const { return block_; }
    MemHandle release() { MemHandle b = block_; block_ = nullptr; return b; }
    void reset(MemHandle block = nullptr) { if (block_) MemFree(block_); block_ = block; }
private:
    MemHandle block_;
};
