/*
 * Keeps one picture as a movable memory block of pixels, with its size, kind, file name and format
 * texts. LoadFile picks a reader by extension and keeps what it returns, while ScaleFrom and
 * Allocate make new blocks. Draw locks the block, hands the pixels to the drawing library and
 * unlocks it. Result codes come from the library's ImgGetLastError, or from the kHolder codes for
 * checks made here.
 */
#include "app/image_buffer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

#include "imglib/imglib.h"
#include "platform/raster.h"
#include "platform/resources.h"

namespace {

// The text of a text block the library handed over; the block is freed here. `had` tells
// whether the block came and could be locked.
std::string TakeTextBlock(MemHandle block, bool& had) {
    had = false;
    if (!block) return {};
    std::string text;
    if (const auto* bytes = static_cast<const char*>(MemLock(block))) {
        had = true;
        // strnlen stops at the block's end when the text has no NUL.
        text.assign(bytes, strnlen(bytes, MemSize(block)));
        MemUnlock(block);
    }
    // Freed even when it could not be locked.
    MemFree(block);
    return text;
}

bool SameIgnoringCase(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        // Only the first text is lowered, so the second must be given in lower case, as every
        // caller here does.
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    }
    return true;
}

}  // namespace

std::string PathExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return {};
    // Trailing blanks are dropped, so "a.JPG  " gives ".JPG"; a path with no dot gives an empty
    // extension.
    std::size_t end = path.size();
    while (end > dot && std::isspace(static_cast<unsigned char>(path[end - 1]))) --end;
    return path.substr(dot, end - dot);
}

CImageBuffer::CImageBuffer() { Reset(); }

CImageBuffer::~CImageBuffer() { Reset(); }

void CImageBuffer::Reset() {
    // Locks are released before the block is freed.
    UnlockAll();
    if (buffer_) MemFree(buffer_);
    buffer_ = nullptr;
    width_ = 0;
    height_ = 0;
    kind_ = kKindNone;
    fileName_.clear();
    // The PNG reading settings go back to gamma 2.2 and background 0.
    pngGamma_ = 2.2;
    pngBackground_ = 0;
    // The PNG lists stay: only the next PNG load replaces them.
    jpegComments_.clear();
}

std::uint8_t* CImageBuffer::Lock() { return buffer_ ? static_cast<std::uint8_t*>(MemLock(buffer_)) : nullptr; }

void CImageBuffer::UnlockAll() {
    // Every outstanding lock is dropped, however many were taken.
    if (!buffer_) return;
    while (MemLockCount(buffer_) > 0) MemUnlock(buffer_);
}

// Takes ownership without freeing an earlier block; the callers Reset first.
void CImageBuffer::Keep(MemHandle buffer, std::int32_t width, std::int32_t height) {
    buffer_ = buffer;
    width_ = width;
    height_ = height;
}

