/*
 * Builds an entry's lines in the reader's shared line buffer: the name part first, then the value,
 * written by the tag's interpreter or by its field type. Continuation lines go into the list
 * through EntryLines while the text grows. Only components wholly inside the data are passed on as
 * the count. FormatEntry inserts the last line itself, and only when it is not empty, so a value
 * formatter that clears the line leaves that last line out.
 */
#include "exif/format_entry.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "exif/field_types.h"
#include "exif/insert_sorted.h"
#include "exif/line_text.h"
#include "exif/section_base.h"
#include "exif/tag_catalogue.h"

namespace {

// A catalogued name is right-aligned in this many columns, so with " = " the name part is 33
// characters when the name fits.
constexpr std::size_t kNameWidth = 30;
constexpr std::size_t kSplitBeyond = 200;  // a numeric line longer than this goes on in a new line
// ASCII text and printable UNDEFINED values are cut into lines of this many characters: 200
// characters give pieces of 80, 80 and 40.
constexpr std::size_t kTextPiece = 80;
constexpr std::size_t kDumpRowBytes = 16;
constexpr std::size_t kDumpCharColumn = 51;  // the first "*" column, counted from the name part's end
constexpr std::size_t kDumpEndColumn = 68;   // the second "*" column
// A 16-byte row needs 1 + 16 x 3 = 49 columns for "[", the hex pairs with their dots and "]", so
// it ends before the "*" at 51; its 16 characters fill columns 52 to 67, just before the "*" at
// 68.
static_assert(1 + 3 * kDumpRowBytes < kDumpCharColumn && kDumpCharColumn + 1 + kDumpRowBytes <= kDumpEndColumn,
              "a full dump row fits between its columns");

// The lines of one entry: all share its key, and each further line starts under the value.
struct EntryLines {
    InfoList& list;
    std::string& line;
    std::uint32_t key;
    // Width of the name part, and the number of blanks each continuation line starts with.
    std::size_t namePart;

    // Inserts the finished line under the entry's key, then starts the next line in the same
    // buffer.
    void NextLine() {
        InsertSorted(list, line, key);
        line.assign(namePart, ' ');
    }
};

void AppendNamePart(std::string& line, const TagInfo* row, std::uint16_t tag) {
    if (row) {
        AppendRightAligned(line, row->name, kNameWidth);
        line += " = ";
        return;
    }
    // An unknown tag gets six blanks, "0X" and four upper-case hex digits, so tag 0x1234 reads "
    // 0X1234 = ", 15 characters.
    line += "      0X";
    for (int shift = 12; shift >= 0; shift -= 4) line.push_back(kUpperHexDigits[(tag >> shift) & 0x0F]);
    line += " = ";
}

template <typename Float>
void AppendFloat(std::string& line, Float value) {
    // Shortest text that reads back as the same number; "inf", "-inf", "nan" otherwise.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    line.append(text, result.ptr);
}

void AppendComponent(std::string& line, bool littleEndian, ExifBytes data, std::uint16_t type,
                     std::uint64_t at) {
    switch (type) {
    case kExifByte: AppendDecimal(line, ReadUnsigned(littleEndian, data, at, 1)); break;
    case kExifShort: AppendDecimal(line, ReadUnsigned(littleEndian, data, at, 2)); break;
    case kExifLong: AppendDecimal(line, ReadUnsigned(littleEndian, data, at, 4)); break;
    // Signed types reinterpret the unsigned read at their own width, so an SBYTE byte 0xFF is
    // written as -1.
    case kExifSByte: AppendDecimal(line, static_cast<std::int8_t>(ReadUnsigned(littleEndian, data, at, 1))); break;
    case kExifSShort: AppendDecimal(line, static_cast<std::int16_t>(ReadUnsigned(littleEndian, data, at, 2))); break;
    case kExifSLong: AppendDecimal(line, static_cast<std::int32_t>(ReadUnsigned(littleEndian, data, at, 4))); break;
    case kExifRational:
        AppendDecimal(line, ReadUnsigned(littleEndian, data, at, 4));
        line += '/';
        AppendDecimal(line, ReadUnsigned(littleEndian, data, at + 4, 4));
        return;  // rationals are written without a trailing blank
    case kExifSRational:
        AppendDecimal(line, static_cast<std::int32_t>(ReadUnsigned(littleEndian, data, at, 4)));
        line += '/';
        AppendDecimal(line, static_cast<std::int32_t>(ReadUnsigned(littleEndian, data, at + 4, 4)));
        return;
    case kExifFloat: AppendFloat(line, std::bit_cast<float>(ReadUnsigned(littleEndian, data, at, 4))); break;
    case kExifDouble: {
        // A DOUBLE is read as two 32-bit words in the data's byte order. In little-endian data the
        // second word holds the high half, in big-endian data the first, and the joined 64 bits
        // are taken as the double.
        const std::uint64_t first = ReadUnsigned(littleEndian, data, at, 4);
        const std::uint64_t second = ReadUnsigned(littleEndian, data, at + 4, 4);
        AppendFloat(line, std::bit_cast<double>(littleEndian ? (second << 32 | first) : (first << 32 | second)));
        break;
    }
    default: return;
    }
    // Every other component ends in a blank, so two SHORTs 1 and 2 read "1 , 2 ".
    line += ' ';
}

void AppendNumbers(EntryLines& out, bool littleEndian, ExifBytes data, std::uint16_t type,
                   std::uint32_t count, std::uint64_t valuePos) {
    const unsigned size = ComponentSize(type);
    for (std::uint64_t k = 0; k < count; ++k) {
        AppendComponent(out.line, littleEndian, data, type, valuePos + size * k);
        if (k + 1 == count) break;
        out.line += ", ";
        // The length is checked after the separator, so a split line ends in ", " and the next
        // component starts under the value.
        if (out.line.size() > kSplitBeyond) out.NextLine();
    }
}

void AppendTextPieces(EntryLines& out, std::string_view text) {
    while (true) {
        const std::size_t piece = std::min(text.size(), kTextPiece);
        out.line.append(text.substr(0, piece));
        text.remove_prefix(piece);
        // Text that ends exactly on a piece boundary opens no empty continuation line, and empty
        // text appends nothing.
        if (text.empty()) return;
        out.NextLine();
    }
}

void AppendAscii(EntryLines& out, std::string_view value) {
    const std::size_t firstNonBlank = value.find_first_not_of(' ');
    // Only blanks count before a NUL here: "  \0abc" is treated as blank, and so is an empty
    // value.
    if (firstNonBlank == std::string_view::npos || value[firstNonBlank] == '\0') {
        out.line.clear();  // nothing but blanks before the end of the text: not listed
        return;
    }
    // Only the text before the first NUL is written; without a NUL the whole counted value is.
    AppendTextPieces(out, value.substr(0, value.find('\0')));
}

bool IsPrintable(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7F; }

// One row of the dump: "[" and the bytes in hex joined by ".", "]", blanks up to column 51
// after the name part, "*", the printable bytes (others as blanks), blanks up to column 68,
// "*". A row always starts right after the name part or the continuation blanks, so it is a
// fixed 69-character block, composed at once.
void AppendDumpRow(std::string& line, std::span<const std::uint8_t> row) {
    char text[kDumpEndColumn + 1];
    std::memset(text, ' ', sizeof text);
    // Hex pairs start at column 0, so a 5-byte row puts "]" at column 15 and leaves blanks up to
    // the first "*".
    char* hex = text;
    *hex++ = '[';
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i) *hex++ = '.';
        *hex++ = kUpperHexDigits[row[i] >> 4];
        *hex++ = kUpperHexDigits[row[i] & 0x0F];
    }
    *hex = ']';
    text[kDumpCharColumn] = '*';
    for (std::size_t i = 0; i < row.size(); ++i) {
        text[kDumpCharColumn + 1 + i] = IsPrintable(row[i]) ? static_cast<char>(row[i]) : ' ';
    }
    text[kDumpEndColumn] = '*';
    // The block is appended whole, so in a short row both "*" still stand in their columns.
    line.append(text, sizeof text);
}

