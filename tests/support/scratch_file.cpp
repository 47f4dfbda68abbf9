/*
 * Creates a uniquely named folder under the system temporary directory, writes test files into it
 * on request, and deletes the folder with its contents on destruction.
 */
#include "support/scratch_file.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

ScratchDir::ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "brimsett-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so the edited pattern becomes the folder's path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

fs::path ScratchDir::Write(const std::string& name, const std::vector<unsigned char>& bytes) const {
    fs::path file = path_ / name;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
}

}  // namespace testsupport
