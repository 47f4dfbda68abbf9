// The value interpreters, through FormatEntry as the walk calls them: every table, the
// fallbacks, the ratio notations and the suppressed pointer lines.
#include "exif/value_interpreters.h"

#include <gtest/gtest.h>

#include <string>

#include "exif/format_entry.h"
#include "exif/list_lines.h"
#include "exif/tag_catalogue.h"
#include "exif/tiff_builder.h"

using namespace exiftest;

namespace {

// The value text an entry gets (what follows the name part), or "<no line>".
std::string ValueText(bool littleEndian, std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                      const Bytes& data) {
    // FormatEntry gets the entry's value at the start of `data`. The name part is dropped by
    // skipping 33 characters: "%30s" pads every name of up to 30 characters to 30, and " = " adds
    // 3.
    VectorInfoList list;
    std::string line;
    FormatEntry(littleEndian, data, tag, type, count, 0, list, line);
    // An interpreter may add no line at all, as SuppressLine does for the pointer tags tested
    // below; "<no line>" keeps that apart from an empty value text.
    if (list.Count() == 0) return "<no line>";
    // One entry must give exactly one line, so lines()[0] is the only text to look at.
    EXPECT_EQ(list.Count(), 1u);
    return list.lines()[0].text.substr(33);
}

// One table lookup: a SHORT code for a tag and the words it must give. Where the table has no
// words for the code, the expected text is the code in decimal.
struct CodeCase {
    std::uint16_t tag;
    std::uint32_t code;
    const char* expected;
};

class CodeInterpreter : public testing::TestWithParam<CodeCase> {};

// Encoding the same code in both byte orders checks that the interpreter reads the SHORT in the
// data's byte order, not the machine's.
TEST_P(CodeInterpreter, WordsOrNumberInBothByteOrders) {
    const CodeCase& c = GetParam();
    for (bool littleEndian : {true, false}) {
        const TiffBuilder b(littleEndian);
        EXPECT_EQ(ValueText(littleEndian, c.tag, 3, 1, b.U16({c.code})), c.expected)
            << "tag " << c.tag << " code " << c.code << (littleEndian ? " II" : " MM");
    }
}

// Each table is covered with at least one code it lacks, to show the numeric fallback. Orientation
// differs from the others: code 2 falls back to "2", but code 9 prints "undefined". Light source
// names 10 but not 4.
INSTANTIATE_TEST_SUITE_P(
    Tables, CodeInterpreter,
    testing::Values(CodeCase{259, 1, "no compression"}, CodeCase{259, 6, "TIFF/JPEG compression"}, CodeCase{259, 5, "5"},
                    CodeCase{262, 1, "Black Is Zero"}, CodeCase{262, 2, "RGB"}, CodeCase{262, 6, "YCbCr color space"},
                    CodeCase{262, 32803, "CFA"}, CodeCase{262, 0, "0"},
                    CodeCase{274, 1, "upper left"}, CodeCase{274, 2, "2"}, CodeCase{274, 3, "lower right"},
                    CodeCase{274, 6, "upper right"}, CodeCase{274, 8, "lower left"}, CodeCase{274, 9, "undefined"},
                    CodeCase{296, 1, "no unit"}, CodeCase{296, 2, "inch"}, CodeCase{296, 3, "centimeter"}, CodeCase{296, 4, "4"},
                    CodeCase{531, 1, "center of pixel array"}, CodeCase{531, 2, "the datum point"}, CodeCase{531, 3, "3"},
                    CodeCase{34850, 1, "manual control"}, CodeCase{34850, 2, "program normal"},
                    CodeCase{34850, 3, "aperture priority"}, CodeCase{34850, 4, "shutter priority"},
                    CodeCase{34850, 5, "program creative (slow program)"},
                    CodeCase{34850, 6, "program action(high-speed program)"}, CodeCase{34850, 7, "portrait mode"},
                    CodeCase{34850, 8, "landscape mode"}, CodeCase{34850, 0, "0"},
                    CodeCase{37383, 1, "average"}, CodeCase{37383, 2, "center weighted average"}, CodeCase{37383, 3, "spot"},
                    CodeCase{37383, 4, "multi-spot"}, CodeCase{37383, 5, "multi-segment"}, CodeCase{37383, 6, "6"},
                    CodeCase{37383, 255, "255"},
                    CodeCase{37384, 0, "auto"}, CodeCase{37384, 1, "daylight"}, CodeCase{37384, 2, "fluorescent"},
                    CodeCase{37384, 3, "tungsten"}, CodeCase{37384, 10, "flash"}, CodeCase{37384, 4, "4"},
                    CodeCase{37385, 0, "flash was not used"}, CodeCase{37385, 1, "flash was used"}, CodeCase{37385, 7, "7"},
                    CodeCase{41488, 1, "no-unit"}, CodeCase{41488, 2, "inch"}, CodeCase{41488, 3, "centimeter"},
                    CodeCase{41488, 65535, "65535"},
                    CodeCase{41495, 2, "one chip color area sensor"}, CodeCase{41495, 1, "1"}));

// Three SHORTs 2, 3, 4 are given, but only the first, 2, picks the words.
TEST(CodeInterpreter, OnlyTheFirstComponentCounts) {
    const TiffBuilder b(true);
    EXPECT_EQ(ValueText(true, 37383, 3, 3, b.U16({2, 3, 4})), "center weighted average");
}

// The code tables always take the first two bytes as a SHORT, whatever type the entry declares, so
// the result depends on the byte order.
TEST(CodeInterpreter, ReadsTwoBytesWhateverTheDeclaredType) {
    const TiffBuilder be(false);
    // A big-endian LONG 1 starts with two zero bytes.
    EXPECT_EQ(ValueText(false, 274, 4, 1, be.U32({1})), "0");
    // A little-endian LONG 6 is 06 00 00 00. Its first two bytes read as 6, which is orientation
    // "upper right".
    const TiffBuilder le(true);
    EXPECT_EQ(ValueText(true, 274, 4, 1, le.U32({6})), "upper right");
}

// Letters with words give "letter=words". Any other byte, like 'X', is written as the character
// alone. The value is an ASCII pair of the letter and a zero.
TEST(SecurityClass, LettersInWordsOtherBytesAsCharacters) {
    const std::pair<char, const char*> cases[] = {{'C', "C=Confidential"}, {'R', "R=Restricted"}, {'S', "S=Secret"},
                                                  {'T', "T=Top Secret"},   {'U', "U=Unrestricted"}, {'X', "X"}};
    for (const auto& [letter, words] : cases) {
        EXPECT_EQ(ValueText(false, 37394, 2, 2, Bytes{static_cast<std::uint8_t>(letter), 0}), words) << letter;
    }
    // A zero byte ends the text as in a C string; the name part stands alone.
    EXPECT_EQ(ValueText(true, 37394, 7, 1, Bytes{0}), "");
}

// Each pair of numbers is one rational component. Negative numbers give the bit pattern an
// SRATIONAL (type 10) holds.
struct RatioCase {
    const char* what;
    std::uint16_t tag;
    std::uint16_t type;
    std::vector<std::int32_t> numbers;  // numerator, denominator, ...
    const char* expected;
};

class RatioInterpreter : public testing::TestWithParam<RatioCase> {};

// Each number is encoded as a 32-bit word in the builder's byte order, and the text must match in
// both orders.
TEST_P(RatioInterpreter, WritesEveryComponent) {
    const RatioCase& c = GetParam();
    for (bool littleEndian : {true, false}) {
        const TiffBuilder b(littleEndian);
        Bytes data;
        for (std::int32_t n : c.numbers) {
            const Bytes four = b.U32({static_cast<std::uint32_t>(n)});
            data.insert(data.end(), four.begin(), four.end());
        }
        // The count is in components, not words: {1, 250, 4, 1} gives a count of 2.
        const auto count = static_cast<std::uint32_t>(c.numbers.size() / 2);
        EXPECT_EQ(ValueText(littleEndian, c.tag, c.type, count, data), c.expected) << c.what;
    }
}

// The decimal notation rounds to one place, so -2/3 gives "-0.7" and 7/1 gives "7.0". Type 5 with
// -1/1 still gives "-1.0". Exposure times of 2 seconds or more are written in seconds: 2/1, 30/1,
// 5/2. Smaller ones are written as 1/n of a second, and 10/600 reduces to 1/60. A zero on either
// side gives "undefined".
INSTANTIATE_TEST_SUITE_P(
    Ratios, RatioInterpreter,
    testing::Values(RatioCase{"F Number", 33437, 5, {28, 10}, "2.8"},
                    RatioCase{"bias as SRATIONAL", 37380, 10, {-2, 3}, "-0.7"},
                    RatioCase{"focal length", 37386, 5, {73, 10}, "7.3"},
                    RatioCase{"APEX values as stored", 37377, 10, {7, 1}, "7.0"},
                    RatioCase{"two components", 37378, 5, {1, 2, 5, 2}, "0.5, 2.5"},
                    RatioCase{"zero denominator", 37379, 10, {5, 0}, "undefined"},
                    RatioCase{"signed numbers", 37381, 5, {-1, 1}, "-1.0"},
                    RatioCase{"1/60", 33434, 5, {1, 60}, "1/60 of a second"},
                    RatioCase{"10/600", 33434, 5, {10, 600}, "1/60 of a second"},
                    RatioCase{"one second", 33434, 5, {1, 1}, "1/1 of a second"},
                    RatioCase{"1.5 seconds keeps the fraction", 33434, 5, {3, 2}, "1/1 of a second"},
                    RatioCase{"two seconds in seconds", 33434, 5, {2, 1}, "2 seconds"},
                    RatioCase{"thirty seconds", 33434, 5, {30, 1}, "30 seconds"},
                    RatioCase{"two and a half seconds", 33434, 5, {5, 2}, "2.5 seconds"},
                    RatioCase{"zero numerator", 33434, 5, {0, 1}, "undefined"},
                    RatioCase{"zero denominator", 33434, 5, {1, 0}, "undefined"},
                    RatioCase{"exposure list", 33434, 5, {1, 250, 4, 1}, "1/250 of a second, 4 seconds"}));

// 500 components make a text far longer than a line can hold. The value must end in "...". The
// whole line, the 33-character name part plus the value, must fit in kLineBufferSize - 1. It must
// also come within 40 characters of that limit, so the cut is near the end of the buffer, not
// early.
TEST(RatioInterpreter, ManyComponentsAreCutInsideTheLineBuffer) {
    const TiffBuilder b(true);
    Bytes data;
    for (int i = 0; i < 500; ++i) {
        const Bytes pair = b.U32({12345, 10});
        data.insert(data.end(), pair.begin(), pair.end());
    }
    for (std::uint16_t tag : {33437, 33434}) {
        const std::string value = ValueText(true, tag, 5, 500, data);
        EXPECT_LE(33 + value.size(), kLineBufferSize - 1);
        EXPECT_GT(33 + value.size(), kLineBufferSize - 40);
        EXPECT_EQ(value.substr(value.size() - 3), "...");
    }
}

// Strip offsets and the two directory pointers add no line. The value 8 is only an offset, never
// displayed.
TEST(SuppressLine, PointerTagsAndStripOffsetsAreNeverListed) {
    const TiffBuilder b(false);
    for (std::uint16_t tag : {273, 34665, 40965}) {
        EXPECT_EQ(ValueText(false, tag, 4, 1, b.U32({8})), "<no line>") << tag;
    }
}

// Comparing the count of catalogue rows that have an interpreter with the 23 distinct tags listed
// means no other row can carry one. The per-tag loop then checks that each listed tag has the
// right function.
TEST(TagCatalogue, HasTheInterpreterOfEachInterpretedTag) {
    const std::pair<std::uint16_t, ValueInterpreter> expected[] = {
        {259, DescribeCompression},       {262, DescribePhotometric},     {273, SuppressLine},
        {274, DescribeOrientation},       {296, DescribeResolutionUnit},  {531, DescribeYCbCrPositioning},
        {33434, DescribeExposureTime},    {33437, DescribeRatioDecimal},  {34665, SuppressLine},
        {34850, DescribeExposureProgram}, {37377, DescribeRatioDecimal},  {37378, DescribeRatioDecimal},
        {37379, DescribeRatioDecimal},    {37380, DescribeRatioDecimal},  {37381, DescribeRatioDecimal},
        {37383, DescribeMeteringMode},    {37384, DescribeLightSource},   {37385, DescribeFlash},
        {37386, DescribeRatioDecimal},    {37394, DescribeSecurityClass}, {40965, SuppressLine},
        {41488, DescribeFocalPlaneUnit},  {41495, DescribeSensingMethod}};
    std::size_t interpreted = 0;
    // The comparison adds 1 for each row with an interpreter and 0 otherwise.
    for (const TagInfo& row : TagCatalogue) interpreted += row.interpreter != nullptr;
    EXPECT_EQ(interpreted, std::size(expected));
    for (const auto& [tag, interpreter] : expected) {
        const TagInfo* row = FindTagInfo(tag);
        ASSERT_NE(row, nullptr) << tag;
        EXPECT_EQ(row->interpreter, interpreter) << tag;
    }
}

}  // namespace
