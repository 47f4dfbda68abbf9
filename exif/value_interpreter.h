#pragma once
// The form shared by FormatEntry's per-tag interpreters: they get the entry as the walk saw
// it, with `line` already holding the name part, and append the value's text to it or empty
// it so that the entry is not listed. They neither insert nor split lines.
#include <cstdint>
#include <string>

#include "exif/byte_order.h"
#include "exif/info_list.h"

using ValueInterpreter = void (*)(bool littleEndian, ExifBytes data, std::uint16_t tag, std::uint16_t type,
                                  std::uint32_t count, std::uint64_t valuePos, InfoList& list,
                                  std::string& line);

// Size of the line buffer every line is composed in, the terminating NUL included; no line
// may grow past kLineBufferSize - 1 characters.
inline constexpr std::size_t kLineBufferSize = 1024;
