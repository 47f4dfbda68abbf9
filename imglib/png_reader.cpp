// Placeholder until the Png reader lands; refuses every file.
#include "imglib/imglib.h"
#include "imglib/thread_state.h"

MemHandle ImgReadPng(const char*, std::uint32_t*, std::uint32_t*) {
    return RecordCall([](ImgContext& context) -> MemHandle { return context.Fail(kImgBadArgument); });
}
