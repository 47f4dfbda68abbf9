// Placeholder until the GIF reader lands; refuses every file.
#include "imglib/imglib.h"
#include "imglib/thread_state.h"

MemHandle ImgReadGif(const char*, std::int32_t*, std::int32_t*, std::int32_t*) {
    return RecordCall([](ImgContext& context) -> MemHandle { return context.Fail(kImgBadArgument); });
}
