// Feeds arbitrary bytes to the PCX reader through a file, as the browser does, and releases
// whatever the read hands back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "imglib/imglib.h"

namespace {

const fuzzsupport::ScratchFile kScratch("pcx_fuzzer", ".pcx");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!kScratch.Write(data, size)) return 0;
    std::uint32_t width = 0, height = 0;
    MemHandle block = ImgReadPcx(kScratch.c_str(), &width, &height);
    fuzzsupport::TouchLastPixelAndFree(block, width, height);
    kScratch.Remove();  // nothing stays behind when the run ends
    return 0;
}
