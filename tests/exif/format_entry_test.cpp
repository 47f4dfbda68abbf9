// FormatEntry: the name part, the generic writing of every field type, the splits, the text
// pieces and the hex dump.
#include "exif/format_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exif/section_base.h"
#include "exif/tiff_builder.h"
#include "exif/list_lines.h"

using namespace exiftest;

namespace {

// One FormatEntry call's list, packed into texts and keys in list order.
struct Formatted {
    std::vector<std::string> lines;
    std::vector<std::uint32_t> keys;
};

// Formats one entry whose value starts at offset 0 of `data`.
Formatted Format(bool littleEndian, std::uint16_t tag, std::uint16_t type, std::uint32_t count, const Bytes& data,
                 std::uint32_t base = 0) {
    // FormatEntry adds the global sectionBase to every key it lists. It is reset afterwards so
    // later tests start from base 0.
    sectionBase = base;
    VectorInfoList list;
    std::string line;
    // The value lies at offset 0 of data. The string is a working line buffer the call fills.
    FormatEntry(littleEndian, data, tag, type, count, 0, list, line);
    sectionBase = 0;
    return {Texts(list), Keys(list)};
}

// The bytes of s without a terminator. Zero bytes inside s stay when s was built with an explicit
// length.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// One entry's fields, the one line it should give, and its catalogue key without the section base.
struct OneLineCase {
    const char* what;
    bool littleEndian;
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    Bytes data;
    std::string expected;
    std::uint32_t key;
};

class OneLine : public testing::TestWithParam<OneLineCase> {};

TEST_P(OneLine, ListsTheExpectedLineUnderItsKey) {
    const OneLineCase& c = GetParam();
    // Base 3000 shows that every key is base + catalogue key; Make lists under 3010.
    const Formatted f = Format(c.littleEndian, c.tag, c.type, c.count, c.data, 3000);
    ASSERT_EQ(f.lines.size(), 1u) << c.what;
    EXPECT_EQ(f.lines[0], c.expected) << c.what;
    EXPECT_EQ(f.keys[0], 3000 + c.key) << c.what;
}

// Used only for their byte-order encoders U16, U32 and U64.
const TiffBuilder kLe(true);
const TiffBuilder kBe(false);

INSTANTIATE_TEST_SUITE_P(
    Types, OneLine,
    testing::Values(
        OneLineCase{"ASCII make", true, 271, 2, 6, Text(std::string("Canon\0", 6)), std::string(26, ' ') + "Make = Canon", 10},
        OneLineCase{"ASCII keeps leading blanks, stops at zero", false, 305, 2, 8, Text(std::string("  GIMP\0x", 8)),
                    NamePart("Software") + "  GIMP", 450},
        OneLineCase{"ASCII without zero stops at count", true, 305, 2, 3, Text("abcdef"), NamePart("Software") + "abc", 450},
        OneLineCase{"SHORT little-endian", true, 40962, 3, 1, kLe.U16({640}), NamePart("Exif Image Width") + "640 ", 230},
        OneLineCase{"SHORT big-endian", false, 40962, 3, 1, kBe.U16({640}), NamePart("Exif Image Width") + "640 ", 230},
        OneLineCase{"RATIONAL", true, 282, 5, 1, kLe.U32({72, 1}), NamePart("X Resolution") + "72/1", 410},
        OneLineCase{"RATIONAL unsigned", false, 282, 5, 1, kBe.U32({4294967295u, 2}), NamePart("X Resolution") + "4294967295/2", 410},
        OneLineCase{"uncatalogued BYTE", true, 5, 1, 3, Bytes{1, 2, 3}, "      0X0005 = 1 , 2 , 3 ", 800},
        OneLineCase{"uncatalogued tag in upper-case hex", false, 0xABCD, 3, 1, kBe.U16({7}), "      0XABCD = 7 ", 800},
        OneLineCase{"SRATIONAL array", true, 0x9999, 10, 2, kLe.U32({1, 3, static_cast<std::uint32_t>(-2), 3}),
                    "      0X9999 = 1/3, -2/3", 800},
        OneLineCase{"SSHORT all ones", false, 0x9999, 8, 1, Bytes{255, 255}, "      0X9999 = -1 ", 800},
        OneLineCase{"SBYTE", true, 0x9999, 6, 2, Bytes{0x80, 0x7F}, "      0X9999 = -128 , 127 ", 800},
        OneLineCase{"SLONG", false, 0x9999, 9, 1, kBe.U32({0xFFFFFFFE}), "      0X9999 = -2 ", 800},
        OneLineCase{"LONG all ones", true, 0x9999, 4, 1, Bytes{255, 255, 255, 255}, "      0X9999 = 4294967295 ", 800},
        OneLineCase{"FLOAT little-endian", true, 0x9999, 11, 2, kLe.U32({0x3FC00000, 0xC2280000}),
                    "      0X9999 = 1.5 , -42 ", 800},
        OneLineCase{"FLOAT infinity and not-a-number", false, 0x9999, 11, 2, kBe.U32({0xFF800000, 0x7FC00000}),
                    "      0X9999 = -inf , nan ", 800},
        OneLineCase{"DOUBLE big-endian array", false, 0x9999, 12, 2,
                    [] { Bytes b = kBe.U64(0x3FB999999999999Aull); Bytes c = kBe.U64(0x4059000000000000ull);
                         // Two 8-byte doubles placed one after the other for a count of 2.
                         b.insert(b.end(), c.begin(), c.end()); return b; }(),
                    "      0X9999 = 0.1 , 100 ", 800},
        OneLineCase{"DOUBLE little-endian", true, 0x9999, 12, 1, kLe.U64(0xC00C000000000000ull), "      0X9999 = -3.5 ", 800},
        OneLineCase{"count 0 leaves the name part", true, 256, 3, 0, Bytes{}, NamePart("Image Width"), 250},
        OneLineCase{"UNDEFINED printable bytes are text", true, 36864, 7, 4, Text("0210"), NamePart("Exif Version") + "0210", 580},
        OneLineCase{"UNDEFINED with zero byte is dumped", false, 37121, 7, 4, Bytes{1, 2, 3, 0},
                    NamePart("Components Configuration") + "[01.02.03.00]" + std::string(38, ' ') + "*" +
                        std::string(4, ' ') + std::string(12, ' ') + "*", 400},
        OneLineCase{"dump shows printable bytes, 0x7F included", true, 0x9999, 7, 3, Bytes{'A', 0x7F, 0x80},
                    "      0X9999 = [41.7F.80]" + std::string(51 - 10, ' ') + "*A\x7F " + std::string(13, ' ') + "*", 800}));

// 33 for the name part, plus the hex field padded to 51, "*", 16 character places and "*", makes
// 102. The stars sit at 33 + 51 = 84 and 101.
TEST(FormatEntry, ComponentsConfigurationDumpIs102CharactersWithStarsAt84And101) {
    const Formatted f = Format(true, 37121, 7, 4, Bytes{1, 2, 3, 0});
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(f.lines[0].size(), 102u);
    EXPECT_EQ(f.lines[0][84], '*');
    EXPECT_EQ(f.lines[0][101], '*');
}

// ASCII or UNDEFINED values holding only blanks, zeros or nothing give no line at all, unlike a
// SHORT of count 0, which keeps its name part.
TEST(FormatEntry, EntriesWithNothingToShowGiveNoLine) {
    const std::vector<std::pair<std::uint16_t, Bytes>> cases = {
        {2, Text(std::string("    \0", 5))},   // ASCII blanks then zero
        {2, Text(std::string("\0abc", 4))},    // ASCII starting with zero
        {2, Text("      ")},                  // ASCII all blanks
        {2, Bytes{}},                          // ASCII of count 0
        {7, Bytes{' ', 0, ' ', 0}},            // UNDEFINED blanks and zeros
        {7, Bytes{}},                          // UNDEFINED of count 0
    };
    for (const auto& [type, value] : cases) {
        const Formatted f = Format(true, 270, type, static_cast<std::uint32_t>(value.size()), value);
        EXPECT_TRUE(f.lines.empty()) << "type " << type << ", " << value.size() << " bytes";
    }
}

// 100 big-endian SHORTs, 1000 to 1099, each written as "1xxx " then ", ". A line is cut once a
// separator takes it past 200 characters. Every piece keeps key 1440, base 1000 + 440.
TEST(FormatEntry, LongShortArrayIsSplitAfter200CharactersUnderOneKey) {
    std::vector<std::uint32_t> values(100);
    Bytes data;
    for (std::uint32_t i = 0; i < 100; ++i) {
        data.push_back(static_cast<std::uint8_t>((1000 + i) >> 8));
        data.push_back(static_cast<std::uint8_t>(1000 + i));
    }
    const Formatted f = Format(false, 301, 3, 100, data, 1000);
    ASSERT_GT(f.lines.size(), 1u);
    std::string joined;
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
        const std::string& l = f.lines[i];
        EXPECT_EQ(f.keys[i], 1440u);
        if (i == 0) {
            EXPECT_EQ(l.substr(0, 33), NamePart("Transfer Function"));
        } else {
            EXPECT_EQ(l.substr(0, 33), std::string(33, ' '));
        }
        if (i + 1 < f.lines.size()) {
            EXPECT_EQ(l.substr(l.size() - 2), ", ");
            // The line went past 200 only with its last separator.
            EXPECT_GT(l.size(), 200u);
            // Without the final ", " and the 5-character value before it, the line was still
            // within 200.
            EXPECT_LE(l.size() - 2 - 5, 200u);
        }
        // The pieces after their 33-character prefixes join back to the whole value text, so the
        // split loses no character.
        joined += l.substr(33);
    }
    std::string expected;
    // The last value ends with its blank and no separator.
    for (std::uint32_t i = 0; i < 100; ++i) expected += std::to_string(1000 + i) + (i < 99 ? " , " : " ");
    EXPECT_EQ(joined, expected);
}

