// The image library's frame: per-thread records, the recording pattern, the text accessors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "imglib/imglib.h"
#include "imglib/rgb_buffer.h"
#include "imglib/thread_state.h"

namespace {

// The block holds the text plus a closing NUL. This helper takes ownership of the block and frees
// it.
std::string TextOf(MemHandle block) {
    auto* bytes = static_cast<const char*>(MemLock(block));
    // The explicit length keeps any embedded NULs and leaves out the terminator.
    std::string text(bytes, MemSize(block) - 1);
    EXPECT_EQ(bytes[MemSize(block) - 1], '\0');
    MemUnlock(block);
    EXPECT_EQ(MemLockCount(block), 0u) << "text blocks are handed over unlocked";
    MemFree(block);
    return text;
}

// Runs `body` on a thread of its own that has never called the library.
template <typename Body>
void OnFreshThread(Body body) {
    // Joined before returning, so every expectation in the body has run before the test goes on.
    std::thread worker(body);
    worker.join();
}

}  // namespace

TEST(ImgFrame, FreshThreadStartsClean) {
    OnFreshThread([] {
        EXPECT_EQ(ImgGetLastError(), 0);
        // ImgSetPngGamma returns the previous value. A fresh thread reports 2.9, and the second
        // call returns the 2.2 just set.
        EXPECT_DOUBLE_EQ(ImgSetPngGamma(2.2), 2.9);
        EXPECT_DOUBLE_EQ(ImgSetPngGamma(1.0), 2.2);
        EXPECT_EQ(ImgGetPngTextCount(), 0);
        EXPECT_EQ(ImgGetJpegCommentCount(), 0);
    });
}

TEST(ImgFrame, FailureThenSuccessLeavesZero) {
    OnFreshThread([] {
        // With no texts recorded, index 0 is already out of range.
        EXPECT_EQ(ImgGetPngTextKey(0), nullptr);
        EXPECT_EQ(ImgGetLastError(), kImgBadArgument);
        // A successful call resets the thread's error to 0.
        EXPECT_EQ(ImgGetJpegCommentCount(), 0);  // records, always 0
        EXPECT_EQ(ImgGetLastError(), 0);
    });
}

TEST(ImgFrame, ThreadsKeepTheirOwnState) {
    OnFreshThread([] {
        // The outer thread's state is set directly, and the failure at index 7 is recorded only
        // for this thread.
        CurrentThreadState().jpegComments = {"mine"};
        EXPECT_EQ(ImgGetJpegComment(7), nullptr);
        ImgSetPngGamma(1.5);
        // The inner thread sees none of the outer settings. Its own failure and its background
        // setting do not reach the outer thread.
        OnFreshThread([] {
            EXPECT_EQ(ImgGetLastError(), 0);
            EXPECT_EQ(ImgGetJpegCommentCount(), 0);
            EXPECT_DOUBLE_EQ(ImgSetPngGamma(2.2), 2.9);
            ImgSetPngBackground(1, 2, 3, 4, 5);
            EXPECT_EQ(ImgGetPngTextValue(3), nullptr);
        });
        // Still the outer thread's own error from the failed comment lookup.
        EXPECT_EQ(ImgGetLastError(), kImgBadArgument);
        EXPECT_EQ(ImgGetJpegCommentCount(), 1);
        EXPECT_DOUBLE_EQ(ImgSetPngGamma(2.2), 1.5);
        EXPECT_EQ(CurrentThreadState().background.red, 0);
    });
}

TEST(ImgFrame, TextAccessorsCopyAndCheckBounds) {
    OnFreshThread([] {
        ImgThreadState& state = CurrentThreadState();
        state.pngTexts = {{"a text", "Title"}, {"", "Empty"}};
        // The explicit length 8 keeps the NUL inside "with\0nul".
        state.jpegComments = {std::string("with\0nul", 8), ""};

        EXPECT_EQ(ImgGetPngTextCount(), 2);
        EXPECT_EQ(TextOf(ImgGetPngTextKey(0)), "Title");
        EXPECT_EQ(TextOf(ImgGetPngTextValue(0)), "a text");
        MemHandle empty = ImgGetPngTextValue(1);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(MemSize(empty), 1u) << "an empty text is a one-byte block holding the NUL";
        EXPECT_EQ(TextOf(empty), "");
        EXPECT_EQ(ImgGetLastError(), 0);

        // 2 is one past the end. 0xFFFFFFFF checks that a huge index does not wrap into range.
        for (std::uint32_t bad : {2u, 0xFFFFFFFFu}) {
            EXPECT_EQ(ImgGetPngTextKey(bad), nullptr);
            EXPECT_EQ(ImgGetLastError(), kImgBadArgument);
        }
        EXPECT_EQ(ImgGetJpegCommentCount(), 2);
        MemHandle whole = ImgGetJpegComment(0);
        ASSERT_NE(whole, nullptr);
        // Eight bytes plus the terminating NUL make 9.
        EXPECT_EQ(MemSize(whole), 9u) << "a comment with a NUL inside is copied whole";
        MemFree(whole);
        EXPECT_EQ(ImgGetJpegComment(2), nullptr);
        EXPECT_EQ(ImgGetLastError(), kImgBadArgument);
    });
}

TEST(ImgFrame, ImageSizesAreCheckedIn64Bits) {
    // 37838^2 x 3 = 4,295,142,732 exceeds 2^32 - 1. 65536^2 and 32768^2 x 4 both reach exactly
    // 2^32, one past the limit.
    struct Case { std::uint64_t w, h, bpp; bool fits; } cases[] = {
        {0, 0, 3, true},
        {1, 1, 3, true},
        {37837, 37837, 3, true},          // 4,294,915,707 bytes: just fits
        {37838, 37838, 3, false},
        {65536, 65536, 1, false},
        {0xFFFFFFFFull, 1, 1, true},
        {0x100000000ull, 1, 1, false},
        {1ull << 31, 1ull << 31, 4, false},  // would wrap a 64-bit product
        {32768, 32768, 4, false},
    };
    for (const Case& c : cases) {
        std::uint32_t size = 0;
        EXPECT_EQ(ImageBytesFit(c.w, c.h, c.bpp, &size), c.fits) << c.w << "x" << c.h << "x" << c.bpp;
        if (c.fits) {
            // size is checked only when the product fits.
            EXPECT_EQ(size, c.w * c.h * c.bpp);
        }
    }
    // A context with error 0 over this thread's state. Its error field receives AllocImageBlock's
    // failure code.
    ImgContext context{0, CurrentThreadState()};
    EXPECT_EQ(AllocImageBlock(context, 40000, 40000), nullptr);
    EXPECT_EQ(context.error, kImgNoMemory);
}
