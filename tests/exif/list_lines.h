#pragma once
// Views of a VectorInfoList for assertions, and the name part a catalogued line starts with.
#include <cstdint>
#include <string>
#include <vector>

#include "exif/info_list.h"

namespace exiftest {

inline std::vector<std::string> Texts(const VectorInfoList& list) {
    std::vector<std::string> out;
    for (const auto& line : list.lines()) out.push_back(line.text);
    return out;
}

inline std::vector<std::uint32_t> Keys(const VectorInfoList& list) {
    std::vector<std::uint32_t> out;
    for (const auto& line : list.lines()) out.push_back(line.key);
    return out;
}

// "%30s = " with the display name.
inline std::string NamePart(const std::string& name) {
    return std::string(name.size() < 30 ? 30 - name.size() : 0, ' ') + name + " = ";
}

}  // namespace exiftest
