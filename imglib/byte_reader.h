#pragma once
// A buffered source of a file's bytes that can never hand out more than the file holds.
// Every read reports how much it delivered, so a reader checks bounds in one place instead
// of at every step. The file is opened as raw bytes and closed when the object goes away.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <sys/types.h>

class ByteReader {
public:
    explicit ByteReader(const char* path) : file_(path ? std::fopen(path, "rb") : nullptr) {}
    ~ByteReader() { Close(); }
    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;

    bool IsOpen() const { return file_ != nullptr; }

    // Closes the file early; later reads deliver nothing.
    void Close() {
        if (file_) std::fclose(file_);
        file_ = nullptr;
        position_ = end_ = 0;
    }

    // False at the end of the file (or after a failed read); `value` is then untouched.
    bool ReadByte(std::uint8_t& value) {
        if (position_ == end_ && !Refill()) return false;
        value = buffer_[position_++];
        return true;
    }

    // Copies up to `count` bytes and returns how many there were.
    std::size_t Read(std::uint8_t* destination, std::size_t count) {
        std::size_t done = 0;
        while (done < count) {
            if (position_ == end_ && !Refill()) break;
            std::size_t chunk = end_ - position_;
            if (chunk > count - done) chunk = count - done;
            std::memcpy(destination + done, buffer_ + position_, chunk);
            position_ += chunk;
            done += chunk;
        }
        return done;
    }

    // True only when all `count` bytes were there.
    bool ReadExact(std::uint8_t* destination, std::size_t count) { return Read(destination, count) == count; }

    bool ReadU16LE(std::uint16_t& value) {
        std::uint8_t bytes[2];
        if (!ReadExact(bytes, 2)) return false;
        value = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
        return true;
    }

    bool ReadU32LE(std::uint32_t& value) {
        std::uint8_t bytes[4];
        if (!ReadExact(bytes, 4)) return false;
        value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
        return true;
    }

    // Passes over `count` bytes; false when the file ends first.
    bool Skip(std::uint64_t count) {
        while (count > 0) {
            if (position_ == end_ && !Refill()) return false;
            std::size_t chunk = end_ - position_;
            if (chunk > count) chunk = static_cast<std::size_t>(count);
            position_ += chunk;
            count -= chunk;
        }
        return true;
    }

    // Moves to an absolute offset from the start of the file. Seeking is allowed past the
    // end; the next read then simply delivers nothing.
    bool Seek(std::uint64_t offset) {
        if (!file_ || offset > static_cast<std::uint64_t>(kMaxOffset)) return false;
        if (::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
        bufferStart_ = offset;
        position_ = end_ = 0;
        return true;
    }

    // Offset from the start of the file of the next byte to be read.
    std::uint64_t Tell() const { return bufferStart_ + position_; }

private:
    static constexpr std::size_t kBufferSize = 32 * 1024;
    static constexpr off_t kMaxOffset = static_cast<off_t>((std::uint64_t{1} << 62));

    bool Refill() {
        if (!file_) return false;
        bufferStart_ += end_;
        position_ = 0;
        end_ = std::fread(buffer_, 1, kBufferSize, file_);
        return end_ > 0;
    }

    std::FILE* file_;
    std::uint64_t bufferStart_ = 0;  // file offset of buffer_[0]
    std::size_t position_ = 0;       // next byte in buffer_, 0..end_
    std::size_t end_ = 0;            // valid bytes in buffer_, 0..kBufferSize
    std::uint8_t buffer_[kBufferSize];
};
