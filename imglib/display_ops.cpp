// Placeholder until the display operations land.
#include "imglib/imglib.h"
#include "imglib/thread_state.h"

// Each entry point here runs through RecordCall, sets a failure code and returns 0 or null without
// using its arguments.
std::int32_t ImgResizeRgb(const std::uint8_t*, std::int32_t, std::int32_t, std::uint8_t*, std::int32_t,
                          std::int32_t) {
    // The code is set on the context directly and 0 returned.
    return RecordCall([](ImgContext& context) { context.error = kImgBadArgument; return 0; });
}
std::int32_t ImgDrawRgb(DeviceContext*, const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t,
                        std::int32_t, std::int32_t, std::int32_t, Palette*) {
    return RecordCall([](ImgContext& context) { context.error = kImgBadArgument; return 0; });
}
MemHandle ImgDdbToRgb(DeviceBitmap*, std::int32_t*, std::int32_t*, Palette*) {
    // Fails through the context, giving a null handle.
    return RecordCall([](ImgContext& context) -> MemHandle { return context.Fail(kImgBadArgument); });
}
DeviceBitmap* ImgLoadBitmapResource(Module*, ResourceName, Palette*) {
    // Reports a missing resource rather than a bad argument.
    return RecordCall([](ImgContext& context) -> DeviceBitmap* { context.error = kImgResourceNotFound; return nullptr; });
}
