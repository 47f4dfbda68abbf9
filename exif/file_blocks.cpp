/*
 * Serves reads by file offset from one 4096-byte block kept in memory, over a stream with no
 * buffer of its own. Read copies what the block holds, then reads a remainder longer than a block
 * straight into the caller's buffer, or refills the block at the remainder's offset. ReadDirect
 * seeks only when the offset differs from the tracked position.
 */
#include "exif/file_blocks.h"

#include <algorithm>
#include <cstring>

bool FileBlocks::Open(const std::string& path) {
    file_.reset(std::fopen(path.c_str(), "rb"));
    if (!file_) return false;
    // The kept block is the only buffer; the stream's own would copy every byte twice.
    std::setvbuf(file_.get(), nullptr, _IONBF, 0);
    position_ = blockStart_ = 0;
    blockSize_ = 0;
    failed_ = false;
    return true;
}

std::size_t FileBlocks::ReadDirect(std::uint64_t offset, std::uint8_t* out, std::size_t length) {
    if (offset != position_) {
        if (fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET) != 0) {
            failed_ = true;
            return 0;
        }
        position_ = offset;
    }
    const std::size_t got = std::fread(out, 1, length, file_.get());
    position_ += got;
    if (std::ferror(file_.get())) failed_ = true;
    return got;
}

std::size_t FileBlocks::Read(std::uint64_t offset, std::uint8_t* out, std::size_t length) {
    std::size_t done = 0;
    // Example: a read of 10 bytes at 4090 from a full block at 0 copies 6, then refills the block
    // at 4096 for the other 4.
    if (offset >= blockStart_ && offset - blockStart_ < blockSize_) {
        done = std::min<std::uint64_t>(length, blockSize_ - (offset - blockStart_));
        std::memcpy(out, block_ + (offset - blockStart_), done);
        // A block that came back short ended at the end of the file.
        if (done == length || blockSize_ < kBlockSize) return done;
        offset += done;
    }
    if (length - done > kBlockSize) return done + ReadDirect(offset, out + done, length - done);
    blockStart_ = offset;
    blockSize_ = ReadDirect(offset, block_, kBlockSize);
    const std::size_t more = std::min(length - done, blockSize_);
    std::memcpy(out + done, block_, more);
    return done + more;
}

bool FileBlocks::Length(std::uint64_t& length) {
    if (fseeko(file_.get(), 0, SEEK_END) != 0) return false;
    const off_t end = ftello(file_.get());
    if (end < 0) return false;
    length = static_cast<std::uint64_t>(end);
    // The seek left the stream at the end, so the next ReadDirect at any other offset seeks again.
    position_ = length;
    return true;
}
