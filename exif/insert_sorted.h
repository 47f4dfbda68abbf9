#pragma once
#include <cstdint>
#include <string>

#include "exif/info_list.h"

// Inserts the line before the first line whose key is greater (compared unsigned), or
// appends it. Lines of equal key keep the order in which they came, which keeps the
// continuation lines of a value under its first line.
void InsertSorted(InfoList& list, const std::string& text, std::uint32_t key);
