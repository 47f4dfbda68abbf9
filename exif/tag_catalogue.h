#pragma once
// The fixed table of the tags the reader knows: display name, interpreter and sort key.
#include <array>
#include <cstddef>
#include <cstdint>

#include "exif/value_interpreter.h"

struct TagInfo {
    std::uint16_t tag;
    const char* name;              // at most 31 characters; fits the 30-column name field
    ValueInterpreter interpreter;  // null: the value is written by its field type
    std::uint16_t sortKey;         // 10 to 700: the tag's place within its directory's section
};

inline constexpr std::size_t kTagCatalogueSize = 87;
extern const std::array<TagInfo, kTagCatalogueSize> TagCatalogue;

// The catalogue has no key for a tag it lacks; such lines go after every catalogued tag of the
// section (the largest catalogue key is 700) and before the next section's separator.
inline constexpr std::uint32_t kUncataloguedSortKey = 800;

// The first row for the tag, searching the catalogue in order; null when the tag is not in it.
const TagInfo* FindTagInfo(std::uint16_t tag);
