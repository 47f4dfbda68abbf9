#pragma once
// Variable-width LZW decompression of one GIF frame's image data, codes of at most 12 bits.
// Every table index is below 4096 and every string is built on a fixed 8192-byte stack, so
// no input can make the decoder read or write outside its tables or loop without end.
#include <cstddef>
#include <cstdint>

struct GifReader;

class GifLzwDecoder {
public:
    // Largest initial code size whose codes fit the 12-bit tables.
    static constexpr int kMaxInitialCodeSize = 11;
    // NextIndex results that end decoding.
    static constexpr int kDataEnded = -1;    // no more codes, or a code chain loops onto itself
    static constexpr int kDecodingDone = -2;  // end code, or a string longer than the stack

    explicit GifLzwDecoder(GifReader& reader) : reader_(reader) {}

    // `initialCodeSize` must be 0..kMaxInitialCodeSize.
    void Init(int initialCodeSize);

    // The next `codeSize` (1..12) bits of the image data, least significant bit first, or -1 when
    // the data has ended.
    int NextCode(int codeSize) {
        if (bitPosition_ + codeSize >= bitCount_ && !RefillFor(codeSize)) return kDataEnded;
        // bitPosition_ + codeSize <= bitCount_ <= 8 * 257, so these bytes lie inside bits_.
        const std::uint8_t* at = bits_ + (bitPosition_ >> 3);
        std::uint32_t word = static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                             static_cast<std::uint32_t>(at[2]) << 16;
        int code = static_cast<int>((word >> (bitPosition_ & 7)) & ((1u << codeSize) - 1));
        bitPosition_ += codeSize;
        return code;
    }

    // The next pixel index (0..255), or a negative value when decoding must end.
    int NextIndex() {
        if (stackCount_ == 0) {
            int result = DecodeNextString();
            if (result < 0) return result;
        }
        return stack_[--stackCount_];
    }

    // Writes up to `count` indices; returns how many, fewer only when decoding has ended.
    std::size_t FillIndices(std::uint8_t* destination, std::size_t count);

private:
    static constexpr int kTableSize = 4096;
    static constexpr int kStackSize = 8192;
    static constexpr int kBitBufferSize = 280;  // 2 carried bytes + 255 + room for 4-byte loads

    // Decodes codes until the stack holds the next string; a negative result ends decoding.
    int DecodeNextString();
    int DecodeFirstCode();
    int DecodeCode(int code);
    int DecodeAfterClear();
    int Finish(int result);
    std::size_t FillRegular(std::uint8_t* out, std::size_t room);
    std::size_t PopInto(std::uint8_t* out, std::size_t room);
    int ExpandCode(int code);
    void AddEntry();
    void ResetTables();
    bool RefillFor(int codeSize);
    void RefillBits();

    GifReader& reader_;

    int initialCodeSize_ = 0;
    int codeSize_ = 0;      // current width in bits, initial + 1 .. 12
    int clearCode_ = 0;     // 1 << initialCodeSize_
    int endCode_ = 0;
    int nextCode_ = 0;      // next entry to assign, clearCode_ + 2 .. 4096
    int codeLimit_ = 0;     // 1 << codeSize_
    int highestEntry_ = 0;  // entries below this may differ from their reset value
    int firstChar_ = 0;
    int previousCode_ = 0;
    bool fresh_ = true;
    int finished_ = 0;      // the negative result that ended decoding, 0 while running

    std::uint16_t prefix_[kTableSize];  // values 0..4095
    std::uint8_t suffix_[kTableSize];
    std::uint16_t length_[kTableSize];  // string length, 1..4096, trusted only while regular_
    bool regular_ = true;               // every entry's prefix precedes it
    std::uint8_t stack_[kStackSize];    // the current string, its first index on top
    int stackCount_ = 0;                // 0..kStackSize

    std::uint8_t bits_[kBitBufferSize] = {};
    int bitPosition_ = 0;
    int bitCount_ = 0;
    int byteCount_ = 0;
    bool dataEnded_ = false;
};
