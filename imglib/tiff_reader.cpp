// Placeholder until the Tiff reader lands; refuses every file.
#include "imglib/imglib.h"
#include "imglib/thread_state.h"

MemHandle ImgReadTiff(const char*, std::uint32_t*, std::uint32_t*) {
    return RecordCall([](ImgContext& context) -> MemHandle { return context.Fail(kImgBadArgument); });
}
