/*
 * Implements blocks as heap MemBlock records holding calloc'd bytes, a size and a lock count.
 * Every allocated record is registered in one process-wide set. Each other call first looks its
 * handle up in that set under the mutex, so a handle that is null, never allocated or already
 * freed gets null, false or 0 and is not dereferenced. Locking only counts: the bytes never move,
 * and MemFree ignores the count.
 */
#include "platform/global_memory.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_set>

struct MemBlock {
    unsigned char* bytes;
    std::size_t size;
    unsigned locks;
};

namespace {

// Live blocks are few (a handful of pictures and texts), so one set under one lock is cheap.
struct LiveBlocks {
    std::mutex lock;
    std::unordered_set<MemBlock*> blocks;
};

LiveBlocks& Live() {
    static LiveBlocks* live = new LiveBlocks;  // never destroyed: blocks may be freed during exit
    return *live;
}

}  // namespace

MemHandle MemAlloc(std::size_t size) {
    auto* block = new (std::nothrow) MemBlock{nullptr, size, 0};
    if (!block) return nullptr;
    // calloc of 0 bytes may return null; keep one byte so a live block always has storage.
    block->bytes = static_cast<unsigned char*>(std::calloc(size ? size : 1, 1));
    if (!block->bytes) {
        delete block;
        return nullptr;
    }
    LiveBlocks& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    // When the set cannot grow, the bytes and the record are released and the caller sees null, as
    // for any allocation failure.
    try {
        live.blocks.insert(block);
    } catch (const std::bad_alloc&) {
        std::free(block->bytes);
        delete block;
        return nullptr;
    }
    return block;
}

void* MemLock(MemHandle block) {
    LiveBlocks& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    if (!block || !live.blocks.count(block)) return nullptr;
    ++block->locks;
    return block->bytes;
}

bool MemUnlock(MemHandle block) {
    LiveBlocks& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    if (!block || !live.blocks.count(block) || block->locks == 0) return false;
    --block->locks;
    return true;
}

bool MemFree(MemHandle block) {
    LiveBlocks& live = Live();
    {
        std::lock_guard<std::mutex> guard(live.lock);
        // The handle is erased under the lock before its memory is freed, so a second MemFree on
        // it finds nothing and returns false. The free itself runs outside the lock.
        if (!block || live.blocks.erase(block) == 0) return false;
    }
    std::free(block->bytes);
    delete block;
    return true;
}

std::size_t MemSize(MemHandle block) {
    LiveBlocks& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    return block && live.blocks.count(block) ? block->size : 0;
}

unsigned MemLockCount(MemHandle block) {
    LiveBlocks& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    return block && live.blocks.count(block) ? block->locks : 0;
}

std::size_t MemLiveBlocks() {
    LiveBlocks& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    return live.blocks.size();
}
