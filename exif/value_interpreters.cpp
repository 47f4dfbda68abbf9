/*
 * Turns an Exif entry's value into text appended to the line the caller has started with the name
 * part. Code entries go through AppendCodeWords, which reads a code at the value position, looks
 * it up in a small table of words and falls back to the number; the macro below makes one
 * interpreter per table. Ratio entries go through AppendRatioList, which reads each component with
 * ReadRatio and lets a formatter, plain decimal or exposure time, write it into a local buffer. A
 * length check against the line buffer then decides whether the component is appended or the list
 * is cut. SuppressLine empties the line instead.
 */
#include "exif/value_interpreters.h"

#include <cmath>
#include <cstdio>
#include <span>

#include "exif/line_text.h"

namespace {

// One row of a code table: the numeric code and the words written for it. Tables are searched
// front to back, so if a code were listed twice the first row would win.
struct CodeWords {
    std::uint16_t code;
    const char* words;
};

void AppendCodeWords(bool littleEndian, ExifBytes data, std::uint64_t valuePos,
                     std::span<const CodeWords> table, std::string& line) {
    // Read as 2 bytes in the entry's byte order whatever the declared type and count; only the
    // first component is looked at.
    const std::uint32_t code = ReadUnsigned(littleEndian, data, valuePos, 2);
    for (const CodeWords& row : table) {
        if (row.code == code) {
            line += row.words;
            return;
        }
    }
    // A code that no row matches, such as 4 for the compression table, still shows as a number
    // through AppendDecimal.
    AppendDecimal(line, code);
}

// Component k of a ratio list: numerator and denominator as signed 4-byte numbers.
struct Ratio {
    double numerator;
    double denominator;
};

Ratio ReadRatio(bool littleEndian, ExifBytes data, std::uint64_t valuePos, std::uint64_t k) {
    // Each component takes 8 bytes, numerator then denominator, so component 2 starts at valuePos
    // + 16.
    const std::uint64_t at = valuePos + 8 * k;
    // The 4-byte value is taken as signed before it is widened to double, so 0xFFFFFFFF becomes
    // -1.
    const auto numerator = static_cast<std::int32_t>(ReadUnsigned(littleEndian, data, at, 4));
    const auto denominator = static_cast<std::int32_t>(ReadUnsigned(littleEndian, data, at + 4, 4));
    return {static_cast<double>(numerator), static_cast<double>(denominator)};
}

// What a ratio with nothing to divide by is written as.
constexpr const char kUndefinedRatio[] = "undefined";
constexpr const char kCutMark[] = "...";
// The most characters a line may hold, 1023, which leaves the buffer's last byte for the
// terminating NUL.
constexpr std::size_t kLongestLine = kLineBufferSize - 1;

// Appends each component's text, separated by ", ". A component that would take the line
// past the line buffer (leaving room for the cut mark) is not written; "..." ends the line.
template <typename ComponentText>
void AppendRatioList(bool littleEndian, ExifBytes data, std::uint32_t count, std::uint64_t valuePos,
                     std::string& line, ComponentText componentText) {
    // Big enough for any component text: a quotient of two 32-bit numbers prints in well under 64
    // characters.
    char text[64];
    for (std::uint64_t k = 0; k < count; ++k) {
        const int length = componentText(ReadRatio(littleEndian, data, valuePos, k), text, sizeof text);
        // The first component gets no separator.
        const std::size_t separator = k == 0 ? 0 : 2;
        // Room is kept for the 3-character cut mark, so it can always follow a refusal. With the
        // line at 1000 characters, a 19-character component needs 1000 + 2 + 19 + 3 = 1024 > 1023,
        // so the mark is written and the line ends at 1003.
        if (line.size() + separator + static_cast<std::size_t>(length) + sizeof kCutMark - 1 > kLongestLine) {
            line += kCutMark;
            return;
        }
        if (separator) line += ", ";
        line.append(text, static_cast<std::size_t>(length));
    }
}

int RatioDecimalText(Ratio ratio, char* text, std::size_t size) {
    // A zero denominator gives the undefined text instead of an infinite or NaN quotient.
    if (ratio.denominator == 0) return std::snprintf(text, size, "%s", kUndefinedRatio);
    // One decimal place: 1/3 prints as 0.3 and -7/2 as -3.5.
    return std::snprintf(text, size, "%.1f", ratio.numerator / ratio.denominator);
}

// "1/%.0f of a second" with denominator / numerator. An exposure of a second or longer whose
// quotient would print as 0 (2 seconds gives 1/0) is written in seconds instead.
int ExposureTimeText(Ratio ratio, char* text, std::size_t size) {
    // A zero numerator would make the quotient below a division by zero.
    if (ratio.numerator == 0) return std::snprintf(text, size, "%s", kUndefinedRatio);
    char quotient[32];
    // Rounded to whole units: 1/250 gives "250", while 1/2 gives 2.0/1 rounded, "2", and 10/1
    // gives 0.1 rounded, "0".
    std::snprintf(quotient, sizeof quotient, "%.0f", ratio.denominator / ratio.numerator);
    // A quotient that rounds to zero means a long exposure. "-0" appears when the parts differ in
    // sign, as with -1/10.
    if (std::string_view(quotient) == "0" || std::string_view(quotient) == "-0") {
        // Reached when the denominator is zero, because then the quotient prints as 0 and the
        // seconds would be infinite.
        if (ratio.denominator == 0) return std::snprintf(text, size, "%s", kUndefinedRatio);
        // %g drops trailing zeros: 2/1 gives "2 seconds" and 5/2 gives "2.5 seconds".
        return std::snprintf(text, size, "%g seconds", ratio.numerator / ratio.denominator);
    }
    // The rounded quotient becomes the denominator: 1/125 gives "1/125 of a second".
    return std::snprintf(text, size, "1/%s of a second", quotient);
}

// Each table lists only the codes that have words; any other value is written as its number.
constexpr CodeWords kCompression[] = {{1, "no compression"}, {6, "TIFF/JPEG compression"}};
constexpr CodeWords kPhotometric[] = {{1, "Black Is Zero"}, {2, "RGB"}, {6, "YCbCr color space"}, {32803, "CFA"}};
constexpr CodeWords kOrientation[] = {
    {1, "upper left"}, {3, "lower right"}, {6, "upper right"}, {8, "lower left"}, {9, "undefined"}};
constexpr CodeWords kResolutionUnit[] = {{1, "no unit"}, {2, "inch"}, {3, "centimeter"}};
constexpr CodeWords kYCbCrPositioning[] = {{1, "center of pixel array"}, {2, "the datum point"}};
constexpr CodeWords kExposureProgram[] = {
    {1, "manual control"},     {2, "program normal"},
    {3, "aperture priority"},  {4, "shutter priority"},
    {5, "program creative (slow program)"}, {6, "program action(high-speed program)"},
    {7, "portrait mode"},      {8, "landscape mode"}};
constexpr CodeWords kMeteringMode[] = {
    {1, "average"}, {2, "center weighted average"}, {3, "spot"}, {4, "multi-spot"}, {5, "multi-segment"}};
constexpr CodeWords kLightSource[] = {
    {0, "auto"}, {1, "daylight"}, {2, "fluorescent"}, {3, "tungsten"}, {10, "flash"}};
constexpr CodeWords kFlash[] = {{0, "flash was not used"}, {1, "flash was used"}};
// Keyed by the character's value, because this code is read as a single byte.
constexpr CodeWords kSecurityClass[] = {{'C', "C=Confidential"}, {'R', "R=Restricted"}, {'S', "S=Secret"},
                                        {'T', "T=Top Secret"},   {'U', "U=Unrestricted"}};
constexpr CodeWords kFocalPlaneUnit[] = {{1, "no-unit"}, {2, "inch"}, {3, "centimeter"}};
constexpr CodeWords kSensingMethod[] = {{2, "one chip color area sensor"}};

}  // namespace

