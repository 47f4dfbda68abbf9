#pragma once
// GIF files built byte by byte for the GIF reader's tests, and a decode that copies the
// result out and checks the buffer's hand-over (unlocked, nothing leaked).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "imglib/imglib.h"
#include "support/scratch_file.h"

namespace giftest {

struct Rgb {
    std::uint8_t red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// The three colours a fixture's pixels come out in, by palette index.
inline const std::vector<Rgb> kFourColors = {{10, 20, 30}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};

// Codes of the given initial code size packed least significant bit first, each as wide as
// the decoder expects at that point: a clear code resets the width, the first code after
// initialisation or a clear adds no entry, and the width grows when the next entry reaches
// the current limit (never past 12 bits).
inline std::vector<std::uint8_t> PackCodes(int initialCodeSize, const std::vector<int>& codes) {
    const int clear = 1 << initialCodeSize;
    int width = initialCodeSize + 1, next = clear + 2, limit = 2 * clear;
    bool fresh = true;
    std::vector<std::uint8_t> out;
    std::uint32_t accumulator = 0;
    int held = 0;
    for (int code : codes) {
        accumulator |= (static_cast<std::uint32_t>(code) & ((1u << width) - 1)) << held;
        held += width;
        while (held >= 8) {
            out.push_back(static_cast<std::uint8_t>(accumulator));
            accumulator >>= 8;
            held -= 8;
        }
        if (code == clear) {
            width = initialCodeSize + 1, next = clear + 2, limit = 2 * clear, fresh = true;
        } else if (fresh) {
            fresh = false;
        } else if (next < 4096 && ++next == limit && limit < 4096) {
            limit *= 2;
            ++width;
        }
    }
    if (held > 0) out.push_back(static_cast<std::uint8_t>(accumulator));
    return out;
}

// A clear code, every index as a code of its own, and the end code (unless left out).
inline std::vector<std::uint8_t> LiteralStream(int initialCodeSize, const std::vector<std::uint8_t>& indices,
                                               bool withEndCode = true) {
    const int clear = 1 << initialCodeSize;
    std::vector<int> codes{clear};
    for (std::uint8_t index : indices) {
        // A fresh clear before the table fills keeps every code a literal.
        if (codes.size() % 4000 == 0) codes.push_back(clear);
        codes.push_back(index);
    }
    if (withEndCode) codes.push_back(clear + 1);
    return PackCodes(initialCodeSize, codes);
}

class GifBuilder {
public:
    // Signature, version and logical screen descriptor, with a global table when given one
    // (its size must be a power of two from 2 to 256).
    explicit GifBuilder(const std::vector<Rgb>& globalTable = kFourColors, const char* signature = "GIF89a",
                        std::uint16_t screenWidth = 1, std::uint16_t screenHeight = 1) {
        bytes_.assign(signature, signature + 6);
        Word(screenWidth);
        Word(screenHeight);
        bytes_.push_back(globalTable.empty() ? 0 : static_cast<std::uint8_t>(0x80 | TableBits(globalTable)));
        bytes_.push_back(0);  // background
        bytes_.push_back(0);  // aspect ratio
        Table(globalTable);
    }

    GifBuilder& Byte(std::uint8_t value) { bytes_.push_back(value); return *this; }

    GifBuilder& Extension(std::uint8_t label, const std::vector<std::vector<std::uint8_t>>& subBlocks) {
        bytes_.push_back(0x21);
        bytes_.push_back(label);
        for (const auto& block : subBlocks) {
            bytes_.push_back(static_cast<std::uint8_t>(block.size()));
            bytes_.insert(bytes_.end(), block.begin(), block.end());
        }
        bytes_.push_back(0);
        return *this;
    }

    GifBuilder& GraphicControl(bool transparent, std::uint8_t index) {
        return Extension(0xF9, {{static_cast<std::uint8_t>(transparent ? 1 : 0), 0, 0, index}});
    }

