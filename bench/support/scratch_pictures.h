#pragma once
// The large pictures the benchmarks measure are made at start-up, by ImageMagick or the
// libjpeg tools, from the corpus's largest camera picture, into a private folder that goes
// away with the run.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace benchsupport {

// 4032 x 3024, the corpus's largest camera picture.
std::filesystem::path CameraPicture();

// True when the camera picture is there; otherwise says so under the benchmark's name.
bool HaveCameraPicture(const char* benchmark);

// The two depths the palette formats are measured at, as a name and ImageMagick's options:
// 256 colours, undithered, and 24-bit true colour.
const std::vector<std::pair<std::string, std::string>>& PaletteAndTrueColour();

// `path` in single quotes for the shell.
std::string Quoted(const std::filesystem::path& path);

// Runs the shell `command`, its complaints silenced; true when it succeeded and `target`
// exists.
bool MakeWithShell(const std::string& command, const std::filesystem::path& target);

// /tmp/<benchmark>.XXXXXX, removed with everything in it when the object goes.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& benchmark);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool Made() const { return !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace benchsupport
