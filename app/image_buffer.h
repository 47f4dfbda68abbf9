#pragma once
// The application's picture: one RGB buffer with its size, where it came from, and the texts
// that came with a PNG or JPEG file. Every call of the application into the image library goes
// through this class. Operations return 0 on success, 1 for memory, 2 for an empty path, 5 for a
// bad argument or a missing picture, otherwise the image library's last error.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/global_memory.h"
#include "platform/raster_types.h"

// Kind of the file a picture was read from.
enum PictureKind : std::int32_t {
    kKindNone = 0,
    kKindJpeg = 1,
    kKindPng = 3,
    kKindBmp = 6,
    kKindPcx = 9,
    kKindTiff = 12,
    kKindGif = 15,
};

// Codes of the holder itself; everything else is the image library's last error.
constexpr int kHolderOk = 0;
constexpr int kHolderNoMemory = 1;
constexpr int kHolderEmptyPath = 2;
constexpr int kHolderNoPicture = 5;

class CImageBuffer {
public:
    CImageBuffer();
    ~CImageBuffer();
    CImageBuffer(const CImageBuffer&) = delete;
    CImageBuffer& operator=(const CImageBuffer&) = delete;

    void Reset();
    int LoadFile(const std::string& path);
    int LoadFromResource(ResourceName id);
    int ScaleFrom(CImageBuffer& source, int boxWidth, int boxHeight);
    int Allocate(int width, int height);
    int Draw(DeviceContext* dc, int left, int top, int width, int height, Palette* palette);
    int DrawInRect(DeviceContext* dc, int left, int top, int right, int bottom, Palette* palette);
    bool HasPicture() const { return buffer_ != nullptr; }
    // The pixel bytes, locked once more; null without a picture or when the lock fails.
    std::uint8_t* Lock();
    void UnlockAll();
    void ClearComments() { jpegComments_.clear(); }

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::int32_t Kind() const { return kind_; }
    const std::string& FileName() const { return fileName_; }
    const std::vector<std::string>& PngKeywords() const { return pngKeywords_; }
    const std::vector<std::string>& PngTexts() const { return pngTexts_; }
    const std::vector<std::string>& JpegComments() const { return jpegComments_; }
    MemHandle Buffer() const { return buffer_; }

private:
    MemHandle ReadByExtension(const std::string& path, const std::string& extension, std::uint32_t& width,
                              std::uint32_t& height, int& result);
    MemHandle ReadJpegWithComments(const char* name, std::uint32_t& width, std::uint32_t& height, int& result);
    MemHandle ReadPngWithTexts(const char* name, std::uint32_t& width, std::uint32_t& height, int& result);
    void CopyPngTexts();
    void Keep(MemHandle buffer, std::int32_t width, std::int32_t height);

    MemHandle buffer_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t kind_ = kKindNone;
    std::string fileName_;
    std::vector<std::string> pngKeywords_;
    std::vector<std::string> pngTexts_;  // index for index with the keywords
    std::vector<std::string> jpegComments_;
    std::uint32_t pngBackground_ = 0;    // 0x00BBGGRR
    double pngGamma_ = 2.2;
};

// The part of `path` from its last "." to the end, trailing white space removed; empty
// when the path has no ".".
std::string PathExtension(const std::string& path);
