#include "imglib/gif_lzw_decoder.h"

#include <algorithm>
#include <cstring>

#include "imglib/gif_reader.h"

void GifLzwDecoder::Init(int initialCodeSize) {
    initialCodeSize_ = initialCodeSize;
    clearCode_ = 1 << initialCodeSize;
    endCode_ = clearCode_ + 1;
    for (int i = 0; i < kTableSize; ++i) {
        prefix_[i] = 0;
        suffix_[i] = static_cast<std::uint8_t>(i < clearCode_ ? i : 0);
    }
    codeSize_ = initialCodeSize + 1;
    codeLimit_ = 2 * clearCode_;
    nextCode_ = clearCode_ + 2;
    highestEntry_ = nextCode_;
    stackCount_ = 0;
    fresh_ = true;
    finished_ = 0;
    bitPosition_ = bitCount_ = byteCount_ = 0;
    dataEnded_ = false;
}

// Only entries assigned since the last reset can differ from their reset value (prefix 0,
// suffix 0), so a clear code costs what the table grew, not 4096 entries. That keeps a
// stream made of clear codes cheap while leaving undefined codes reading exactly as zeros.
void GifLzwDecoder::ResetTables() {
    int first = clearCode_ + 2;
    if (highestEntry_ > first) {
        std::memset(prefix_ + first, 0, sizeof(prefix_[0]) * static_cast<std::size_t>(highestEntry_ - first));
        std::memset(suffix_ + first, 0, static_cast<std::size_t>(highestEntry_ - first));
    }
    highestEntry_ = first;
    codeSize_ = initialCodeSize_ + 1;
    codeLimit_ = 2 * clearCode_;
    nextCode_ = first;
    stackCount_ = 0;
}

// Sub-blocks may hold a single byte, so a code can span more than two of them: refill until
// the code is complete. A code cut off by the end of the data ends decoding.
int GifLzwDecoder::NextCode(int codeSize) {
    if (bitPosition_ + codeSize >= bitCount_) {
        if (dataEnded_) return kDataEnded;
        do {
            RefillBits();
        } while (bitPosition_ + codeSize > bitCount_ && !dataEnded_);
        if (bitPosition_ + codeSize > bitCount_) return kDataEnded;
    }
    // bitPosition_ + codeSize <= bitCount_ <= 8 * 257, so these bytes lie inside bits_.
    const std::uint8_t* at = bits_ + (bitPosition_ >> 3);
    std::uint32_t word = static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                         static_cast<std::uint32_t>(at[2]) << 16;
    int code = static_cast<int>((word >> (bitPosition_ & 7)) & ((1u << codeSize) - 1));
    bitPosition_ += codeSize;
    return code;
}

// The unread bits of a code never exceed 12, so the last two bytes carry them over.
void GifLzwDecoder::RefillBits() {
    if (byteCount_ >= 2) {
        bits_[0] = bits_[byteCount_ - 2];
        bits_[1] = bits_[byteCount_ - 1];
    }
    int count = reader_.ReadSubBlock(bits_ + 2);
    if (count == 0) dataEnded_ = true;
    byteCount_ = 2 + count;
    bitPosition_ = bitPosition_ - bitCount_ + 16;
    bitCount_ = 8 * byteCount_;
}

void GifLzwDecoder::AddEntry() {
    // A full table adds nothing and keeps 12-bit codes until a clear code arrives.
    if (nextCode_ >= kTableSize) return;
    prefix_[nextCode_] = static_cast<std::uint16_t>(previousCode_);
    suffix_[nextCode_] = static_cast<std::uint8_t>(firstChar_);
    ++nextCode_;
    highestEntry_ = std::max(highestEntry_, nextCode_);
    if (nextCode_ == codeLimit_ && codeLimit_ < kTableSize) {
        codeLimit_ <<= 1;
        ++codeSize_;
    }
}

// Pushes the string of `code`, its first index on top. A code not yet defined (KwKwK, or
// garbage) decodes as the previous string plus its first index. Hostile tables can make a
// chain loop: a code that is its own prefix ends at once, longer loops end at the stack's end.
int GifLzwDecoder::ExpandCode(int code) {
    int current = code;
    if (code >= nextCode_) {
        stack_[stackCount_++] = static_cast<std::uint8_t>(firstChar_);
        current = previousCode_;
    }
    while (current >= clearCode_) {
        int parent = prefix_[current];
        if (parent == current) return kDataEnded;
        if (stackCount_ == kStackSize) return kDecodingDone;
        stack_[stackCount_++] = suffix_[current];
        current = parent;
    }
    if (stackCount_ == kStackSize) return kDecodingDone;
    firstChar_ = suffix_[current];
    stack_[stackCount_++] = static_cast<std::uint8_t>(firstChar_);
    return 0;
}

// The code right after a clear code is a pixel of its own, read as at the start of the data:
// further clear codes there are passed over too. Taking a second clear code as a pixel would
// add a stray pixel to valid streams that repeat the clear code.
int GifLzwDecoder::DecodeAfterClear() {
    ResetTables();
    return DecodeFirstCode();
}

// Leading clear codes are passed over; the first real code is a pixel of its own.
int GifLzwDecoder::DecodeFirstCode() {
    int code;
    do {
        code = NextCode(codeSize_);
    } while (code == clearCode_);
    if (code < 0) return code;
    fresh_ = false;
    firstChar_ = previousCode_ = code;
    stack_[stackCount_++] = static_cast<std::uint8_t>(code);
    return 0;
}

int GifLzwDecoder::DecodeNextString() {
    if (finished_ != 0) return finished_;
    int result = 0;
    if (fresh_) {
        result = DecodeFirstCode();
    } else {
        int code = NextCode(codeSize_);
        if (code < 0) {
            result = code;
        } else if (code == clearCode_) {
            result = DecodeAfterClear();
        } else if (code == endCode_) {
            if (!reader_.zeroLength) reader_.SkipSubBlocks();
            result = kDecodingDone;
        } else {
            result = ExpandCode(code);
            if (result == 0) {
                AddEntry();
                previousCode_ = code;
            }
        }
    }
    if (result < 0) {
        // Nothing more comes out once decoding has ended, not even a half-built string.
        finished_ = result;
        stackCount_ = 0;
    }
    return result;
}

std::size_t GifLzwDecoder::FillIndices(std::uint8_t* destination, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        if (stackCount_ == 0 && DecodeNextString() < 0) break;
        std::size_t take = std::min(static_cast<std::size_t>(stackCount_), count - done);
        const std::uint8_t* top = stack_ + stackCount_;
        std::uint8_t* out = destination + done;
        for (std::size_t i = 0; i < take; ++i) out[i] = top[-1 - static_cast<std::ptrdiff_t>(i)];
        stackCount_ -= static_cast<int>(take);
        done += take;
    }
    return done;
}
