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
        length_[i] = 1;
    }
    regular_ = true;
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
    regular_ = true;
}

// Sub-blocks may hold a single byte, so a code can span more than two of them: refill until
// the code is complete. A code cut off by the end of the data ends decoding.
bool GifLzwDecoder::RefillFor(int codeSize) {
    if (dataEnded_) return false;
    do {
        RefillBits();
    } while (bitPosition_ + codeSize > bitCount_ && !dataEnded_);
    return bitPosition_ + codeSize <= bitCount_;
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
    if (previousCode_ >= nextCode_) regular_ = false;
    length_[nextCode_] = static_cast<std::uint16_t>(length_[previousCode_] + 1);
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
    // A first code that is no index leaves a previous code with no real string behind it.
    if (code >= clearCode_) regular_ = false;
    firstChar_ = previousCode_ = code;
    stack_[stackCount_++] = static_cast<std::uint8_t>(code);
    return 0;
}

// One code read after the first, put on the stack as its string.
int GifLzwDecoder::DecodeCode(int code) {
    if (code < 0) return code;
    if (code == clearCode_) return DecodeAfterClear();
    if (code == endCode_) {
        if (!reader_.zeroLength) reader_.SkipSubBlocks();
        return kDecodingDone;
    }
    // A code beyond the next entry is garbage: the entry made from it will name an undefined
    // prefix, so the string lengths can no longer be trusted.
    if (code > nextCode_) regular_ = false;
    int result = ExpandCode(code);
    if (result == 0) {
        AddEntry();
        previousCode_ = code;
    }
    return result;
}

int GifLzwDecoder::Finish(int result) {
    // Nothing more comes out once decoding has ended, not even a half-built string.
    finished_ = result;
    stackCount_ = 0;
    return result;
}

int GifLzwDecoder::DecodeNextString() {
    if (finished_ != 0) return finished_;
    int result = fresh_ ? DecodeFirstCode() : DecodeCode(NextCode(codeSize_));
    return result < 0 ? Finish(result) : result;
}

std::size_t GifLzwDecoder::PopInto(std::uint8_t* out, std::size_t room) {
    std::size_t take = std::min(static_cast<std::size_t>(stackCount_), room);
    const std::uint8_t* top = stack_ + stackCount_;
    for (std::size_t i = 0; i < take; ++i) out[i] = top[-1 - static_cast<std::ptrdiff_t>(i)];
    stackCount_ -= static_cast<int>(take);
    return take;
}

// The common case at full speed: while every entry's prefix precedes it (always so in
// well-formed data) each string's length is known and strings cannot loop, so a string that
// fits is written straight into place, last index first. The state lives in locals here:
// writes through a byte pointer would otherwise make the compiler reload every member.
// Stops, with nothing of the stopping code consumed, at a clear or end code, a code beyond
// the next entry, a string that does not fit, or when the bit buffer needs a refill.
std::size_t GifLzwDecoder::FillRegular(std::uint8_t* out, std::size_t room) {
    const int clear = clearCode_;
    const int end = endCode_;
    const int bitCount = bitCount_;
    int bitPosition = bitPosition_;
    int codeSize = codeSize_;
    std::uint32_t mask = (1u << codeSize) - 1;
    int nextCode = nextCode_;
    int codeLimit = codeLimit_;
    int previous = previousCode_;
    int firstChar = firstChar_;
    std::size_t done = 0;
    while (bitPosition + codeSize < bitCount) {
        const std::uint8_t* at = bits_ + (bitPosition >> 3);
        std::uint32_t word = static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                             static_cast<std::uint32_t>(at[2]) << 16;
        int code = static_cast<int>((word >> (bitPosition & 7)) & mask);
        std::size_t length;
        if (code < clear)
            length = 1;
        else if (code > end && code < nextCode)
            length = length_[code];
        else if (code == nextCode)
            length = length_[previous] + 1u;  // KwKwK: the previous string and its first index
        else
            break;
        if (length > room - done) break;
        bitPosition += codeSize;

        std::uint8_t* write = out + done + length - 1;
        int current = code;
        if (code == nextCode) {
            *write-- = static_cast<std::uint8_t>(firstChar);
            current = previous;
        }
        while (current >= clear) {
            *write-- = suffix_[current];
            current = prefix_[current];
        }
        firstChar = suffix_[current];
        *write = static_cast<std::uint8_t>(firstChar);
        done += length;

        if (nextCode < kTableSize) {
            prefix_[nextCode] = static_cast<std::uint16_t>(previous);
            suffix_[nextCode] = static_cast<std::uint8_t>(firstChar);
            length_[nextCode] = static_cast<std::uint16_t>(length_[previous] + 1);
            if (++nextCode == codeLimit && codeLimit < kTableSize) {
                codeLimit <<= 1;
                ++codeSize;
                mask = (1u << codeSize) - 1;
            }
        }
        previous = code;
    }
    bitPosition_ = bitPosition;
    codeSize_ = codeSize;
    nextCode_ = nextCode;
    codeLimit_ = codeLimit;
    highestEntry_ = std::max(highestEntry_, nextCode);
    previousCode_ = previous;
    firstChar_ = firstChar;
    return done;
}

// Regular codes go the fast way; everything else (the first code, clear and end codes,
// garbage, strings cut by the end of a row, refills) one code at a time through the stack.
std::size_t GifLzwDecoder::FillIndices(std::uint8_t* destination, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        if (stackCount_ > 0) {
            done += PopInto(destination + done, count - done);
            continue;
        }
        if (regular_ && !fresh_ && finished_ == 0) {
            done += FillRegular(destination + done, count - done);
            if (done == count) break;
        }
        if (DecodeNextString() < 0) break;
    }
    return done;
}