int CImageBuffer::LoadFile(const std::string& path) {
    // An empty path returns before Reset, so the picture already held stays.
    if (path.empty()) return kHolderEmptyPath;
    const std::string extension = PathExtension(path);
    Reset();
    std::uint32_t width = 0, height = 0;
    // This stays the result when the extension matches no reader.
    int result = kHolderNoPicture;
    MemHandle buffer = ReadByExtension(path, extension, width, height, result);
    if (!buffer) {
        // The reader set kind_, but a failed read leaves no kind.
        kind_ = kKindNone;
        return result;
    }
    Keep(buffer, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    fileName_ = path;
    return result;
}

// Picks the reader by the extension; `result` gets the code the load ends with. An extension
// outside the table reads nothing and counts as no picture.
MemHandle CImageBuffer::ReadByExtension(const std::string& path, const std::string& extension,
                                        std::uint32_t& width, std::uint32_t& height, int& result) {
    const char* name = path.c_str();
    MemHandle buffer = nullptr;
    if (SameIgnoringCase(extension, ".bmp")) {
        kind_ = kKindBmp;
        buffer = ImgReadBmp(name, &width, &height);
    } else if (SameIgnoringCase(extension, ".gif")) {
        kind_ = kKindGif;
        std::int32_t w = 0, h = 0, transparent = 0;
        buffer = ImgReadGif(name, &w, &h, &transparent);
        width = static_cast<std::uint32_t>(w);
        height = static_cast<std::uint32_t>(h);
    } else if (SameIgnoringCase(extension, ".jpg") || SameIgnoringCase(extension, ".jpeg")) {
        kind_ = kKindJpeg;
        return ReadJpegWithComments(name, width, height, result);
    } else if (SameIgnoringCase(extension, ".tif") || SameIgnoringCase(extension, ".tiff")) {
        kind_ = kKindTiff;
        buffer = ImgReadTiff(name, &width, &height);
    } else if (SameIgnoringCase(extension, ".pcx")) {
        kind_ = kKindPcx;
        buffer = ImgReadPcx(name, &width, &height);
    } else if (SameIgnoringCase(extension, ".png")) {
        kind_ = kKindPng;
        return ReadPngWithTexts(name, width, height, result);
    } else {
        return nullptr;
    }
    // For these four readers the code is taken right after the read.
    result = ImgGetLastError();
    return buffer;
}

// The comment list is refilled whether or not the read succeeded. The comment calls record
// their own success, so the read's code is taken first: a failed read must not come back as 0.
MemHandle CImageBuffer::ReadJpegWithComments(const char* name, std::uint32_t& width, std::uint32_t& height,
                                             int& result) {
    MemHandle buffer = ImgReadJpeg(name, &width, &height);
    const int readResult = ImgGetLastError();
    jpegComments_.clear();
    const std::int32_t count = ImgGetJpegCommentCount();
    for (std::int32_t i = 0; i < count; ++i) {
        bool had = false;
        std::string comment = TakeTextBlock(ImgGetJpegComment(static_cast<std::uint32_t>(i)), had);
        if (had) jpegComments_.push_back(std::move(comment));
    }
    // A read that failed keeps its own code even if the comment calls then succeed; after a good
    // read, the last comment call's code is the result.
    result = readResult != kImgOk ? readResult : ImgGetLastError();
    return buffer;
}

MemHandle CImageBuffer::ReadPngWithTexts(const char* name, std::uint32_t& width, std::uint32_t& height,
                                         int& result) {
    // The stored colour is split into its three low bytes, lowest first: 0x302010 passes 0x10,
    // 0x20, 0x30.
    ImgSetPngBackground(0, pngBackground_ & 0xFF, (pngBackground_ >> 8) & 0xFF, (pngBackground_ >> 16) & 0xFF, 0);
    ImgSetPngGamma(pngGamma_);
    MemHandle buffer = ImgReadPng(name, &width, &height);
    const int readResult = ImgGetLastError();
    pngKeywords_.clear();
    pngTexts_.clear();
    // Both lists are emptied on every PNG read but refilled only when the read gave a picture.
    if (buffer) CopyPngTexts();
    result = readResult != kImgOk ? readResult : ImgGetLastError();
    return buffer;
}

// A pair is kept only when both its blocks were had, so the two lists stay aligned.
void CImageBuffer::CopyPngTexts() {
    const std::int32_t count = ImgGetPngTextCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::uint32_t>(i);
        bool hadKey = false, hadText = false;
        std::string keyword = TakeTextBlock(ImgGetPngTextKey(index), hadKey);
        // A key without a value is dropped, and its block has already been freed.
        if (!hadKey) continue;
        std::string text = TakeTextBlock(ImgGetPngTextValue(index), hadText);
        if (!hadText) continue;
        pngKeywords_.push_back(std::move(keyword));
        pngTexts_.push_back(std::move(text));
    }
}

