#pragma once
// Reads a file by offset through one kept block. The segments of a JPEG file up to its Exif
// data normally lie in the first block, so finding and reading them costs one or two system
// calls instead of a refill of the stream's buffer after every seek.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class FileBlocks {
public:
    // Opens the file for reading as raw bytes; false when it cannot be opened.
    bool Open(const std::string& path);
    void Close() { file_.reset(); }

    // Copies up to `length` bytes from `offset` on into `out` and returns how many the file
    // held there (fewer at its end). A read or seek error is remembered in failed().
    std::size_t Read(std::uint64_t offset, std::uint8_t* out, std::size_t length);
    bool failed() const { return failed_; }

    // The file's length, or false when it cannot be had.
    bool Length(std::uint64_t& length);

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    static constexpr std::size_t kBlockSize = 4096;

    std::size_t ReadDirect(std::uint64_t offset, std::uint8_t* out, std::size_t length);

    std::unique_ptr<std::FILE, Closer> file_;
    std::uint64_t position_ = 0;    // where the next unpositioned read starts
    std::uint64_t blockStart_ = 0;  // file offset of block_[0]
    std::size_t blockSize_ = 0;     // bytes of block_ that hold file data
    bool failed_ = false;
    std::uint8_t block_[kBlockSize];
};
