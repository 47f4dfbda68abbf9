/*
 * Locates the picture corpus at the path compiled in as BRIMSETT_CORPUS_DIR, then lists and reads
 * its files for tests. Each filesystem call that takes an error_code reports through it, so a
 * missing or unreadable corpus yields empty paths or lists instead of throwing.
 */
#include "support/corpus.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace fs = std::filesystem;

namespace testsupport {

fs::path CorpusRoot() {
    std::error_code ec;
    fs::path root = BRIMSETT_CORPUS_DIR;
    // canonical resolves links and relative parts; if it fails it sets ec and returns an empty
    // path.
    if (fs::is_directory(root, ec)) return fs::canonical(root, ec);
    return {};
}

fs::path CorpusDir(const std::string& suite) {
    fs::path root = CorpusRoot();
    if (root.empty()) return {};
    std::error_code ec;
    fs::path dir = root / suite;
    return fs::is_directory(dir, ec) ? dir : fs::path{};
}

std::vector<fs::path> FilesWithExtensions(const fs::path& dir, const std::vector<std::string>& extensions) {
    std::vector<fs::path> files;
    std::error_code ec;
    // An iteration error ends the loop early, keeping whatever was found so far.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end()) files.push_back(it->path());
    }
    // Sorting fixes the order, since directory iteration order is unspecified.
    std::sort(files.begin(), files.end());
    return files;
}

// One read of the whole file: byte-by-byte iteration is slow under the sanitizers.
std::vector<unsigned char> ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::vector<unsigned char> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The vector is cut to the bytes actually read, in case the read stopped short.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

}  // namespace testsupport