TEST(FormatEntry, LongAsciiGoesInPiecesOf80) {
    std::string letters;
    for (int i = 0; i < 200; ++i) letters.push_back(static_cast<char>('a' + i % 26));
    Bytes data = Text(letters);
    data.push_back(0);
    // 200 letters and their terminating zero make count 201. They split into pieces of 80, 80 and
    // 40, all under key 230.
    const Formatted f = Format(true, 270, 2, 201, data);
    ASSERT_EQ(f.lines.size(), 3u);
    EXPECT_EQ(f.lines[0], NamePart("Image Description") + letters.substr(0, 80));
    EXPECT_EQ(f.lines[1], std::string(33, ' ') + letters.substr(80, 80));
    EXPECT_EQ(f.lines[2], std::string(33, ' ') + letters.substr(160));
    EXPECT_EQ(f.keys, (std::vector<std::uint32_t>{230, 230, 230}));
}

// An uncatalogued tag continues under 15 blanks, the width of its "      0X7777 = " prefix, not
// under 33.
TEST(FormatEntry, UncataloguedPrintableUndefinedContinuesUnder15Blanks) {
    const Formatted f = Format(true, 0x7777, 7, 100, Bytes(100, 'x'));
    ASSERT_EQ(f.lines.size(), 2u);
    EXPECT_EQ(f.lines[0], "      0X7777 = " + std::string(80, 'x'));
    EXPECT_EQ(f.lines[1], std::string(15, ' ') + std::string(20, 'x'));
}

