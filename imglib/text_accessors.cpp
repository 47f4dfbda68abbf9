// Read-back of the texts the last PNG decode and the last JPEG decode found on this thread.
#include <cstring>
#include <string>
#include <vector>

#include "imglib/imglib.h"
#include "imglib/thread_state.h"

namespace {

// Copies the text with its terminating NUL, so an empty string gives a one-byte block. A block
// that cannot be locked is freed before kImgNoMemory is recorded, so nothing leaks.
MemHandle CopyToTextBlock(ImgContext& context, const std::string& text) {
    MemHandle block = MemAlloc(text.size() + 1);
    void* bytes = block ? MemLock(block) : nullptr;
    if (!bytes) {
        if (block) MemFree(block);
        return context.Fail(kImgNoMemory);
    }
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    MemUnlock(block);
    return block;
}

// The index is unsigned, so a negative index from a caller is out of range too.
template <typename Entry, typename Field>
MemHandle TextAt(const std::vector<Entry>& list, std::uint32_t index, Field field) {
    return RecordCall([&](ImgContext& context) -> MemHandle {
        // An index equal to the count is already out of range. With two entries, index 2 fails
        // with kImgBadArgument and returns no block.
        if (index >= list.size()) return context.Fail(kImgBadArgument);
        return CopyToTextBlock(context, field(list[index]));
    });
}

// Counting also runs through RecordCall and never fails, so asking for a count resets the thread's
// last error to 0.
template <typename Entry>
std::int32_t CountOf(const std::vector<Entry>& list) {
    return RecordCall([&](ImgContext&) { return static_cast<std::int32_t>(list.size()); });
}

}  // namespace

// Reads the calling thread's own lists, so texts decoded on another thread are not seen here.
std::int32_t ImgGetPngTextCount() { return CountOf(CurrentThreadState().pngTexts); }

MemHandle ImgGetPngTextKey(std::uint32_t index) {
    return TextAt(CurrentThreadState().pngTexts, index,
                  [](const PngTextEntry& e) -> const std::string& { return e.keyword; });
}

MemHandle ImgGetPngTextValue(std::uint32_t index) {
    return TextAt(CurrentThreadState().pngTexts, index,
                  [](const PngTextEntry& e) -> const std::string& { return e.text; });
}

std::int32_t ImgGetJpegCommentCount() { return CountOf(CurrentThreadState().jpegComments); }

MemHandle ImgGetJpegComment(std::uint32_t index) {
    // JPEG comments are plain strings, so the field accessor returns the entry itself.
    return TextAt(CurrentThreadState().jpegComments, index,
                  [](const std::string& s) -> const std::string& { return s; });
}
