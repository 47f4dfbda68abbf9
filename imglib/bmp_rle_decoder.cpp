#include "imglib/bmp_rle_decoder.h"

#include <cstdio>
#include <cstring>

#include "imglib/dib_row.h"
#include "imglib/imglib.h"

namespace {

enum BmpEscape { kEndOfLine = 0, kEndOfBitmap = 1, kDelta = 2 };

// One decode: the position, the byte counter whose parity tells an escape from the zero
// that pads an absolute run, and the pixels of the run being placed.
class BmpRleDecoder {
public:
    BmpRleDecoder(ByteReader& source, std::uint8_t* rgb, std::uint32_t width, std::uint32_t height,
                  std::uint32_t bitCount, const BmpColorTable& table)
        : source_(source), rgb_(rgb), width_(width), bitCount_(bitCount), colorTable_(table.entries),
          y_(static_cast<std::int64_t>(height) - 1) {}

    std::int32_t Decode() {
        for (;;) {
            int b = Next();
            if (b == EOF) return kImgReadError;
            if (b != 0) {
                if (std::int32_t code = Run(static_cast<unsigned>(b))) return code;
                continue;
            }
            if (count_ % 2 == 0) continue;  // the pad byte behind an absolute run of odd length
            int escape = Next();
            if (escape == EOF) return kImgReadError;
            if (escape == kEndOfBitmap) return kImgOk;
            if (std::int32_t code = Escape(static_cast<unsigned>(escape))) return code;
        }
    }

private:
    // The next byte, or EOF when the data has ended.
    int Next() {
        std::uint8_t b;
        if (!source_.ReadByte(b)) return EOF;
        ++count_;
        return b;
    }

    std::int32_t Escape(unsigned escape) {
        switch (escape) {
        case kEndOfLine:
            // Encoders commonly close the top row too before the end of bitmap; only a
            // second step above the picture is an error.
            if (y_ < 0) return kImgBadBmp;
            --y_;
            x_ = 0;
            return kImgOk;
        case kDelta:
            return Delta();
        default:
            return Absolute(escape);
        }
    }

    std::int32_t Run(unsigned length) {
        if (y_ < 0) return kImgBadBmp;
        int color = Next();
        if (color == EOF) return kImgReadError;
        if (x_ + length > width_) return kImgBadBmp;
        // A 4-bit run alternates the two nibbles of its colour byte, high first.
        std::memset(pixels_, color, bitCount_ == 8 ? length : (length + 1) / 2);
        Place(length);
        return kImgOk;
    }

    std::int32_t Absolute(unsigned length) {
        if (y_ < 0) return kImgBadBmp;
        unsigned ready = 0;
        for (unsigned i = 0; ready < length; ++i) {
            int b = Next();
            if (b == EOF) return kImgReadError;
            pixels_[i] = static_cast<std::uint8_t>(b);
            ready += (bitCount_ == 8 || length - ready == 1) ? 1 : 2;
            if (x_ + ready > width_) return kImgBadBmp;
        }
        Place(ready);
        return kImgOk;
    }

    std::int32_t Delta() {
        if (y_ < 0) return kImgBadBmp;
        int right = Next();
        if (right == EOF) return kImgReadError;
        x_ += right;
        if (x_ > width_ + 1) return kImgBadBmp;
        int up = Next();
        if (up == EOF) return kImgReadError;
        y_ -= up;  // the data runs bottom-up, so a delta moves up the picture
        if (y_ < 0) return kImgBadBmp;
        return kImgOk;
    }

    // Callers have checked that row y holds `count` more pixels from column x.
    void Place(unsigned count) {
        std::uint8_t* out = rgb_ + (static_cast<std::uint64_t>(y_) * width_ + x_) * 3;
        DibRowToRgb(pixels_, out, count, bitCount_, colorTable_);
        x_ += count;
    }

    ByteReader& source_;
    std::uint8_t* rgb_;
    std::int64_t width_;
    std::uint32_t bitCount_;              // 8 or 4
    const std::uint8_t* colorTable_;      // 256 entries
    std::int64_t x_ = 0;                  // 0 .. width + 1
    std::int64_t y_;                      // row from the top; -1 after the top row's end of line
    std::uint64_t count_ = 0;             // bytes read: pairs start at odd counts
    std::uint8_t pixels_[256] = {};       // at most 255 pixels of one run
};

}  // namespace

std::int32_t DecodeBmpRle(ByteReader& source, std::uint8_t* rgb, std::uint32_t width, std::uint32_t height,
                          std::uint32_t bitCount, const BmpColorTable& table) {
    return BmpRleDecoder(source, rgb, width, height, bitCount, table).Decode();
}