TEST(FormatEntry, MakerNotesDumpInRowsOf16WithAlignedStars) {
    Bytes notes(40);
    for (std::size_t i = 0; i < notes.size(); ++i) notes[i] = static_cast<std::uint8_t>(i * 7);
    // 40 bytes make hex rows of 16, 16 and 8 bytes.
    const Formatted f = Format(false, 37500, 7, 40, notes);
    ASSERT_EQ(f.lines.size(), 3u);
    auto row = [&](std::size_t first, std::size_t n) {
        std::string hex = "[";
        std::string chars;
        for (std::size_t i = first; i < first + n; ++i) {
            char two[3];
            std::snprintf(two, sizeof two, "%02X", notes[i]);
            hex += two;
            if (i + 1 < first + n) hex += '.';
            // Bytes from 0x20 to 0x7F show as themselves; any other byte shows as a blank.
            chars += notes[i] >= 0x20 && notes[i] <= 0x7F ? static_cast<char>(notes[i]) : ' ';
        }
        hex += "]";
        // The hex field is padded to 51, and the character field to 16 between its stars, so short
        // rows keep the stars aligned.
        return hex + std::string(51 - hex.size(), ' ') + "*" + chars + std::string(16 - n, ' ') + "*";
    };
    EXPECT_EQ(f.lines[0], NamePart("Maker Notes") + row(0, 16));
    EXPECT_EQ(f.lines[1], std::string(33, ' ') + row(16, 16));
    EXPECT_EQ(f.lines[2], std::string(33, ' ') + row(32, 8));
    for (const std::string& l : f.lines) {
        EXPECT_EQ(l.size(), 102u);
        EXPECT_EQ(l[84], '*');
    }
    // The 8-byte row puts "[" at 33, then 16 hex digits and 7 dots, so "]" lands at 33 + 1 + 16 +
    // 7 = 57.
    EXPECT_EQ(f.lines[2].find("]"), 33u + 1 + 8 * 2 + 7);  // no "." after the last byte
}

TEST(FormatEntry, ValueCutByTheEndOfTheDataListsOnlyWholeComponents) {
    // Called directly with a count larger than the data holds: nothing past the end is read.
    const Formatted f = Format(true, 0x9999, 3, 1000, Bytes{1, 0, 2, 0, 3});
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(f.lines[0], "      0X9999 = 1 , 2 ");
}

}  // namespace
