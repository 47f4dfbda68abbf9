// Feeds arbitrary bytes to the Exif reader through a file, as the browser does: once as a JPEG
// file (segment scan, Exif segment) and once as a TIFF file (header, whole-file walk). Besides
// the sanitizers it checks what every listing promises: keys in order and lines inside the
// line buffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "exif/exif_files.h"
#include "exif/info_list.h"
#include "exif/value_interpreter.h"
#include "fuzz/fuzz_support.h"

namespace {

const fuzzsupport::ScratchFile kScratch("exif_fuzzer", "");

void CheckListing(const VectorInfoList& list, bool result) {
    const auto& lines = list.lines();
    const bool sorted = std::is_sorted(lines.begin(), lines.end(),
                                       [](const auto& a, const auto& b) { return a.key < b.key; });
    const bool fits = std::all_of(lines.begin(), lines.end(),
                                  [](const auto& line) { return line.text.size() < kLineBufferSize; });
    // A failed read leaves exactly its one error line.
    const bool failureIsOneLine = result || (lines.size() == 1 && lines[0].key == 0);
    if (!sorted || !fits || !failureIsOneLine) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!kScratch.Write(data, size)) return 0;
    VectorInfoList list;
    CheckListing(list, ReadExifFromJpeg(kScratch.Path(), list));
    list.Clear();
    CheckListing(list, ReadExifFromTiff(kScratch.Path(), list));
    return 0;
}
