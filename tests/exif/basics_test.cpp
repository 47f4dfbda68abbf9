// The byte-order reader, the sorted insertion and the shape of the tag catalogue.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "exif/byte_order.h"
#include "exif/insert_sorted.h"
#include "exif/list_lines.h"
#include "exif/tag_catalogue.h"
#include "exif/tiff_builder.h"

using namespace exiftest;

// Bytes are combined most significant first when littleEndian is false and least significant first
// otherwise; 0xF8 is not sign-extended, and bytes past the end read as zeros but keep their place,
// so 4 bytes at offset 3 give 0xF89A0000 big-endian and 0x00009AF8 little-endian.
TEST(ReadUnsigned, CombinesBytesInEitherOrderWithoutSignExtension) {
    const Bytes data{0x12, 0x34, 0x56, 0xF8, 0x9A};
    struct Case {
        bool littleEndian;
        std::uint64_t offset;
        unsigned width;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {false, 0, 1, 0x12},       {true, 0, 1, 0x12},          {false, 0, 2, 0x1234},
        {true, 0, 2, 0x3412},      {false, 1, 4, 0x3456F89A},   {true, 1, 4, 0x9AF85634},
        {false, 3, 2, 0xF89A},     {true, 3, 2, 0x9AF8},        {false, 3, 4, 0xF89A0000},  // past the end: zeros
        {true, 3, 4, 0x00009AF8},  {true, 5, 4, 0},             {false, ~std::uint64_t{0} - 1, 4, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadUnsigned(c.littleEndian, data, c.offset, c.width), c.expected)
            << (c.littleEndian ? "II" : "MM") << " offset " << c.offset << " width " << c.width;
    }
}

// A range must lie within the size: an empty range right at the end (16, 0) passes, one past it
// (17, 0) fails, and 8 plus a length near the 64-bit maximum wraps to 3, which a plain sum check
// would let through, but it is refused.
TEST(InsideData, RefusesRangesThatWrapOrRunPastTheEnd) {
    const Bytes data(16);
    EXPECT_TRUE(InsideData(data, 0, 16));
    EXPECT_TRUE(InsideData(data, 16, 0));
    EXPECT_FALSE(InsideData(data, 15, 2));
    EXPECT_FALSE(InsideData(data, 17, 0));
    EXPECT_FALSE(InsideData(data, 8, ~std::uint64_t{0} - 4));
}

// Lines stay in ascending key order, 0 first and 0xFFFFFFFF last, and lines with equal keys keep
// the order they were inserted in, as b1, b2, b3 show.
TEST(InsertSorted, KeepsKeyOrderAndInsertionOrderWithinAKey) {
    VectorInfoList list;
    const std::pair<const char*, std::uint32_t> inserts[] = {
        {"b1", 20}, {"a", 10}, {"blank", 0xFFFFFFFFu}, {"b2", 20}, {"c", 30}, {"zero", 0}, {"b3", 20}, {"a2", 10}};
    for (const auto& [text, key] : inserts) InsertSorted(list, text, key);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"zero", "a", "a2", "b1", "b2", "b3", "c", "blank"}));
    EXPECT_EQ(Keys(list), (std::vector<std::uint32_t>{0, 10, 10, 20, 20, 20, 30, 0xFFFFFFFFu}));
}

TEST(InsertSorted, GoesBeforeTheFirstGreaterKeyEvenInAnUnsortedList) {
    VectorInfoList list;
    list.InsertAt(0, "fifty", 50);
    list.InsertAt(1, "five", 5);
    // The new line goes before the first line whose key is greater: 50 > 10 puts "ten" at index 0,
    // although the 5 after it is smaller.
    InsertSorted(list, "ten", 10);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"ten", "fifty", "five"}));
}

// A list that offers only the three basic operations, as the browser's list widget may.
class ScanOnlyList : public InfoList {
public:
    std::size_t Count() const override { return lines.size(); }
    std::uint32_t KeyAt(std::size_t index) const override { return lines[index].second; }
    void InsertAt(std::size_t index, const std::string& text, std::uint32_t key) override {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index), {text, key});
    }
    // Text and key pairs in list order; the three overrides read and insert here without any
    // search help.
    std::vector<std::pair<std::string, std::uint32_t>> lines;
};

// Both lists must end in the same order; sorting the keys gives 0 (insert 7), 10 (1, 6), 20 (10),
// 500 (0, 2, 8), 999 (4), 1000 (3), 1410 (9), 0xFFFFFFFF (5), which is the expected list.
TEST(InsertSorted, SameOrderInAListThatCanOnlyBeScanned) {
    ScanOnlyList scanned;
    VectorInfoList searched;
    const std::uint32_t keys[] = {500, 10, 500, 1000, 999, 0xFFFFFFFFu, 10, 0, 500, 1410, 20};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        InsertSorted(scanned, std::to_string(i), keys[i]);
        InsertSorted(searched, std::to_string(i), keys[i]);
    }
    std::vector<std::string> scannedTexts;
    for (const auto& line : scanned.lines) scannedTexts.push_back(line.first);
    EXPECT_EQ(scannedTexts, Texts(searched));
    EXPECT_EQ(scannedTexts, (std::vector<std::string>{"7", "1", "6", "10", "0", "2", "8", "4", "3", "9", "5"}));
}

// Tags must be distinct, so the set size equals kTagCatalogueSize; the uncatalogued key lies above
// 700, so tags missing from the catalogue sort after every catalogued one.
TEST(TagCatalogue, Has87DistinctTagsWithNamesThatFitAndKeysInRange) {
    std::set<std::uint16_t> tags;
    for (const TagInfo& row : TagCatalogue) {
        tags.insert(row.tag);
        EXPECT_LE(std::string(row.name).size(), 28u) << row.name;
        EXPECT_GE(row.sortKey, 10u) << row.name;
        EXPECT_LE(row.sortKey, 700u) << row.name;
    }
    EXPECT_EQ(tags.size(), kTagCatalogueSize);
    EXPECT_GT(kUncataloguedSortKey, 700u);
    EXPECT_LT(kUncataloguedSortKey, 999u);
}

TEST(TagCatalogue, SpotRows) {
    struct Row {
        std::size_t index;
        std::uint16_t tag;
        const char* name;
        std::uint16_t key;
    };
    const Row rows[] = {{0, 256, "Image Width", 250},           {8, 271, "Make", 10},
                        {21, 306, "Date/Time", 30},             {28, 514, "JPEG Interchange Fmt Length", 470},
                        {32, 33421, "CFA Repeat Pattern Dim.", 610}, {60, 37386, "Focal Length", 51},
                        {82, 1, "Interoperability Index", 700}, {83, 2, "Interoperability Version", 700},
                        {86, 4098, "Related Image Length", 280}};
    for (const Row& r : rows) {
        const TagInfo& row = TagCatalogue[r.index];
        EXPECT_EQ(row.tag, r.tag) << r.name;
        EXPECT_STREQ(row.name, r.name);
        EXPECT_EQ(row.sortKey, r.key) << r.name;
        // FindTagInfo must return the address of the catalogue row itself, and nullptr for a tag
        // that is absent, such as 5.
        EXPECT_EQ(FindTagInfo(r.tag), &row) << r.name;
    }
    EXPECT_EQ(FindTagInfo(5), nullptr);
    EXPECT_EQ(FindTagInfo(34853)->interpreter, nullptr);  // GPS pointer: a plain number
}