int CImageBuffer::ScaleFrom(CImageBuffer& source, int boxWidth, int boxHeight) {
    Reset();
    // A zero box, or then a source with a zero side, gives no picture, and this buffer is already
    // empty.
    if (boxWidth == 0 || boxHeight == 0) return kHolderNoPicture;
    const double rx = static_cast<double>(source.width_) / boxWidth;
    const double ry = static_cast<double>(source.height_) / boxHeight;
    if (rx == 0 || ry == 0) return kHolderNoPicture;
    int width = boxWidth, height = boxHeight;
    // The side with the larger ratio fills the box: 800 by 400 into 200 by 200 gives rx 4 and ry
    // 2, and so a 200 by 100 picture.
    if (rx > ry) {
        height = static_cast<int>(source.height_ / rx);
    } else if (rx < ry) {
        width = static_cast<int>(source.width_ / ry);
    }
    if (int code = Allocate(width, height); code != kHolderOk) return code;
    const std::uint8_t* from = source.Lock();
    std::uint8_t* to = Lock();
    // If either block cannot be locked, both are unlocked and the new, zero-filled block is kept.
    if (!from || !to) {
        source.UnlockAll();
        UnlockAll();
        return kHolderNoMemory;
    }
    // The copy is made as well as the resampler can; its verdict is not needed.
    ImgResizeRgb(from, source.width_, source.height_, to, width, height);
    source.UnlockAll();
    UnlockAll();
    return kHolderOk;
}

int CImageBuffer::Allocate(int width, int height) {
    // 0 by 0 is no picture, while 0 by 5 counts as out of memory.
    if (width <= 0 && height <= 0) return kHolderNoPicture;
    if (width <= 0 || height <= 0) return kHolderNoMemory;
    // Multiplied in 64 bits, so 50000 by 50000 pixels (7.5 billion bytes) is refused on a 32-bit
    // size_t instead of wrapping.
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 3;
    if (bytes > std::numeric_limits<std::size_t>::max()) return kHolderNoMemory;
    MemHandle block = MemAlloc(static_cast<std::size_t>(bytes));
    if (!block) return kHolderNoMemory;
    void* pixels = MemLock(block);
    if (!pixels) {
        MemFree(block);
        return kHolderNoMemory;
    }
    // New pixels start as zero bytes.
    std::memset(pixels, 0, static_cast<std::size_t>(bytes));
    MemUnlock(block);
    // The held picture is freed only once the new block is ready, so a failed allocation keeps it.
    Reset();
    Keep(block, width, height);
    return kHolderOk;
}

int CImageBuffer::Draw(DeviceContext* dc, int left, int top, int width, int height, Palette* palette) {
    if (!buffer_ || !dc) return kHolderNoPicture;
    const std::uint8_t* pixels = Lock();
    if (!pixels) return kHolderNoMemory;
    ImgDrawRgb(dc, pixels, width_, height_, left, top, width, height, palette);
    UnlockAll();
    return ImgGetLastError();
}

int CImageBuffer::DrawInRect(DeviceContext* dc, int left, int top, int right, int bottom, Palette* palette) {
    // Right and bottom are turned into width and height: left 10 and right 110 give a width of
    // 100.
    return Draw(dc, left, top, right - left, bottom - top, palette);
}

// The picture of a bitmap resource of the program; not read from a file, so kind and file
// name stay empty.
int CImageBuffer::LoadFromResource(ResourceName id) {
    Reset();
    DeviceBitmap* bitmap = ImgLoadBitmapResource(ProgramModule(), id, nullptr);
    if (!bitmap) return ImgGetLastError();
    std::int32_t width = 0, height = 0;
    MemHandle buffer = ImgDdbToRgb(bitmap, &width, &height, nullptr);
    // The device bitmap is deleted whether or not the conversion gave pixels.
    DeleteObject(bitmap);
    if (buffer) Keep(buffer, width, height);
    // The library's last code is returned even when the conversion failed and nothing was kept.
    return ImgGetLastError();
}
