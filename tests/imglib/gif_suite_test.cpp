// The GIF test suite of the picture corpus: each case's first frame against the suite's
// expected frame, compared at the frame's own size, except where our rules differ on
// purpose (the table below says what we do instead).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gif_fixture.h"
#include "imglib/imglib.h"
#include "support/corpus.h"

using namespace giftest;

namespace {

// Cases where we deliberately differ from the suite's expectation.
struct OurRule {
    std::int32_t error;          // the code we record
    std::int32_t width, height;  // on success: the frame we return
    // Printed with the failing check, so a mismatch says which rule applies.
    const char* why;
};

// Keyed by the suite's test name as listed in its TESTS file. A listed case is checked only for
// its error code and, on kImgOk, for the frame size, never pixel by pixel.
const std::map<std::string, OurRule> kOurRules = {
    {"no-data", {kImgReadError, 0, 0, "no image in the file: a read error; the suite shows an empty screen"}},
    {"image-zero-width", {kImgNoMemory, 0, 0, "an empty frame gets no buffer; the suite shows the screen"}},
    {"image-zero-height", {kImgNoMemory, 0, 0, "an empty frame gets no buffer; the suite shows the screen"}},
    {"image-zero-size", {kImgNoMemory, 0, 0, "an empty frame gets no buffer; the suite shows the screen"}},
    {"invalid-colors", {kImgOk, 1, 1, "an index beyond the 2-entry table is black; the suite rejects the frame"}},
    {"invalid-code",
     {kImgOk, 2, 2,
      "the first code (7, past the table) is taken as index 7 and undefined codes repeat the previous string, "
      "all black; the suite rejects the frame"}},
    {"plain-text",
     {kImgOk, 40, 8, "the plain-text extension is skipped and the image after it decoded; the suite renders nothing"}},
    {"image-outside-bg",
     {kImgOk, 2, 2, "the frame comes whole at its own size; the suite clips it to the screen it lies outside"}},
    {"image-overlap-bg", {kImgOk, 2, 2, "the frame comes whole at its own size; the suite clips it to the screen"}},
    {"images-overlap",
     {kImgOk, 1, 1, "the first image alone (red); the suite paints the second image over it in the same frame"}},
    {"dispose-restore-previous",
     {kImgOk, 2, 2, "the first image alone (black); the suite paints the next image over it in the same frame"}},
};

// Cases the suite expects no frame from, and the code we refuse them with.
const std::map<std::string, std::int32_t> kRefused = {
    {"zero-width", kImgReadError},  {"zero-height", kImgReadError},   {"zero-size", kImgReadError},
    {"max-size", kImgReadError},    {"overflow-codes", kImgBadGif},   {"overflow-codes-max", kImgBadGif},
};

// The .conf files are INI: [section] lines and key = value lines.
std::map<std::string, std::string> ReadConf(const std::filesystem::path& path) {
    // Keys come back as "section.key", so a width line under [config] becomes "config.width", and
    // lines before any section get a leading dot. Blank lines, lines starting with # and lines
    // without = are skipped, and a file that cannot be opened gives an empty map.
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // Without a closing bracket, find returns npos and everything after '[' becomes the
            // section name.
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        // Spaces before the = and after it are trimmed; spaces at the end of the value are kept.
        std::size_t keyEnd = line.find_last_not_of(' ', equals - 1);
        std::size_t valueStart = line.find_first_not_of(' ', equals + 1);
        std::string key = keyEnd == std::string::npos ? "" : line.substr(0, keyEnd + 1);
        // An empty value is stored as an empty string, not skipped.
        values[section + "." + key] = valueStart == std::string::npos ? "" : line.substr(valueStart);
    }
    return values;
}

// One test name per line of the TESTS file; blank lines are dropped, and a missing file gives an
// empty list.
std::vector<std::string> ReadTestNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::ifstream in(dir / "TESTS");
    std::string name;
    while (std::getline(in, name))
        if (!name.empty()) names.push_back(name);
    return names;
}