// Makes an interpreter with the common signature. It ignores tag, type, count and list and hands
// the value position and table to AppendCodeWords.
#define BRIMSETT_CODE_INTERPRETER(name, table)                                                 \
    void name(bool littleEndian, ExifBytes data, std::uint16_t, std::uint16_t, std::uint32_t,  \
              std::uint64_t valuePos, InfoList&, std::string& line) {                          \
        AppendCodeWords(littleEndian, data, valuePos, table, line);                            \
    }

BRIMSETT_CODE_INTERPRETER(DescribeCompression, kCompression)
BRIMSETT_CODE_INTERPRETER(DescribePhotometric, kPhotometric)
BRIMSETT_CODE_INTERPRETER(DescribeOrientation, kOrientation)
BRIMSETT_CODE_INTERPRETER(DescribeResolutionUnit, kResolutionUnit)
BRIMSETT_CODE_INTERPRETER(DescribeYCbCrPositioning, kYCbCrPositioning)
BRIMSETT_CODE_INTERPRETER(DescribeExposureProgram, kExposureProgram)
BRIMSETT_CODE_INTERPRETER(DescribeMeteringMode, kMeteringMode)
BRIMSETT_CODE_INTERPRETER(DescribeLightSource, kLightSource)
BRIMSETT_CODE_INTERPRETER(DescribeFlash, kFlash)
BRIMSETT_CODE_INTERPRETER(DescribeFocalPlaneUnit, kFocalPlaneUnit)
BRIMSETT_CODE_INTERPRETER(DescribeSensingMethod, kSensingMethod)

#undef BRIMSETT_CODE_INTERPRETER

// The classification is one character. A code outside the table is written as that character;
// a zero byte ends the text there, as it would end a C string, so it adds nothing.
void DescribeSecurityClass(bool littleEndian, ExifBytes data, std::uint16_t, std::uint16_t, std::uint32_t,
                           std::uint64_t valuePos, InfoList&, std::string& line) {
    // One byte rather than two, so a classification character compares directly with the table's
    // codes.
    const auto code = static_cast<std::uint8_t>(ReadUnsigned(littleEndian, data, valuePos, 1));
    for (const CodeWords& row : kSecurityClass) {
        if (row.code == code) {
            line += row.words;
            return;
        }
    }
    if (code != 0) line.push_back(static_cast<char>(code));
}

void DescribeRatioDecimal(bool littleEndian, ExifBytes data, std::uint16_t, std::uint16_t, std::uint32_t count,
                          std::uint64_t valuePos, InfoList&, std::string& line) {
    // Each of the count components is written; a count of 0 leaves the line as it was.
    AppendRatioList(littleEndian, data, count, valuePos, line, RatioDecimalText);
}

void DescribeExposureTime(bool littleEndian, ExifBytes data, std::uint16_t, std::uint16_t, std::uint32_t count,
                          std::uint64_t valuePos, InfoList&, std::string& line) {
    AppendRatioList(littleEndian, data, count, valuePos, line, ExposureTimeText);
}

void SuppressLine(bool, ExifBytes, std::uint16_t, std::uint16_t, std::uint32_t, std::uint64_t, InfoList&,
                  std::string& line) {
    line.clear();
}
