#include "imglib/bmp_header.h"

#include <algorithm>

#include "imglib/imglib.h"

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

std::int32_t ReadBmpHeaders(ByteReader& file, BmpHeaders* headers) {
    std::uint8_t fileHeader[kFileHeaderSize];
    if (!file.ReadExact(fileHeader, sizeof fileHeader)) return kImgReadError;
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return kImgBadBmp;
    headers->offBits = Le32(fileHeader + 10);

    std::uint8_t info[kInfoHeaderSize];
    if (!file.ReadExact(info, sizeof info)) return kImgReadError;
    headers->headerSize = Le32(info);
    headers->width = static_cast<std::int32_t>(Le32(info + 4));
    headers->height = static_cast<std::int32_t>(Le32(info + 8));
    headers->bitCount = Le16(info + 14);
    headers->compression = Le32(info + 16);
    headers->colorsUsed = Le32(info + 32);
    // OS/2 headers keep 16-bit sizes where these fields would be: refuse, never guess.
    if (headers->headerSize < kInfoHeaderSize) return kImgBadBmp;
    // A picture without columns is a broken file, not an empty success.
    if (headers->width <= 0) return kImgBadBmp;
    return kImgOk;
}

std::int32_t ReadBmpColorTable(ByteReader& file, const BmpHeaders& headers, std::uint32_t count,
                               BmpColorTable* table) {
    count = std::min(count, BmpColorTable::kMaxEntries);
    if (count == 0) return kImgOk;
    // The table follows the header as long as the header says it is (V4 and V5 included).
    if (!file.Seek(std::uint64_t{kFileHeaderSize} + headers.headerSize)) return kImgBadBmp;
    if (!file.ReadExact(table->entries, std::size_t{count} * 4)) return kImgReadError;
    return kImgOk;
}

bool SeekBmpPixels(ByteReader& file, const BmpHeaders& headers) { return file.Seek(headers.offBits); }
