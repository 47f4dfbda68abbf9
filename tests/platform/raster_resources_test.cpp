// Finding embedded resources by numeric id and type.
#include <gtest/gtest.h>

#include "platform/resources.h"

namespace {

const std::uint8_t kBitmapBytes[] = {1, 2, 3};
const std::uint8_t kDataBytes[] = {9};
// Both entries share id 64001 but differ in type, so a lookup must match both fields to return the
// right bytes.
const EmbeddedResource kTestResources[] = {
    {static_cast<std::uint32_t>(ResourceType::Bitmap), 64001, kBitmapBytes, sizeof kBitmapBytes},
    {static_cast<std::uint32_t>(ResourceType::RcData), 64001, kDataBytes, sizeof kDataBytes},
};
// Constructing this static registration adds the table to what FindResource searches in the
// program module, before main runs.
const ResourceTableRegistration kTestRegistration(kTestResources, 2);

}  // namespace

TEST(Resources, FoundByIdAndType) {
    const EmbeddedResource* bitmap = FindResource(ProgramModule(), 64001, ResourceType::Bitmap);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(ResourceBytes(bitmap).size(), 3u);
    EXPECT_EQ(ResourceBytes(bitmap)[2], 3);
    const EmbeddedResource* data = FindResource(nullptr, 64001, ResourceType::RcData);
    ASSERT_NE(data, nullptr) << "a null module is the program's";
    EXPECT_EQ(ResourceBytes(data)[0], 9);
}

TEST(Resources, OtherNamesTypesAndModulesFindNothing) {
    EXPECT_EQ(FindResource(ProgramModule(), 64002, ResourceType::Bitmap), nullptr);
    EXPECT_EQ(FindResource(ProgramModule(), 64001, ResourceType::Dialog), nullptr);
    // A string name is a different key: the digits as text do not match the numeric id.
    EXPECT_EQ(FindResource(ProgramModule(), "64001", ResourceType::Bitmap), nullptr);
    alignas(16) static char otherModule[16];
    // A module other than the program's, here a static buffer cast to Module*, finds nothing.
    EXPECT_EQ(FindResource(reinterpret_cast<Module*>(otherModule), 64001, ResourceType::Bitmap), nullptr);
    // A null resource gives an empty byte span.
    EXPECT_TRUE(ResourceBytes(nullptr).empty());
}