    // Image descriptor, local table (when given), code size and data split into sub-blocks
    // of `subBlockSize` bytes, then the block terminator.
    GifBuilder& Image(std::uint16_t width, std::uint16_t height, int initialCodeSize,
                      const std::vector<std::uint8_t>& data, const std::vector<Rgb>& localTable = {},
                      bool interlaced = false, std::size_t subBlockSize = 255) {
        ImageHeader(width, height, localTable, interlaced);
        bytes_.push_back(static_cast<std::uint8_t>(initialCodeSize));
        for (std::size_t at = 0; at < data.size(); at += subBlockSize) {
            std::size_t count = std::min(subBlockSize, data.size() - at);
            bytes_.push_back(static_cast<std::uint8_t>(count));
            bytes_.insert(bytes_.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                          data.begin() + static_cast<std::ptrdiff_t>(at + count));
        }
        bytes_.push_back(0);
        return *this;
    }

    // Image separator, descriptor and local table only.
    GifBuilder& ImageHeader(std::uint16_t width, std::uint16_t height, const std::vector<Rgb>& localTable = {},
                            bool interlaced = false) {
        bytes_.push_back(0x2C);
        Word(0);
        Word(0);
        Word(width);
        Word(height);
        std::uint8_t packed = interlaced ? 0x40 : 0;
        if (!localTable.empty()) packed |= static_cast<std::uint8_t>(0x80 | TableBits(localTable));
        bytes_.push_back(packed);
        Table(localTable);
        return *this;
    }

    GifBuilder& Trailer() { return Byte(0x3B); }

    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    static int TableBits(const std::vector<Rgb>& table) {
        int bits = 0;
        while ((2u << bits) < table.size()) ++bits;
        return bits;
    }
    void Word(std::uint16_t value) {
        bytes_.push_back(static_cast<std::uint8_t>(value));
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void Table(const std::vector<Rgb>& table) {
        for (const Rgb& c : table) bytes_.insert(bytes_.end(), {c.red, c.green, c.blue});
    }
    std::vector<std::uint8_t> bytes_;
};

struct Decoded {
    std::int32_t error = -1;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t transparent = 0;
    std::vector<Rgb> pixels;  // empty on failure

    Rgb At(int x, int y) const { return pixels.at(static_cast<std::size_t>(y) * width + x); }
};

inline Decoded DecodeFile(const std::filesystem::path& path) {
    Decoded result;
    std::size_t blocksBefore = MemLiveBlocks();
    MemHandle rgb = ImgReadGif(path.c_str(), &result.width, &result.height, &result.transparent);
    result.error = ImgGetLastError();
    if (!rgb) {
        EXPECT_EQ(MemLiveBlocks(), blocksBefore) << "a failed read leaves nothing allocated";
        return result;
    }
    EXPECT_EQ(result.error, kImgOk);
    EXPECT_EQ(MemLockCount(rgb), 0u) << "the RGB buffer is handed over unlocked";
    std::size_t count = static_cast<std::size_t>(result.width) * result.height;
    EXPECT_EQ(MemSize(rgb), count * 3);
    const auto* bytes = static_cast<const std::uint8_t*>(MemLock(rgb));
    for (std::size_t i = 0; i < count; ++i) result.pixels.push_back({bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]});
    MemUnlock(rgb);
    MemFree(rgb);
    EXPECT_EQ(MemLiveBlocks(), blocksBefore) << "only the returned buffer was left allocated";
    return result;
}

inline Decoded DecodeBytes(const std::vector<std::uint8_t>& bytes) {
    testsupport::ScratchDir dir;
    return DecodeFile(dir.Write("fixture.gif", bytes));
}

inline std::vector<Rgb> ColorsOf(const std::vector<std::uint8_t>& indices, const std::vector<Rgb>& table) {
    std::vector<Rgb> colors;
    for (std::uint8_t index : indices) colors.push_back(index < table.size() ? table[index] : Rgb{0, 0, 0});
    return colors;
}

}  // namespace giftest
