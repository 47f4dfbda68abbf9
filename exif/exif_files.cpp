#include "exif/exif_files.h"

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "exif/byte_order.h"
#include "exif/directory_walk.h"
#include "exif/insert_sorted.h"
#include "exif/read_errors.h"
#include "exif/section_base.h"
#include "exif/value_interpreter.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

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

// Looks at the file two bytes at a time from its start until a pair is 0xFF 0xD8, and leaves
// the file just after it; false when the file ends first. A pair is only looked at when both
// of its bytes are there. The bytes are fetched a block at a time (an even number, so pairs
// stay aligned) so that a long file without the pair is not read in two-byte calls.
bool SkipToStartOfImage(std::FILE* file, std::uint64_t& bytesRead) {
    unsigned char block[4096];
    std::uint64_t blockStart = 0;
    while (true) {
        const std::size_t got = std::fread(block, 1, sizeof block, file);
        for (std::size_t i = 0; i + 1 < got; i += 2) {
            if (block[i] == 0xFF && block[i + 1] == 0xD8) {
                bytesRead = blockStart + i + 2;
                return fseeko(file, static_cast<off_t>(bytesRead), SEEK_SET) == 0;
            }
        }
        if (got < sizeof block) return false;
        blockStart += got;
    }
}

// Walks the segments from `offset` on and returns the length field of the first APP1 segment
// whose payload starts "Exif\0", with the file positioned after the segment's first ten bytes.
// Only application segments and comments (markers 0xE0 to 0xFF) may stand before it; any
// other marker, a byte that is not 0xFF, or the end of the file ends the search with nothing.
std::optional<std::uint32_t> FindExifSegment(std::FILE* file, std::uint64_t offset) {
    static constexpr unsigned char kExifIdentifier[5] = {'E', 'x', 'i', 'f', 0};
    unsigned char head[10];
    while (true) {
        if (std::fread(head, 1, sizeof head, file) != sizeof head) return std::nullopt;
        if (head[0] != 0xFF || head[1] < 0xE0) return std::nullopt;
        const std::uint32_t length = std::uint32_t{head[2]} << 8 | head[3];
        if (head[1] == 0xE1 && std::memcmp(head + 4, kExifIdentifier, sizeof kExifIdentifier) == 0) return length;
        // The length counts its own two bytes; the marker's two come on top. Every step moves
        // forward, so the scan ends at the end of the file.
        offset += std::uint64_t{length} + 2;
        if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return std::nullopt;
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
    // Reads up to `length` bytes from the file into the start of the block and zeroes the
    // rest; false on a read error (an early end of the file is not one).
    bool ReadFrom(std::FILE* file, std::size_t length) {
        const std::size_t got = length == 0 ? 0 : std::fread(bytes_.get(), 1, std::min(length, size_), file);
        std::memset(bytes_.get() + got, 0, size_ - got);
        return !std::ferror(file);
    }
    ExifBytes bytes() const { return {bytes_.get(), size_}; }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
};

// The length of the open file, leaving it positioned at its start.
std::optional<std::uint64_t> FileLength(std::FILE* file) {
    if (fseeko(file, 0, SEEK_END) != 0) return std::nullopt;
    const off_t length = ftello(file);
    if (length < 0 || fseeko(file, 0, SEEK_SET) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(length);
}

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
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return Fail(list, kCannotOpenError);
    std::uint64_t bytesRead = 0;
    if (!SkipToStartOfImage(file.get(), bytesRead)) return Fail(list, kNotJpegError);
    const std::optional<std::uint32_t> length = FindExifSegment(file.get(), bytesRead);
    if (!length) return Fail(list, kNoExifError);
    // A segment too short to hold the identifier holds no TIFF header either.
    constexpr std::uint32_t kIdentifierAndLengthBytes = 8;
    if (*length < kIdentifierAndLengthBytes) return Fail(list, kCorruptedDataError);
    // The TIFF data is the payload after the six identifier bytes; the buffer's last 8 bytes,
    // and any bytes past an early end of the file, stay zero.
    DataBuffer data;
    if (!data.Allocate(*length)) return Fail(list, kTooLargeError);
    if (!data.ReadFrom(file.get(), *length - kIdentifierAndLengthBytes)) return Fail(list, kCorruptedDataError);
    file.reset();
    return ListData(data.bytes(), HeadingStyle::Jpeg, list);
}

bool ReadExifFromTiff(const std::string& path, InfoList& list) {
    sectionBase = 0;
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return Fail(list, kCannotOpenError);
    const std::optional<std::uint64_t> length = FileLength(file.get());
    if (!length) return Fail(list, kCorruptedDataError);
    DataBuffer data;
    if (!data.Allocate(*length)) return Fail(list, kTooLargeError);
    if (!data.ReadFrom(file.get(), *length)) return Fail(list, kCorruptedDataError);
    file.reset();
    if (!StartsWithTiffHeader(data.bytes())) return Fail(list, kCorruptedDataError);
    return ListData(data.bytes(), HeadingStyle::Tiff, list);
}
