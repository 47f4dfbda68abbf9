// Drawing RGB pixels into a device context: RGB to a DIB, the DIB to a DDB compatible with
// the target, the DDB copied in unscaled. Every temporary goes before the call returns.
#include "imglib/ddb.h"
#include "imglib/dib.h"
#include "imglib/imglib.h"
#include "platform/raster_guards.h"

std::int32_t ImgDrawRgb(DeviceContext* target, const std::uint8_t* pixels, std::int32_t width,
                        std::int32_t height, std::int32_t x, std::int32_t y, std::int32_t cx,
                        std::int32_t cy, Palette* palette) {
    return RecordCall([&](ImgContext& context) -> std::int32_t {
        if (!pixels) {
            context.error = kImgBadArgument;
            return 0;
        }
        MemOwner dib(RgbToDib(context, pixels, width, height));
        if (!dib.get()) return 0;
        OwnedBitmap ddb(DibToDdb(context, dib.get(), palette, target));
        dib.reset();
        if (!ddb.get()) return 0;
        // cx and cy only limit how much of the picture, from its top-left corner, is copied.
        return DrawDdb(context, target, ddb.get(), x, y, 0, 0, cx, cy, palette) ? 1 : 0;
    });
}
