#pragma once
// Builds small TIFF-structured byte fixtures for the Exif reader's tests: directories with
// their entries, laid out after the 8-byte header, values longer than four bytes after the
// directories. Offsets can be given raw to make broken or looping data.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace exiftest {

using Bytes = std::vector<std::uint8_t>;

struct TiffEntry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    Bytes value;                          // already in the data's byte order
    int pointsTo = -1;                    // a directory's index: the last four bytes hold its offset
    std::optional<std::uint32_t> raw;     // the last four bytes as given, whatever the value
};

struct TiffDirectory {
    std::vector<TiffEntry> entries;
    int next = -1;                        // index of the next directory of the chain, -1 for none
    std::optional<std::uint32_t> rawNext; // the next offset as given
    std::optional<std::uint16_t> rawCount;  // the entry count as given
};

class TiffBuilder {
public:
    explicit TiffBuilder(bool littleEndian) : littleEndian_(littleEndian) {}

    bool littleEndian() const { return littleEndian_; }

    // Adds a directory and returns its index; directory 0 is the first of the chain.
    int AddDirectory() {
        directories_.emplace_back();
        return static_cast<int>(directories_.size()) - 1;
    }
    TiffDirectory& Directory(int index) { return directories_[static_cast<std::size_t>(index)]; }
    void Add(int directory, TiffEntry entry) { Directory(directory).entries.push_back(std::move(entry)); }

    // Number encoders in the builder's byte order.
    Bytes U16(std::initializer_list<std::uint32_t> values) const { return Numbers(values, 2); }
    Bytes U32(std::initializer_list<std::uint32_t> values) const { return Numbers(values, 4); }
    Bytes U64(std::uint64_t value) const {
        Bytes out = Number(static_cast<std::uint32_t>(littleEndian_ ? value : value >> 32), 4);
        Bytes second = Number(static_cast<std::uint32_t>(littleEndian_ ? value >> 32 : value), 4);
        out.insert(out.end(), second.begin(), second.end());
        return out;
    }

    TiffEntry Entry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, Bytes value) const {
        TiffEntry e;
        e.tag = tag;
        e.type = type;
        e.count = count;
        e.value = std::move(value);
        return e;
    }
    // ASCII with its terminating zero counted.
    TiffEntry Ascii(std::uint16_t tag, const std::string& text) const {
        Bytes value(text.begin(), text.end());
        value.push_back(0);
        return Entry(tag, 2, static_cast<std::uint32_t>(value.size()), value);
    }
    TiffEntry Short(std::uint16_t tag, std::initializer_list<std::uint32_t> values) const {
        return Entry(tag, 3, static_cast<std::uint32_t>(values.size()), U16(values));
    }
    TiffEntry Long(std::uint16_t tag, std::initializer_list<std::uint32_t> values) const {
        return Entry(tag, 4, static_cast<std::uint32_t>(values.size()), U32(values));
    }
    TiffEntry Rational(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator,
                       std::uint16_t type = 5) const {
        return Entry(tag, type, 1, U32({numerator, denominator}));
    }
    TiffEntry Undefined(std::uint16_t tag, Bytes bytes) const {
        const auto count = static_cast<std::uint32_t>(bytes.size());
        return Entry(tag, 7, count, std::move(bytes));
    }
    TiffEntry Pointer(std::uint16_t tag, int directory) const {
        TiffEntry e = Entry(tag, 4, 1, {});
        e.pointsTo = directory;
        return e;
    }

    // The directory's offset in the data Build() makes.
    std::uint32_t OffsetOf(int directory) const {
        std::uint32_t offset = 8;
        for (int i = 0; i < directory; ++i) offset += DirectorySize(directories_[static_cast<std::size_t>(i)]);
        return offset;
    }

    // The whole data: header ("II*\0" or "MM\0*" unless `header` is given), the directories in
    // index order, then the long values.
    Bytes Build(std::optional<Bytes> header = std::nullopt) const {
        std::vector<std::uint32_t> offsets{8};
        for (const TiffDirectory& dir : directories_) offsets.push_back(offsets.back() + DirectorySize(dir));
        const auto offsetOf = [&](int directory) { return offsets[static_cast<std::size_t>(directory)]; };
        Bytes out = header ? *header : (littleEndian_ ? Bytes{'I', 'I', 42, 0} : Bytes{'M', 'M', 0, 42});
        Put(out, 8, 4);
        const std::uint32_t valueArea = offsets.back();
        Bytes values;
        for (const TiffDirectory& dir : directories_) {
            Put(out, dir.rawCount ? *dir.rawCount : static_cast<std::uint32_t>(dir.entries.size()), 2);
            for (const TiffEntry& e : dir.entries) {
                Put(out, e.tag, 2);
                Put(out, e.type, 2);
                Put(out, e.count, 4);
                if (e.raw) {
                    Put(out, *e.raw, 4);
                } else if (e.pointsTo >= 0) {
                    Put(out, offsetOf(e.pointsTo), 4);
                } else if (e.value.size() <= 4) {
                    Bytes inline4 = e.value;
                    inline4.resize(4, 0);
                    out.insert(out.end(), inline4.begin(), inline4.end());
                } else {
                    Put(out, valueArea + static_cast<std::uint32_t>(values.size()), 4);
                    values.insert(values.end(), e.value.begin(), e.value.end());
                }
            }
            Put(out, dir.rawNext ? *dir.rawNext : (dir.next >= 0 ? offsetOf(dir.next) : 0), 4);
        }
        out.insert(out.end(), values.begin(), values.end());
        return out;
    }

private:
    static std::uint32_t DirectorySize(const TiffDirectory& dir) {
        return static_cast<std::uint32_t>(2 + 12 * dir.entries.size() + 4);
    }
    Bytes Number(std::uint32_t value, int width) const {
        Bytes out;
        Put(out, value, width);
        return out;
    }
    Bytes Numbers(std::initializer_list<std::uint32_t> values, int width) const {
        Bytes out;
        for (std::uint32_t v : values) Put(out, v, width);
        return out;
    }
    void Put(Bytes& out, std::uint32_t value, int width) const {
        for (int j = 0; j < width; ++j) {
            const int shift = littleEndian_ ? 8 * j : 8 * (width - 1 - j);
            out.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }

    bool littleEndian_;
    std::vector<TiffDirectory> directories_;
};

// A JPEG segment: 0xFF, the marker, the big-endian length (payload + 2), the payload.
inline Bytes JpegSegment(std::uint8_t marker, const Bytes& payload) {
    const auto length = static_cast<std::uint32_t>(payload.size() + 2);
    Bytes out{0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline Bytes ExifPayload(const Bytes& tiff) {
    Bytes payload{'E', 'x', 'i', 'f', 0, 0};
    payload.insert(payload.end(), tiff.begin(), tiff.end());
    return payload;
}

// A JPEG file: start of image, the given segments, then a quantisation table and the end.
inline Bytes JpegFile(const std::vector<Bytes>& segments) {
    Bytes out{0xFF, 0xD8};
    for (const Bytes& s : segments) out.insert(out.end(), s.begin(), s.end());
    const Bytes tail = JpegSegment(0xDB, Bytes(65, 0));
    out.insert(out.end(), tail.begin(), tail.end());
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

inline Bytes JpegWithExif(const Bytes& tiff) { return JpegFile({JpegSegment(0xE1, ExifPayload(tiff))}); }

}  // namespace exiftest
