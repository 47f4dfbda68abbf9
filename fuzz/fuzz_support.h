#pragma once
// What the reader fuzz targets share: the input handed over through a file, as the browser
// hands the readers a file, and the reader's picture checked and released.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "imglib/imglib.h"

namespace fuzzsupport {

// One scratch file per process, named after the target and the process id, rewritten for
// every input; nothing stays behind when the run ends.
class ScratchFile {
public:
    ScratchFile(const char* target, const char* extension) : path_(Folder() + "/" + target + "." +
                                                                   std::to_string(getpid()) + extension) {}
    ~ScratchFile() { Remove(); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& Path() const { return path_; }
    const char* c_str() const { return path_.c_str(); }

    bool Write(const std::uint8_t* data, std::size_t size) const {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (!file) return false;
        const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
        return std::fclose(file) == 0 && written;
    }

    void Remove() const { std::remove(path_.c_str()); }

private:
    static std::string Folder() {
        const char* folder = std::getenv("TMPDIR");
        return folder && *folder ? folder : "/tmp";
    }

    std::string path_;
};

// Touches the last pixel of a reader's RGB block, so that a short buffer shows up under the
// address sanitizer, then frees the block. Nothing to do without a block.
inline void TouchLastPixelAndFree(MemHandle block, std::uint32_t width, std::uint32_t height) {
    if (!block) return;
    auto* bytes = static_cast<volatile std::uint8_t*>(MemLock(block));
    const std::size_t pixelBytes = std::size_t{width} * height * 3;
    if (pixelBytes) (void)bytes[pixelBytes - 1];
    MemUnlock(block);
    MemFree(block);
}

}  // namespace fuzzsupport
