// brimsett-info: the information list of picture files on standard output, for scripts,
// comparisons with other tools and benchmarks.
//
//   brimsett-info [--keys] FILE...      the Exif/TIFF lines, in list order, one per line
//   brimsett-info --decode [--fit WxH] FILE...
//                                       "WxH" of the decoded (or fitted) picture, or "error N"
//   brimsett-info [--ppm] --fit WxH FILE...
//   brimsett-info --ppm FILE...         the decoded (or fitted) picture as binary PPM
//
// With several files, the listing and the decode lines of each file follow a line
// "==> FILE <==". Exit status: 0 when every file succeeded, 1 otherwise, 2 for bad usage.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "exif/exif_files.h"
#include "exif/info_list.h"
#include "tools/picture_loader.h"

namespace {

struct Options {
    bool keys = false;
    bool decode = false;
    bool ppm = false;
    bool fit = false;
    std::int32_t boxWidth = 0;
    std::int32_t boxHeight = 0;
    std::vector<std::string> files;
};

constexpr int kUsageError = 2;

int Usage(const char* problem) {
    std::fprintf(stderr,
                 "brimsett-info: %s\n"
                 "usage: brimsett-info [--keys] FILE...\n"
                 "       brimsett-info --decode [--fit WxH] FILE...\n"
                 "       brimsett-info [--ppm] [--fit WxH] FILE...\n",
                 problem);
    return kUsageError;
}

bool ParsePositive(std::string_view text, std::int32_t& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size() && value > 0;
}

bool ParseBox(std::string_view text, Options& options) {
    const std::size_t x = text.find_first_of("xX");
    return x != std::string_view::npos && ParsePositive(text.substr(0, x), options.boxWidth) &&
           ParsePositive(text.substr(x + 1), options.boxHeight);
}

// Null on success, otherwise what is wrong with the command line.
const char* ParseOptions(int argc, char** argv, Options& options) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.files.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--keys") {
            options.keys = true;
        } else if (arg == "--decode") {
            options.decode = true;
        } else if (arg == "--ppm") {
            options.ppm = true;
        } else if (arg == "--fit") {
            if (++i == argc || !ParseBox(argv[i], options)) return "--fit needs a box WxH of positive numbers";
            options.fit = true;
        } else {
            return "unknown option";
        }
    }
    if (options.files.empty()) return "no file given";
    if (options.fit && !options.decode) options.ppm = true;
    if (options.decode && options.ppm) return "--decode prints text; it cannot go with --ppm";
    if (options.keys && (options.decode || options.ppm)) return "--keys belongs to the tag listing";
    return nullptr;
}

bool PrintListing(const std::string& path, bool keys) {
    VectorInfoList list;
    const bool listed = ReadExifInfo(path, list);
    for (const VectorInfoList::Line& line : list.lines()) {
        if (keys) std::printf("%u\t", static_cast<unsigned>(line.key));
        std::fwrite(line.text.data(), 1, line.text.size(), stdout);
        std::fputc('\n', stdout);
    }
    return listed;
}

void LoadAndFit(const std::string& path, const Options& options, LoadedPicture& picture) {
    LoadPicture(path, picture);
    if (picture.code == 0 && options.fit) ScaleIntoBox(picture, options.boxWidth, options.boxHeight);
}

bool PrintDecode(const std::string& path, const Options& options) {
    LoadedPicture picture;
    LoadAndFit(path, options, picture);
    if (picture.code != 0 || !picture.pixels.get()) {
        std::printf("error %d\n", static_cast<int>(picture.code));
        return false;
    }
    std::printf("%dx%d\n", static_cast<int>(picture.width), static_cast<int>(picture.height));
    return true;
}

bool WritePpm(const std::string& path, const Options& options) {
    LoadedPicture picture;
    LoadAndFit(path, options, picture);
    if (picture.code != 0 || !picture.pixels.get()) {
        std::fprintf(stderr, "brimsett-info: %s: error %d\n", path.c_str(), static_cast<int>(picture.code));
        return false;
    }
    const auto* pixels = static_cast<const unsigned char*>(MemLock(picture.pixels.get()));
    if (!pixels) return false;
    const std::size_t bytes = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3;
    std::printf("P6\n%d %d\n255\n", static_cast<int>(picture.width), static_cast<int>(picture.height));
    const bool written = std::fwrite(pixels, 1, bytes, stdout) == bytes;
    MemUnlock(picture.pixels.get());
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const char* problem = ParseOptions(argc, argv, options)) return Usage(problem);
    bool allSucceeded = true;
    for (const std::string& path : options.files) {
        // Headers would break the PPM stream, so pictures follow each other bare.
        if (options.files.size() > 1 && !options.ppm) std::printf("==> %s <==\n", path.c_str());
        bool succeeded = false;
        if (options.ppm) {
            succeeded = WritePpm(path, options);
        } else if (options.decode) {
            succeeded = PrintDecode(path, options);
        } else {
            succeeded = PrintListing(path, options.keys);
        }
        allSucceeded = allSucceeded && succeeded;
    }
    if (std::fflush(stdout) != 0) return 1;
    return allSucceeded ? 0 : 1;
}
