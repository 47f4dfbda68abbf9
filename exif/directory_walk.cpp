/*
 * Lists a TIFF-structured block: the chain of top-level directories, each under a heading, and
 * beneath each the Exif and Interoperability sub-directories its entries point to.
 * ListDirectoryChain follows the next-directory offsets and sets the global sectionBase before
 * walking each one. WalkDirectory goes depth first with an explicit stack, and ListEntries formats
 * each entry whose value fits in the data and collects pointer targets. One WalkedDirectories
 * record is passed to every walk of the chain and consulted before each directory.
 */
#include "exif/directory_walk.h"

#include <vector>

#include "exif/field_types.h"
#include "exif/format_entry.h"
#include "exif/insert_sorted.h"
#include "exif/line_text.h"
#include "exif/read_errors.h"
#include "exif/section_base.h"

// Sort-key base of the directory being listed: 1000 per chain index, set here only by
// ListDirectoryChain.
std::uint32_t sectionBase = 0;

namespace {

constexpr std::uint16_t kExifPointerTag = 34665;
constexpr std::uint16_t kInteroperabilityPointerTag = 40965;
constexpr std::uint64_t kEntrySize = 12;
constexpr std::uint64_t kTiffHeaderSize = 8;

// An entry is 12 bytes (tag, type, count, value field) after the 2-byte entry count, so directory
// 8, entry 1 starts at 22.
std::uint64_t EntryOffset(std::uint64_t directory, std::uint64_t k) { return directory + 2 + kEntrySize * k; }

// Entries of the directory that lie wholly inside the data.
std::uint64_t WholeEntries(bool littleEndian, ExifBytes data, std::uint64_t directory) {
    const std::uint64_t declared = ReadUnsigned(littleEndian, data, directory, 2);
    // The callers have checked that the 2 count bytes fit. With 100 bytes of data and a directory
    // at 50, room is (100 - 52) / 12 = 4, so a declared count of 10 yields 4 entries.
    const std::uint64_t room = (data.size() - (directory + 2)) / kEntrySize;
    return declared < room ? declared : room;
}

// Formats every entry of the directory at d and collects, in walk order, the offsets of the
// sub-directories to walk next. False when an entry's type ends the directory early.
bool ListEntries(bool littleEndian, ExifBytes data, std::uint64_t d, InfoList& list, std::string& line,
                 std::vector<std::uint64_t>& subDirectories) {
    const std::uint64_t entries = WholeEntries(littleEndian, data, d);
    for (std::uint64_t k = 0; k < entries; ++k) {
        const std::uint64_t e = EntryOffset(d, k);
        const auto tag = static_cast<std::uint16_t>(ReadUnsigned(littleEndian, data, e, 2));
        const auto type = static_cast<std::uint16_t>(ReadUnsigned(littleEndian, data, e + 2, 2));
        const unsigned size = ComponentSize(type);
        // A type of unknown size ends the directory: later entries are not formatted and no
        // sub-directory of it is followed.
        if (size == 0) return false;
        const std::uint32_t count = ReadUnsigned(littleEndian, data, e + 4, 4);
        const std::uint64_t bytes = std::uint64_t{count} * size;
        // A value of up to 4 bytes sits in the entry's own value field at e + 8; three 2-byte
        // components make 6 bytes, so the field is read as an offset instead.
        const std::uint64_t valuePos = bytes <= 4 ? e + 8 : ReadUnsigned(littleEndian, data, e + 8, 4);
        // An entry whose value runs past the data is left out silently, but the pointer passes
        // below still see its tag.
        if (InsideData(data, valuePos, bytes)) {
            FormatEntry(littleEndian, data, tag, type, count, valuePos, list, line);
        }
    }
    // All Exif pointers are collected before any Interoperability pointer, whatever their order
    // among the entries; the value field is taken as an offset without checking type or count, and
    // bounds are checked only when popped.
    for (std::uint16_t pointerTag : {kExifPointerTag, kInteroperabilityPointerTag}) {
        for (std::uint64_t k = 0; k < entries; ++k) {
            const std::uint64_t e = EntryOffset(d, k);
            if (ReadUnsigned(littleEndian, data, e, 2) == pointerTag) {
                subDirectories.push_back(ReadUnsigned(littleEndian, data, e + 8, 4));
            }
        }
    }
    return true;
}

void ComposeHeading(HeadingStyle style, unsigned index, std::string& line) {
    static constexpr char kCamera[] = "Inbedded Camera Information";
    line.clear();
    AppendRightAligned(line, kCamera, 30);
    line += "<=>";
    if (style == HeadingStyle::Tiff) {
        line += "Image File Directory(\"IFD\") for Image #";
        // Image numbers start from 1, so index 0 heads as #1.
        AppendDecimal(line, std::int64_t{index} + 1);
    } else if (index == 0) {
        line += "Image File Directory(\"IFD\") for Main Image";
    } else if (index == 1) {
        line += "Image File Directory(\"IFD\") for Imbedded Thumbnail Image";
    } else {
        line += "Image File Directory(\"IFD\") for Unknown Image";
    }
}

}  // namespace

void WalkDirectory(bool littleEndian, ExifBytes data, std::uint64_t offset, InfoList& list, std::string& line,
                   WalkedDirectories& walked) {
    // Directories still to walk, the next one on top: children are pushed in reverse, so the
    // order is the one a recursive walk would give.
    std::vector<std::uint64_t> pending{offset};
    std::vector<std::uint64_t> subDirectories;
    while (!pending.empty()) {
        const std::uint64_t d = pending.back();
        pending.pop_back();
        if (!InsideData(data, d, 2) || !walked.FirstVisit(d)) continue;
        subDirectories.clear();
        // Entries formatted before a failing type stay in the list; only the children go unwalked.
        if (!ListEntries(littleEndian, data, d, list, line, subDirectories)) continue;
        pending.insert(pending.end(), subDirectories.rbegin(), subDirectories.rend());
    }
}

bool ListDirectoryChain(bool littleEndian, ExifBytes data, HeadingStyle style, InfoList& list,
                        std::string& line) {
    // Fewer than 8 header bytes gives a single error line at key 0.
    if (!InsideData(data, 0, kTiffHeaderSize)) {
        InsertSorted(list, kCorruptedDataError, 0);
        return false;
    }
    WalkedDirectories walked;
    std::uint64_t d = ReadUnsigned(littleEndian, data, 4, 4);
    // Only a next offset of 0 ends the chain; the first directory is walked wherever it is.
    for (unsigned index = 0; (index == 0 || d != 0) && InsideData(data, d, 2) && !walked.Contains(d); ++index) {
        sectionBase = 1000u * index;
        ComposeHeading(style, index, line);
        // Index 2 puts a blank line at 1999 and the heading at 2000. The first directory of a
        // non-TIFF heading gets no blank line, which would otherwise need key 0 - 1.
        if (style == HeadingStyle::Tiff || index > 0) InsertSorted(list, " ", sectionBase - 1);
        InsertSorted(list, line, sectionBase);
        WalkDirectory(littleEndian, data, d, list, line, walked);
        // The next-directory offset follows the declared entries, not the whole ones: directory 8
        // with 3 entries gives 8 + 2 + 36 = 46.
        const std::uint64_t next = EntryOffset(d, ReadUnsigned(littleEndian, data, d, 2));
        // A next-offset field that does not fit counts as 0 and ends the chain.
        d = InsideData(data, next, 4) ? ReadUnsigned(littleEndian, data, next, 4) : 0;
    }
    return true;
}
