#pragma once
// Turns one directory entry into one or more lines of the information list.
#include <cstdint>
#include <string>

#include "exif/byte_order.h"
#include "exif/info_list.h"

// Lists the entry under sectionBase + its tag's sort key: the name part ("%30s = " with the
// catalogue's name, or "      0X%04X = " for an unknown tag), then the value, by the tag's
// interpreter or by the field type (1 to 12). Long values go on in continuation lines that
// start with blanks as wide as the name part. `line` is the reader's line buffer.
// The value is read only as far as the data goes: components past its end are not listed.
// FLOAT and DOUBLE components are written as the shortest decimal text that reads back as the
// same number ("0.1", "1e+20"), infinities as "inf" or "-inf", not-a-number as "nan" or "-nan".
void FormatEntry(bool littleEndian, ExifBytes data, std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                 std::uint64_t valuePos, InfoList& list, std::string& line);
