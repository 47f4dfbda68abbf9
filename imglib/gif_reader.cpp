// ImgReadGif: the first frame of a GIF 87a or 89a file as an RGB buffer.
#include "imglib/gif_reader.h"

#include <cstring>

#include "imglib/gif_frame.h"
#include "imglib/imglib.h"
#include "imglib/thread_state.h"

namespace {

constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kImageSeparator = 0x2C;
constexpr std::uint8_t kGraphicControlLabel = 0xF9;
constexpr std::uint8_t kHasGlobalTable = 0x80;
constexpr std::uint8_t kTableSizeBits = 0x07;
constexpr std::uint8_t kTransparencyFlag = 0x01;

// Signature, version and logical screen descriptor. Only the global table matters here:
// the screen size, background and aspect ratio do not change the first frame's pixels.
ImgError ReadHeader(GifReader& reader) {
    std::uint8_t header[6];
    if (!reader.source.ReadExact(header, sizeof header)) return kImgBadGif;
    if (std::memcmp(header, "GIF", 3) != 0) return kImgBadGif;
    if (std::memcmp(header + 3, "87a", 3) != 0 && std::memcmp(header + 3, "89a", 3) != 0) return kImgBadGif;

    std::uint8_t screen[7];
    if (!reader.source.ReadExact(screen, sizeof screen)) return kImgBadGif;
    std::uint8_t packed = screen[4];
    reader.hasGlobalTable = (packed & kHasGlobalTable) != 0;
    if (reader.hasGlobalTable && !reader.ReadColorTable(2 << (packed & kTableSizeBits), reader.globalTable))
        return kImgBadGif;
    return kImgOk;
}

// Walks the blocks up to the first image separator. Any byte that starts neither an
// extension nor an image, the trailer included, is passed over.
ImgError FindFirstImage(GifReader& reader) {
    for (;;) {
        std::uint8_t introducer = 0;
        if (!reader.source.ReadByte(introducer)) return kImgReadError;
        if (introducer == kImageSeparator) return kImgOk;
        if (introducer != kExtensionIntroducer) continue;
        std::uint8_t label = 0;
        if (!reader.source.ReadByte(label)) return kImgReadError;
        reader.HandleExtension(label);
    }
}

}  // namespace

int GifReader::ReadSubBlock(std::uint8_t* buffer) {
    std::uint8_t count = 0;
    if (!source.ReadByte(count)) return 0;
    zeroLength = (count == 0);
    if (count == 0 || !source.ReadExact(buffer, count)) return 0;
    return count;
}

bool GifReader::ReadColorTable(int count, GifColorTable& table) {
    std::uint8_t entries[3 * 256];
    if (!source.ReadExact(entries, static_cast<std::size_t>(3 * count))) return false;
    for (int i = 0; i < count; ++i) {
        table.red[i] = entries[3 * i];
        table.green[i] = entries[3 * i + 1];
        table.blue[i] = entries[3 * i + 2];
    }
    return true;
}

void GifReader::SkipSubBlocks() {
    while (ReadSubBlock(block) > 0) {
    }
}

// Only the graphic control extension has an effect: its transparency flag and index. A
// later one replaces an earlier one. Comments, application data (looping included), plain
// text and unknown labels are skipped.
void GifReader::HandleExtension(std::uint8_t label) {
    if (label != kGraphicControlLabel) {
        SkipSubBlocks();
        return;
    }
    int count = ReadSubBlock(block);
    // A first sub-block shorter than the four bytes the extension needs holds no usable
    // transparency, so it changes nothing.
    if (count >= 4) {
        transparent = (block[0] & kTransparencyFlag) != 0;
        transparentIndex = transparent ? block[3] : 0;
    }
    // A count of 0 was the terminator already; reading on would eat the next block.
    if (count > 0) SkipSubBlocks();
}

MemHandle ImgReadGif(const char* fileName, std::int32_t* width, std::int32_t* height,
                     std::int32_t* transparentColor) {
    return RecordCall([&](ImgContext& context) -> MemHandle {
        if (!fileName || !width || !height) return context.Fail(kImgBadArgument);
        GifReader reader(fileName);
        if (!reader.source.IsOpen()) return context.Fail(kImgCannotOpen);
        ImgError result = ReadHeader(reader);
        if (result == kImgOk) result = FindFirstImage(reader);
        if (result != kImgOk) return context.Fail(result);
        return ReadGifFrame(context, reader, width, height, transparentColor);
    });
}