void AppendUndefined(EntryLines& out, std::span<const std::uint8_t> value) {
    const auto blankOrZero = [](std::uint8_t byte) { return byte == ' ' || byte == 0; };
    // A value of only blanks and zero bytes, or an empty one, is not listed, because a cleared
    // line is never inserted.
    if (std::all_of(value.begin(), value.end(), blankOrZero)) {
        out.line.clear();
        return;
    }
    if (std::all_of(value.begin(), value.end(), IsPrintable)) {
        AppendTextPieces(out, {reinterpret_cast<const char*>(value.data()), value.size()});
        return;
    }
    // Anything not wholly printable becomes rows of 16 bytes, one row per line, and the last row
    // may be shorter.
    while (true) {
        const std::size_t rowBytes = std::min(value.size(), kDumpRowBytes);
        AppendDumpRow(out.line, value.first(rowBytes));
        value = value.subspan(rowBytes);
        if (value.empty()) return;
        out.NextLine();
    }
}

// The components that lie wholly inside the data, at most `count`.
std::uint32_t ComponentsInside(ExifBytes data, std::uint64_t valuePos, std::uint32_t count, unsigned size) {
    // Example: 100 bytes of data, valuePos 90, 4-byte components and a count of 5 give (100 - 90)
    // / 4 = 2. A type outside 1 to 12 has size 0 and so has no components.
    if (valuePos >= data.size() || size == 0) return 0;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(count, (data.size() - valuePos) / size));
}

}  // namespace

void FormatEntry(bool littleEndian, ExifBytes data, std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                 std::uint64_t valuePos, InfoList& list, std::string& line) {
    // The buffer is reused from entry to entry, so it is cleared before the name part goes in.
    line.clear();
    const TagInfo* row = FindTagInfo(tag);
    AppendNamePart(line, row, tag);
    // The key is fixed before the value is written, so each continuation line and the final line
    // share it.
    EntryLines out{list, line, sectionBase + (row ? row->sortKey : kUncataloguedSortKey), line.size()};
    const std::uint32_t inside = ComponentsInside(data, valuePos, count, ComponentSize(type));
    // When no component is inside, the span starts at 0 with length 0, so a valuePos beyond the
    // data never reaches subspan.
    const auto bytes = [&] { return data.subspan(inside ? valuePos : 0, inside * ComponentSize(type)); };
    if (row && row->interpreter) {
        // The interpreter gets the components inside the data as its count, together with the list
        // and the line buffer; whatever it leaves in the line is inserted below.
        row->interpreter(littleEndian, data, tag, type, inside, valuePos, list, line);
    } else if (type == kExifAscii) {
        const auto value = bytes();
        AppendAscii(out, {reinterpret_cast<const char*>(value.data()), value.size()});
    } else if (type == kExifUndefined) {
        AppendUndefined(out, bytes());
    } else {
        // With no component inside, as with a type outside 1 to 12, nothing is appended and the
        // line holds only the name part.
        AppendNumbers(out, littleEndian, data, type, inside, valuePos);
    }
    // Lines already split off by NextLine are in the list by now; this inserts the final one under
    // the same key.
    if (!line.empty()) InsertSorted(list, line, out.key);
}
