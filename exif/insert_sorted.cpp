#include "exif/insert_sorted.h"

void InsertSorted(InfoList& list, const std::string& text, std::uint32_t key) {
    const std::size_t count = list.Count();
    std::size_t index = 0;
    while (index < count && list.KeyAt(index) <= key) ++index;
    list.InsertAt(index, text, key);
}
