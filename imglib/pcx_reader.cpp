// ImgReadPcx: monochrome, 16-colour, 256-colour and 24-bit PC Paintbrush pictures.
#include <sys/stat.h>

#include <memory>
#include <new>

#include "imglib/byte_reader.h"
#include "imglib/imglib.h"
#include "imglib/pcx_header.h"
#include "imglib/pcx_lines.h"
#include "imglib/rgb_buffer.h"
#include "imglib/thread_state.h"

namespace {

// The file's length, or 0 when it is not a regular file whose length is known.
std::uint64_t FileSize(const char* fileName) {
    struct stat info {};
    if (stat(fileName, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

// Fewer bytes of pixel data than this cannot fill every scanline: a packet yields at most
// 63 bytes and takes at least one, and no run reaches into the next scanline.
std::uint64_t MinimumPixelBytes(const PcxHeader& header) {
    return std::uint64_t{header.Height()} * ((header.ScanlineBytes() + 62) / 63);
}

// How the merged planes of a row become RGB bytes.
enum class PcxConversion { kPaletteIndex, kTrueColor, kNone };

PcxConversion ConversionFor(const PcxHeader& header) {
    switch (header.PixelBits()) {
    case 1:
    case 4:
    case 8:
        return PcxConversion::kPaletteIndex;
    case 24:
        return PcxConversion::kTrueColor;
    default:
        return PcxConversion::kNone;  // 2, 3, 5, 6, 7 bits: the row stays black
    }
}

void IndicesToRgb(const std::uint8_t* indices, std::uint32_t count, const PcxPalette& palette, std::uint8_t* out) {
    for (std::uint32_t j = 0; j < count; ++j, out += 3) {
        const std::uint8_t* entry = palette.rgb + 3 * indices[j];
        out[0] = entry[0];
        out[1] = entry[1];
        out[2] = entry[2];
    }
}

// Decodes every row of the pixel data into the locked RGB buffer; 0 or the error code.
std::int32_t DecodePcxRows(ByteReader& file, const PcxHeader& header, const PcxPalette& palette,
                           std::uint8_t* rgb) {
    const std::uint32_t width = header.Width();
    const std::uint32_t height = header.Height();
    const std::size_t lineLength = header.ScanlineBytes();
    std::unique_ptr<std::uint8_t[]> line(new (std::nothrow) std::uint8_t[lineLength + 1]);
    std::unique_ptr<std::uint8_t[]> row(new (std::nothrow) std::uint8_t[width]);
    if (!line || !row) return kImgNoMemory;
    if (!file.Seek(kPcxHeaderSize)) return kImgBadPcx;

    std::unique_ptr<PcxPacketSource> packets(new (std::nothrow) PcxPacketSource(file));
    if (!packets) return kImgNoMemory;
    const PcxConversion conversion = ConversionFor(header);
    const std::size_t rgbStride = std::size_t{width} * 3;
    for (std::uint32_t y = 0; y < height; ++y, rgb += rgbStride) {
        if (!DecodePcxLine(*packets, line.get(), lineLength)) return kImgBadPcx;
        if (conversion == PcxConversion::kTrueColor) {
            CombinePcxPlanes(line.get(), header, width, rgb);
        } else if (conversion == PcxConversion::kPaletteIndex) {
            std::uint32_t count = CombinePcxPlanes(line.get(), header, width, row.get());
            IndicesToRgb(row.get(), count, palette, rgb);
        }
    }
    return kImgOk;
}

}  // namespace

MemHandle ImgReadPcx(const char* fileName, std::uint32_t* width, std::uint32_t* height) {
    return RecordCall([&](ImgContext& ctx) -> MemHandle {
        if (!fileName || !width || !height) return ctx.Fail(kImgBadArgument);
        ByteReader file(fileName);
        if (!file.IsOpen()) return ctx.Fail(kImgCannotOpen);
        std::uint8_t bytes[kPcxHeaderSize];
        if (!file.ReadExact(bytes, sizeof bytes)) return ctx.Fail(kImgBadPcx);
        const PcxHeader header = ParsePcxHeader(bytes);
        if (!PcxHeaderAccepted(header) || !PcxLayoutSupported(header)) return ctx.Fail(kImgBadPcx);
        *width = header.Width();
        *height = header.Height();

        const std::uint64_t fileSize = FileSize(fileName);
        const PcxPalette palette = LoadPcxPalette(file, fileSize, header);
        if (*width == 0 || *height == 0 || !ImageBytesFit(*width, *height, 3, nullptr))
            return ctx.Fail(kImgNoMemory);
        // A truncated file is refused before a large buffer is allocated for it.
        if (fileSize != 0 && fileSize - kPcxHeaderSize < MinimumPixelBytes(header)) return ctx.Fail(kImgBadPcx);
        MemOwner block(AllocImageBlock(ctx, *width, *height));
        if (!block.get()) return nullptr;
        MemLockGuard rgb(block.get());
        if (!rgb.bytes()) return ctx.Fail(kImgNoMemory);
        if (std::int32_t code = DecodePcxRows(file, header, palette, rgb.bytes())) return ctx.Fail(code);
        return block.release();
    });
}
