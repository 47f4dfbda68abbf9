// Draws the program's pictures into a folder: the fallback picture shown for a file that
// cannot be loaded (fallback.bmp), the program's icon (brimsett.ico, 32 x 32 and 16 x 16 in
// 16 colours) and the same icon as a PNG for the desktop (brimsett.png). Run by the build,
// so the pictures are always made again from this file.
//
//   brimsett_draw_resources OUTPUT_FOLDER
#include <png.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Rgb {
    std::uint8_t red, green, blue;
};

// The standard 16 colours, in the order of the system's 16-colour table.
constexpr std::array<Rgb, 16> kStandardColors{{
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};
// These are positions in kStandardColors, and each name matches the colour at that position; for
// example, kRed = 9 is {255, 0, 0} and kTeal = 6 is {0, 128, 128}.
enum ColorIndex : std::uint8_t {
    kBlack = 0, kDarkBlue = 4, kTeal = 6, kLightGrey = 7, kDarkGrey = 8, kRed = 9, kGreen = 10,
    kYellow = 11, kCyan = 14, kWhite = 15,
};

// A picture of colour indices, top row first.
struct IndexPicture {
    int width, height;
    std::vector<std::uint8_t> index;
    // Per-pixel transparency is kept beside the index. Only DrawIcon sets it, and it becomes both
    // the icon's AND mask and the PNG's alpha.
    std::vector<bool> transparent;
    IndexPicture(int w, int h, std::uint8_t fill)
        : width(w), height(h), index(static_cast<std::size_t>(w) * h, fill),
          transparent(static_cast<std::size_t>(w) * h, false) {}
    void Set(int x, int y, std::uint8_t color) {
        // Points outside the picture are dropped, so a glyph or its bold extra column may reach
        // past an edge without writing out of range.
        if (x >= 0 && y >= 0 && x < width && y < height) index[static_cast<std::size_t>(y) * width + x] = color;
    }
};

// ---- Lettering: a 9-row font holding the letters the fallback picture needs ----

struct Glyph {
    char letter;
    int width;
    std::array<const char*, 9> rows;  // rows 7 and 8 hold descenders
};

// Each row string is exactly as long as the glyph's width, with '#' marking a dot. DrawText reads
// just that many characters of each row.
constexpr std::array<Glyph, 10> kGlyphs{{
    {'I', 3, {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###", "...", "..."}},
    {'n', 5, {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#", ".....", "....."}},
    {'v', 5, {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#..", ".....", "....."}},
    {'a', 5, {".....", ".....", ".###.", "....#", ".####", "#...#", ".####", ".....", "....."}},
    {'l', 3, {"##.", ".#.", ".#.", ".#.", ".#.", ".#.", "###", "...", "..."}},
    {'i', 3, {".#.", "...", "##.", ".#.", ".#.", ".#.", "###", "...", "..."}},
    {'d', 5, {"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####", ".....", "....."}},
    {'m', 7, {".......", ".......", "######.", "#..#..#", "#..#..#", "#..#..#", "#..#..#", ".......", "......."}},
    {'g', 5, {".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", ".###."}},
    {'e', 5, {".....", ".....", ".###.", "#...#", "#####", "#....", ".###.", ".....", "....."}},
}};

// A linear search over the ten glyphs; a letter not in the table gives null.
const Glyph* FindGlyph(char letter) {
    for (const Glyph& glyph : kGlyphs)
        if (glyph.letter == letter) return &glyph;
    return nullptr;
}

// Letters are drawn bold (each dot also one to the right), one blank column between them.
int TextWidth(const std::string& text) {
    // Each letter adds its width, one bold column and one gap. The count starts at -1 to drop the
    // gap after the last letter: "Image" is 3+7+5+5+5 = 25, plus 2 × 5, minus 1, which gives 34.
    int width = -1;
    for (char c : text) width += FindGlyph(c)->width + 2;
    return width;
}

void DrawText(IndexPicture& picture, const std::string& text, int top, std::uint8_t color) {
    // Centring uses integer halving, so "Image" in the 65-wide picture starts at (65 - 34) / 2 =
    // 15.
    int x = (picture.width - TextWidth(text)) / 2;
    for (char c : text) {
        const Glyph& glyph = *FindGlyph(c);
        for (int row = 0; row < 9; ++row)
            for (int column = 0; column < glyph.width; ++column)
                if (glyph.rows[row][column] == '#') {
                    picture.Set(x + column, top + row, color);
                    picture.Set(x + column + 1, top + row, color);
                }
        // Moves past the glyph, its bold column and the one-column gap, matching what TextWidth
        // counted.
        x += glyph.width + 2;
    }
}

// ---- The fallback picture ----

IndexPicture DrawFallback() {
    // A 65 x 72 light grey picture, the size the browser test expects of the fallback.
    IndexPicture picture(65, 72, kLightGrey);
    // With centre (32, 35.5) and outer radius 31.5, the ring spans x 0.5 to 63.5 and y 4 to 67.
    // This leaves rows above and below it for the words.
    const double cx = 32.0, cy = 35.5, outer = 31.5, inner = 24.5, halfBar = 4.0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const double dx = x - cx, dy = y - cy;
            const double r = std::sqrt(dx * dx + dy * dy);
            const bool ring = r <= outer && r >= inner;
            // The bar runs from the upper left to the lower right, inside the ring.
            const bool bar = r < inner && std::fabs(dx - dy) / std::sqrt(2.0) <= halfBar;
            if (ring || bar) picture.Set(x, y, kRed);
        }
    // The words are drawn after the sign and overwrite its red where they cross it. Their rows are
    // 13 to 21 and 49 to 57.
    DrawText(picture, "Invalid", 13, kBlack);
    DrawText(picture, "Image", 49, kBlack);
    return picture;
}

// ---- The icon: a framed landscape photograph under a magnifying glass ----

// The colour at (u, v) in [0, 1) x [0, 1); -1 for transparent.
int IconColor(double u, double v) {
    // The tests run from the topmost part down: handle, lens rim, transparent surround, frame
    // border, then sun, hill and sky. The hill and sky take other colours inside the lens, and the
    // border does not show through the lens.
    const double lensX = 0.66, lensY = 0.62, lensR = 0.22;
    const double lx = u - lensX, ly = v - lensY, lensDistance = std::sqrt(lx * lx + ly * ly);
    // Handle towards the lower right, drawn over everything.
    const double along = (lx + ly) / std::sqrt(2.0), across = std::fabs(lx - ly) / std::sqrt(2.0);
    if (along > lensR && along < lensR + 0.2 && across < 0.06) return kBlack;
    if (lensDistance <= lensR && lensDistance >= lensR - 0.06) return kDarkGrey;
    const bool inFrame = u >= 0.04 && u < 0.86 && v >= 0.10 && v < 0.80;
    // Points outside both the frame and the lens are transparent, which lets the lens stick out
    // past the frame.
    if (!inFrame && lensDistance > lensR) return -1;
    const bool border = u < 0.10 || u >= 0.80 || v < 0.16 || v >= 0.74;
    // The border has two bands. For example, u = 0.05 is inside u < 0.06 and gets dark blue, while
    // u = 0.08 is only inside u < 0.10 and gets white.
    if (border && lensDistance > lensR) return (u < 0.06 || u >= 0.84 || v < 0.12 || v >= 0.78) ? kDarkBlue : kWhite;
    const double sx = u - 0.30, sy = v - 0.32;
    if (sx * sx + sy * sy < 0.006) return kYellow;
    // The ground's upper edge is a sine wave around v = 0.58; points with larger v, lower in the
    // picture, are ground.
    const double hill = 0.58 - 0.12 * std::sin(u * 7.0);
    if (v > hill) return lensDistance <= lensR ? kGreen : kTeal;
    return lensDistance <= lensR ? kWhite : kCyan;
}

IndexPicture DrawIcon(int size) {
    IndexPicture picture(size, size, kBlack);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Each pixel is sampled at its centre in unit coordinates, so the same drawing serves
            // the 16, 32 and 128 pixel sizes.
            int color = IconColor((x + 0.5) / size, (y + 0.5) / size);
            std::size_t at = static_cast<std::size_t>(y) * size + x;
            picture.transparent[at] = color < 0;
            // A transparent pixel still needs an index. Black is stored, and the transparent flag
            // alone marks it.
            picture.index[at] = static_cast<std::uint8_t>(color < 0 ? kBlack : color);
        }
    return picture;
}

// ---- Writing ----

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    // Little-endian order, low byte first, as every header field below needs.
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Rows are padded to whole 32-bit words. For example, 65 pixels at 4 bits is 260 bits, rounded up
// to 288, which is 36 bytes; a 32-pixel mask row is 4 bytes.
std::size_t RowBytes(int width, int bits) { return static_cast<std::size_t>((width * bits + 31) / 32 * 4); }

// Header, 16-entry colour table and bottom-up 4-bit rows; `maskRows` adds the AND mask an
// icon image carries (and doubles the height in the header, as icons do).
std::vector<std::uint8_t> PackedDib(const IndexPicture& picture, bool withMask) {
    const std::size_t colorRow = RowBytes(picture.width, 4), maskRow = RowBytes(picture.width, 1);
    std::vector<std::uint8_t> out;
    // The 40-byte information header: its own size, width, height, one plane, 4 bits per pixel, no
    // compression, then the size of the image data.
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(picture.width));
    Put32(out, static_cast<std::uint32_t>(withMask ? 2 * picture.height : picture.height));
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, 0);
    // For an icon the image size includes the mask. At 32 x 32 that is 16 × 32 + 4 × 32 = 640
    // bytes.
    Put32(out, static_cast<std::uint32_t>(colorRow * picture.height + (withMask ? maskRow * picture.height : 0)));
    // The remaining four header fields stay zero.
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    for (const Rgb& c : kStandardColors) {
        // Each colour table entry is stored blue, green, red, then a zero byte.
        out.push_back(c.blue);
        out.push_back(c.green);
        out.push_back(c.red);
        out.push_back(0);
    }
    // Rows are written bottom-up, so the picture's last row comes first.
    for (int y = picture.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(colorRow, 0);
        for (int x = 0; x < picture.width; ++x)
            row[x / 2] |= static_cast<std::uint8_t>(picture.index[static_cast<std::size_t>(y) * picture.width + x]
                                                    << (x % 2 == 0 ? 4 : 0));
        out.insert(out.end(), row.begin(), row.end());
    }
    // The mask follows the colour rows in the same bottom-up order. It has one bit per pixel with
    // the leftmost pixel in the top bit, and a set bit marks a transparent pixel.
    for (int y = picture.height - 1; withMask && y >= 0; --y) {
        std::vector<std::uint8_t> row(maskRow, 0);
        for (int x = 0; x < picture.width; ++x)
            if (picture.transparent[static_cast<std::size_t>(y) * picture.width + x])
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<std::uint8_t> BmpFile(const IndexPicture& picture) {
    std::vector<std::uint8_t> dib = PackedDib(picture, false);
    std::vector<std::uint8_t> out{'B', 'M'};
    // The file size counts the 14-byte file header plus the whole DIB.
    Put32(out, static_cast<std::uint32_t>(14 + dib.size()));
    Put32(out, 0);
    // The pixels start after the file header, the information header and sixteen 4-byte colours:
    // 14 + 40 + 64 = 118.
    Put32(out, 14 + 40 + 16 * 4);
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

std::vector<std::uint8_t> IcoFile(const std::vector<IndexPicture>& images) {
    std::vector<std::uint8_t> out;
    // The directory header: a zero field, type 1, then the image count.
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(images.size()));
    std::vector<std::vector<std::uint8_t>> dibs;
    for (const IndexPicture& image : images) dibs.push_back(PackedDib(image, true));
    // Image data starts after the 6-byte header and a 16-byte entry per image, so with two images
    // the first DIB lands at 38.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<std::uint8_t>(images[i].width));
        // The directory gives the real height, while the DIB header inside holds it doubled.
        out.push_back(static_cast<std::uint8_t>(images[i].height));
        out.push_back(16);  // colours
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 4);
        Put32(out, static_cast<std::uint32_t>(dibs[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(dibs[i].size());
    }
    for (const auto& dib : dibs) out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream's state after the write is false if the file could not be opened or the write
    // failed.
    return static_cast<bool>(file);
}

bool WritePng(const std::string& path, const IndexPicture& picture) {
    std::vector<std::uint8_t> rgba;
    for (std::size_t i = 0; i < picture.index.size(); ++i) {
        // Indices are mapped through the same 16 colours. Transparent pixels get alpha 0 and all
        // others 255.
        const Rgb& c = kStandardColors[picture.index[i]];
        rgba.insert(rgba.end(), {c.red, c.green, c.blue, static_cast<std::uint8_t>(picture.transparent[i] ? 0 : 255)});
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 has libpng take the rows as packed width × 4 bytes. A zero return means
    // the write failed.
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        // A wrong argument count exits with 2, kept apart from the write failure's 1.
        return 2;
    }
    const std::string folder = argv[1];
    // The && chain stops at the first failed write, so later pictures are not attempted and the
    // program exits with 1.
    const bool written = WriteFile(folder + "/fallback.bmp", BmpFile(DrawFallback())) &&
                         WriteFile(folder + "/brimsett.ico", IcoFile({DrawIcon(32), DrawIcon(16)})) &&
                         WritePng(folder + "/brimsett.png", DrawIcon(128));
    if (!written) {
        std::fprintf(stderr, "%s: cannot write the pictures into %s\n", argv[0], folder.c_str());
        return 1;
    }
    return 0;
}
