// The reader over the real files of the picture corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exif/exif_files.h"
#include "exif/list_lines.h"
#include "exif/value_interpreter.h"
#include "support/corpus.h"

using namespace exiftest;

namespace {

// Every JPEG and TIFF file of the corpus is read without a crash, into a list that stays
// sorted by key, with every line inside the line buffer.
TEST(ExifCorpus, EveryJpegAndTiffFileIsReadIntoASortedList) {
    const std::filesystem::path root = testsupport::CorpusRoot();
    if (root.empty()) GTEST_SKIP() << "picture corpus is absent; skipping the corpus test";
    const auto files = testsupport::FilesWithExtensions(root, {".jpg", ".jpeg", ".tif", ".tiff"});
    ASSERT_GT(files.size(), 100u);
    std::size_t listed = 0;
    for (const auto& file : files) {
        VectorInfoList list;
        listed += ReadExifInfo(file.string(), list);
        const std::vector<std::uint32_t> keys = Keys(list);
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << file;
        for (const std::string& line : Texts(list)) EXPECT_LT(line.size(), kLineBufferSize) << file;
    }
    EXPECT_GT(listed, 90u);
}

struct CameraFile {
    const char* path;  // inside exif-samples
    const char* make;
    const char* model;
    const char* dateTime;
    const char* exposureTime;
    const char* fNumber;
};

// Cross-checked against exiftool 12.57 (Make, Model, ModifyDate, ExposureTime, FNumber).
// Trailing blanks of Fujifilm's and Pentax's padded texts are part of the stored value.
const CameraFile kCameraFiles[] = {
    {"jpg/Canon_40D.jpg", "Canon", "Canon EOS 40D", "2008:07:31 10:38:11", "1/160 of a second", "7.1"},
    {"jpg/Nikon_D70.jpg", "NIKON CORPORATION", "NIKON D70", "2008:07:31 10:03:44", "1/200 of a second", "9.0"},
    {"jpg/Fujifilm_FinePix_E500.jpg", "FUJIFILM", "FinePix E500   ", "2008:07:31 16:49:10", "1/80 of a second", "2.9"},
    {"jpg/Kodak_CX7530.jpg", "EASTMAN KODAK COMPANY", "KODAK CX7530 ZOOM DIGITAL CAMERA", "2008:07:31 10:39:26",
     "1/250 of a second", "4.6"},
    {"jpg/Pentax_K10D.jpg", "PENTAX Corporation ", "PENTAX K10D        ", "2008:07:31 15:56:49",
     "1/180 of a second", "11.0"},
    {"jpg/Sony_HDR-HC3.jpg", "SONY", "HDR-HC3", "2008:07:31 17:20:21", "1/60 of a second", "4.0"},
};

TEST(ExifCorpus, CameraFilesListTheirKeyTags) {
    REQUIRE_CORPUS(dir, "exif-samples");
    for (const CameraFile& camera : kCameraFiles) {
        VectorInfoList list;
        ASSERT_TRUE(ReadExifInfo((dir / camera.path).string(), list)) << camera.path;
        const std::vector<std::string> lines = Texts(list);
        const std::pair<const char*, const char*> expected[] = {{"Make", camera.make},
                                                                {"Model", camera.model},
                                                                {"Date/Time", camera.dateTime},
                                                                {"Exposure Time", camera.exposureTime},
                                                                {"F Number", camera.fNumber}};
        for (const auto& [name, value] : expected) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), NamePart(name) + value), lines.end())
                << camera.path << ": " << name << " = " << value;
        }
        // The main directory's heading comes first and the make right under it.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], NamePart("Make") + camera.make) << camera.path;
    }
}

}  // namespace