// Our frame against the expected screen's top-left corner: opaque pixels must match, and
// pixels the suite leaves transparent must carry the transparent colour we report.
void ExpectFrameMatches(const std::string& name, const Decoded& ours, const std::vector<unsigned char>& rgba,
                        int screenWidth, int screenHeight) {
    ASSERT_LE(ours.width, screenWidth) << name;
    ASSERT_LE(ours.height, screenHeight) << name;
    // The expected picture covers the whole screen at four bytes per pixel, so the frame is
    // compared against its top-left corner only.
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(screenWidth) * screenHeight * 4) << name;
    int mismatches = 0;
    for (int y = 0; y < ours.height; ++y) {
        for (int x = 0; x < ours.width; ++x) {
            const unsigned char* e = &rgba[(static_cast<std::size_t>(y) * screenWidth + x) * 4];
            Rgb got = ours.At(x, y);
            // Alpha 255 marks an opaque pixel, which must match exactly.
            if (e[3] == 255) {
                // Every mismatch is counted, but only the first three are reported, so one broken
                // case does not flood the log.
                if (!(got == Rgb{e[0], e[1], e[2]}) && ++mismatches <= 3)
                    ADD_FAILURE() << name << " pixel " << x << "," << y;
            } else {
                // Packed as 0x00BBGGRR, the form ImgReadGif reports transparency in, so pure red
                // gives 0x0000FF.
                std::int32_t colorRef = got.blue << 16 | got.green << 8 | got.red;
                if (colorRef != ours.transparent && ++mismatches <= 3)
                    ADD_FAILURE() << name << " pixel " << x << "," << y << " should be the transparent colour";
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << name;
}

}  // namespace

TEST(GifSuite, FirstFramesMatchTheSuite) {
    REQUIRE_CORPUS(dir, "gif-test-suite");
    std::vector<std::string> names = ReadTestNames(dir);
    ASSERT_FALSE(names.empty());
    std::set<std::string> seen;
    int compared = 0;
    for (const std::string& name : names) {
        // Names are kept so that every entry of both tables can be checked against the suite after
        // the loop.
        seen.insert(name);
        auto conf = ReadConf(dir / (name + ".conf"));
        // Each case's conf names its GIF under config.input.
        Decoded ours = DecodeFile(dir / conf["config.input"]);

        if (auto rule = kOurRules.find(name); rule != kOurRules.end()) {
            EXPECT_EQ(ours.error, rule->second.error) << name << ": " << rule->second.why;
            if (rule->second.error == kImgOk) {
                EXPECT_EQ(ours.width, rule->second.width) << name;
                EXPECT_EQ(ours.height, rule->second.height) << name;
            }
            continue;
        }
        if (auto refused = kRefused.find(name); refused != kRefused.end()) {
            // A refused case must be one the suite itself expects no frame from.
            EXPECT_TRUE(conf["config.frames"].empty()) << name << " has frames in the suite";
            EXPECT_EQ(ours.error, refused->second) << name;
            continue;
        }
        // A case in neither table that the suite expects no frame from fails here until it is
        // listed in one of them.
        ASSERT_FALSE(conf["config.frames"].empty()) << name << ": the suite expects no frame; list it above";
        ASSERT_EQ(ours.error, kImgOk) << name;
        auto expected = testsupport::ReadWholeFile(dir / conf["frame0.pixels"]);
        // std::stoi throws if the conf lacks a width or height.
        ExpectFrameMatches(name, ours, expected, std::stoi(conf["config.width"]), std::stoi(conf["config.height"]));
        ++compared;
    }
    // An entry the suite no longer lists fails, so stale rules are caught.
    for (const auto& [name, rule] : kOurRules) EXPECT_TRUE(seen.count(name)) << name << " is not in the suite";
    for (const auto& [name, code] : kRefused) EXPECT_TRUE(seen.count(name)) << name << " is not in the suite";
    EXPECT_GE(compared, 60) << "most of the suite is compared pixel by pixel";
}

TEST(GifSuite, TransparencyAgreesWithTheSuite) {
    REQUIRE_CORPUS(dir, "gif-test-suite");
    struct Case {
        const char* file;
        std::int32_t transparent;
    };
    // transparent.gif names entry 2, red, as 0x00BBGGRR. The others name an index no pixel
    // uses (255, black beyond the table) or leave the flag clear.
    const Case cases[] = {{"transparent.gif", 0x0000FF}, {"invalid-transparent.gif", 0},
                          {"disabled-transparent.gif", -1}, {"unset-transparent.gif", -1}};
    for (const Case& c : cases) {
        Decoded ours = DecodeFile(dir / c.file);
        ASSERT_EQ(ours.error, kImgOk) << c.file;
        EXPECT_EQ(ours.transparent, c.transparent) << c.file;
    }
}
