#pragma once
// Small appenders the formatter, the interpreters and the headings share: printf's "%30s",
// "%d", "%u" and "0X%04X" without a format string parsed per call.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// "%*s": the text right-aligned in `width` columns (a longer text is not cut).
inline void AppendRightAligned(std::string& line, std::string_view text, std::size_t width) {
    if (text.size() < width) line.append(width - text.size(), ' ');
    line.append(text);
}

// The number in decimal, with a minus sign when negative.
inline void AppendDecimal(std::string& line, std::int64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    line.append(digits, result.ptr);
}

inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// Two upper-case hexadecimal digits ("%X", with a leading 0 below 0x10).
inline void AppendHexByte(std::string& line, std::uint8_t byte) {
    line.push_back(kUpperHexDigits[byte >> 4]);
    line.push_back(kUpperHexDigits[byte & 0x0F]);
}
