/*
 * Leaves the search to the list, which may search by halves.
 */
#include "exif/insert_sorted.h"

void InsertSorted(InfoList& list, const std::string& text, std::uint32_t key) {
    list.InsertAt(list.FirstIndexAbove(key), text, key);
}
