#pragma once
// The walk over the image file directories of the TIFF-structured data.
#include <cstdint>
#include <string>
#include <unordered_set>

#include "exif/byte_order.h"
#include "exif/info_list.h"

// The directory offsets already walked in one read. Pointers and next-directory offsets that
// lead back to one of them end the walk there, so looping data cannot keep a read going.
class WalkedDirectories {
public:
    bool Contains(std::uint64_t offset) const { return offsets_.contains(offset); }
    // Records the offset; false when it was walked before.
    bool FirstVisit(std::uint64_t offset) { return offsets_.insert(offset).second; }

private:
    std::unordered_set<std::uint64_t> offsets_;
};

// Lists the directory at `offset` and, below it, the Exif (34665) and Interoperability (40965)
// sub-directories its entries point to, all under the current sectionBase: first every entry
// of a directory, then its Exif sub-directories, then its Interoperability ones, depth first.
// Untrusted data is met by listing what can be read: a directory whose entries run past the
// end of the data is listed up to its last whole entry, and an entry whose value lies outside
// is skipped. An entry type outside 1 to 12 ends that directory and drops its sub-directories.
// The walk keeps its own stack, so nesting as deep as the file allows cannot exhaust the
// thread's stack.
void WalkDirectory(bool littleEndian, ExifBytes data, std::uint64_t offset, InfoList& list, std::string& line,
                   WalkedDirectories& walked);

enum class HeadingStyle { Jpeg, Tiff };

// Lists the chain of top-level directories from the TIFF header on, each under its heading,
// with sectionBase = 1000 x its index. The chain ends at a next offset of 0, at a directory
// already walked, or at one whose entry count lies outside the data. False, after the error
// line, when the 8-byte header itself does not lie in the data.
bool ListDirectoryChain(bool littleEndian, ExifBytes data, HeadingStyle style, InfoList& list,
                        std::string& line);
