/*
 * Exercises the handle-based memory blocks: allocation gives zero-filled blocks of the asked size,
 * locks nest and are counted, and MemLiveBlocks lets tests see that frees and the MemOwner guard
 * balance their allocations. Misuse, such as unlocking an unlocked block, freeing twice or passing
 * null, is expected to report failure by a false, zero or null result.
 */
#include "platform/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GlobalMemory, BlockIsZeroFilledAndCountsLocks) {
    MemHandle block = MemAlloc(64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(MemSize(block), 64u);
    EXPECT_EQ(MemLockCount(block), 0u);

    auto* bytes = static_cast<unsigned char*>(MemLock(block));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(MemLock(block), bytes);  // the block does not move while locked
    // Two locks without an unlock leave the count at 2, and each MemUnlock below takes one off
    // before the block is freed.
    EXPECT_EQ(MemLockCount(block), 2u);

    EXPECT_TRUE(MemUnlock(block));
    EXPECT_TRUE(MemUnlock(block));
    EXPECT_EQ(MemLockCount(block), 0u);
    EXPECT_TRUE(MemFree(block));
}

TEST(GlobalMemory, MisuseIsRefusedWithoutHarm) {
    // The live count is compared with its starting value, so blocks already live elsewhere do not
    // affect the check.
    std::size_t before = MemLiveBlocks();
    MemHandle block = MemAlloc(8);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(MemLiveBlocks(), before + 1);

    EXPECT_FALSE(MemUnlock(block));  // not locked
    EXPECT_TRUE(MemFree(block));
    EXPECT_EQ(MemLiveBlocks(), before);

    // A freed handle is no longer a block: every call refuses it.
    EXPECT_FALSE(MemFree(block));
    EXPECT_EQ(MemLock(block), nullptr);
    EXPECT_FALSE(MemUnlock(block));
    EXPECT_EQ(MemSize(block), 0u);
    EXPECT_FALSE(MemFree(nullptr));
    EXPECT_EQ(MemLock(nullptr), nullptr);
}

TEST(GlobalMemory, EmptyBlockIsStillABlock) {
    MemHandle block = MemAlloc(0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(MemSize(block), 0u);
    EXPECT_NE(MemLock(block), nullptr);
    EXPECT_TRUE(MemUnlock(block));
    EXPECT_TRUE(MemFree(block));
}

TEST(GlobalMemory, OwnerFreesOnScopeExitAndHandsOver) {
    std::size_t before = MemLiveBlocks();
    { MemOwner owner(MemAlloc(4)); EXPECT_EQ(MemLiveBlocks(), before + 1); }
    EXPECT_EQ(MemLiveBlocks(), before);

    MemHandle kept;
    { MemOwner owner(MemAlloc(4)); kept = owner.release(); }
    EXPECT_EQ(MemLiveBlocks(), before + 1);
    EXPECT_TRUE(MemFree(kept));
}
