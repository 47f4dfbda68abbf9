/*
 * Locates the corpus camera picture and makes scratch pictures from it with shell commands, inside
 * a temporary folder that the ScratchFolder object owns. Paths go through Quoted before they join
 * a command, and MakeWithShell judges success by both the exit status and the target's existence.
 */
#include "bench/support/scratch_pictures.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace benchsupport {

namespace fs = std::filesystem;

fs::path CameraPicture() { return fs::path(BRIMSETT_CORPUS_DIR) / "exif-samples/jpg/tests/42_IndexError.jpg"; }

bool HaveCameraPicture(const char* benchmark) {
    const fs::path source = CameraPicture();
    if (fs::exists(source)) return true;
    std::printf("%s: corpus picture %s is absent; nothing to measure\n", benchmark, source.c_str());
    return false;
}

const std::vector<std::pair<std::string, std::string>>& PaletteAndTrueColour() {
    static const std::vector<std::pair<std::string, std::string>> variants{
        {"8bit", "+dither -colors 256 -type Palette"}, {"24bit", "-type TrueColor"}};
    return variants;
}

std::string Quoted(const fs::path& path) {
    std::string quoted = "'";
    // Each single quote becomes '\'' (close the quote, an escaped quote, reopen), so a'b gives
    // 'a'\''b' and no character of the path reaches the shell unquoted.
    for (char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool MakeWithShell(const std::string& command, const fs::path& target) {
    const std::string silenced = command + " 2>/dev/null";
    // A zero exit alone is not enough: the tool must also have left the target file behind.
    return std::system(silenced.c_str()) == 0 && fs::exists(target);
}

ScratchFolder::ScratchFolder(const std::string& benchmark) {
    std::string name = "/tmp/" + benchmark + ".XXXXXX";
    std::vector<char> folderTemplate(name.begin(), name.end());
    folderTemplate.push_back('\0');
    // mkdtemp fills in the XXXXXX in place and returns null on failure, which leaves path_ empty
    // so Made() is false and the destructor removes nothing.
    if (mkdtemp(folderTemplate.data())) path_ = folderTemplate.data();
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (Made()) fs::remove_all(path_, ignored);
}

}  // namespace benchsupport
