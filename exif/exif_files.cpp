#include "exif/exif_files.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "exif/byte_order.h"
#include "exif/directory_walk.h"
#include "exif/file_blocks.h"
#include "exif/insert_sorted.h"
#include "exif/read_errors.h"
#include "exif/section_base.h"
#include "exif/value_interpreter.h"

namespace {

bool Fail(InfoList& list, const char* text) {
    InsertSorted(list, text, 0);
    return false;
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size()) return false;
    name.remove_prefix(name.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if ((c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != static_cast<unsigned char>(suffix[i])) return false;
    }
    return true;
}

// Looks at the file two bytes at a time from its start until a pair is 0xFF 0xD8, and gives
// the offset just after it; false when the file ends first. A pair is only looked at when
// both of its bytes are there. A regular JPEG file stops at its first pair.
bool FindStartOfImage(FileBlocks& file, std::uint64_t& afterPair) {
    std::uint8_t chunk[4096];  // an even size, so pairs stay aligned across chunks
    for (std::uint64_t offset = 0;; offset += sizeof chunk) {
        const std::size_t got = file.Read(offset, chunk, sizeof chunk);
        for (std::size_t i = 0; i + 1 < got; i += 2) {
            if (chunk[i] == 0xFF && chunk[i + 1] == 0xD8) {
                afterPair = offset + i + 2;
                return true;
            }
        }
        if (got < sizeof chunk) return false;
    }
}

struct ExifSegment {
    std::uint64_t offset;  // of its 0xFF
    std::uint32_t length;  // the segment's length field
};

// Walks the segments from `offset` on to the first APP1 segment whose payload starts
// "Exif\0". Only application segments and comments (markers 0xE0 to 0xFF) may stand before
// it; any other marker, a byte that is not 0xFF, the end of the file or a read error ends
// the search with nothing.
std::optional<ExifSegment> FindExifSegment(FileBlocks& file, std::uint64_t offset) {
    static constexpr std::uint8_t kExifIdentifier[5] = {'E', 'x', 'i', 'f', 0};
    std::uint8_t head[10];
    while (true) {
        if (file.Read(offset, head, sizeof head) != sizeof head || file.failed()) return std::nullopt;
        if (head[0] != 0xFF || head[1] < 0xE0) return std::nullopt;
        const std::uint32_t length = std::uint32_t{head[2]} << 8 | head[3];
        if (head[1] == 0xE1 && std::memcmp(head + 4, kExifIdentifier, sizeof kExifIdentifier) == 0) {
            return ExifSegment{offset, length};
        }
        // The length counts its own two bytes; the marker's two come on top. Every step moves
        // forward, so the scan ends at the end of the file.
        offset += std::uint64_t{length} + 2;
    }
}

// The data block of one read. Its bytes are zero wherever the file did not fill them; the
// block is not cleared up front, since the read overwrites nearly all of it.
class DataBuffer {
public:
    // False when memory for `size` bytes cannot be had.
    bool Allocate(std::uint64_t size) {
        if (size > std::numeric_limits<std::size_t>::max()) return false;
        bytes_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
        size_ = static_cast<std::size_t>(size);
        return bytes_ != nullptr;
    }
    // Reads up to `length` bytes from `offset` of the file into the start of the block and
    // zeroes the rest; false on a read error (an early end of the file is not one).
    bool ReadFrom(FileBlocks& file, std::uint64_t offset, std::size_t length) {
        const std::size_t got = file.Read(offset, bytes_.get(), std::min(length, size_));
        std::memset(bytes_.get() + got, 0, size_ - got);
        return !file.failed();
    }
    ExifBytes bytes() const { return {bytes_.get(), size_}; }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
};

bool StartsWithTiffHeader(ExifBytes data) {
    static constexpr std::uint8_t kBigEndian[4] = {'M', 'M', 0x00, 0x2A};
    static constexpr std::uint8_t kLittleEndian[4] = {'I', 'I', 0x2A, 0x00};
    return data.size() >= 4 &&
           (std::memcmp(data.data(), kBigEndian, 4) == 0 || std::memcmp(data.data(), kLittleEndian, 4) == 0);
}

bool ListData(ExifBytes data, HeadingStyle style, InfoList& list) {
    // The data is big-endian exactly when it starts with 'M'; any other byte means little-endian.
    const bool littleEndian = data.empty() || data[0] != 'M';
    std::string line;
    line.reserve(kLineBufferSize);
    return ListDirectoryChain(littleEndian, data, style, list, line);
}

}  // namespace

bool ReadExifInfo(const std::string& path, InfoList& list) {
    if (EndsWithIgnoringCase(path, "jpg") || EndsWithIgnoringCase(path, "jpeg")) {
        return ReadExifFromJpeg(path, list);
    }
    if (EndsWithIgnoringCase(path, "tif") || EndsWithIgnoringCase(path, "tiff")) {
        return ReadExifFromTiff(path, list);
    }
    return false;
}

bool ReadExifFromJpeg(const std::string& path, InfoList& list) {
    sectionBase = 0;
    FileBlocks file;
    if (!file.Open(path)) return Fail(list, kCannotOpenError);
    std::uint64_t afterStartOfImage = 0;
    if (!FindStartOfImage(file, afterStartOfImage)) return Fail(list, kNotJpegError);
    const std::optional<ExifSegment> segment = FindExifSegment(file, afterStartOfImage);
    if (!segment) return Fail(list, kNoExifError);
    // A segment too short to hold the identifier holds no TIFF header either.
    constexpr std::uint32_t kIdentifierAndLengthBytes = 8;
    if (segment->length < kIdentifierAndLengthBytes) return Fail(list, kCorruptedDataError);
    // The TIFF data is the payload after the six identifier bytes, 10 bytes into the segment;
    // the buffer's last 8 bytes, and any bytes past an early end of the file, stay zero.
    DataBuffer data;
    if (!data.Allocate(segment->length)) return Fail(list, kTooLargeError);
    if (!data.ReadFrom(file, segment->offset + 10, segment->length - kIdentifierAndLengthBytes)) {
        return Fail(list, kCorruptedDataError);
    }
    file.Close();
    return ListData(data.bytes(), HeadingStyle::Jpeg, list);
}

bool ReadExifFromTiff(const std::string& path, InfoList& list) {
    sectionBase = 0;
    FileBlocks file;
    if (!file.Open(path)) return Fail(list, kCannotOpenError);
    std::uint64_t length = 0;
    if (!file.Length(length)) return Fail(list, kCorruptedDataError);
    DataBuffer data;
    if (!data.Allocate(length)) return Fail(list, kTooLargeError);
    if (!data.ReadFrom(file, 0, static_cast<std::size_t>(length))) return Fail(list, kCorruptedDataError);
    file.Close();
    if (!StartsWithTiffHeader(data.bytes())) return Fail(list, kCorruptedDataError);
    return ListData(data.bytes(), HeadingStyle::Tiff, list);
}
