// The block transfer: an unscaled copy of a rectangle, clipped to both surfaces.
#include <algorithm>
#include <cstring>

#include "platform/raster_objects.h"

namespace {

struct SurfaceView {
    std::uint32_t* pixels;
    std::int64_t width;
    std::int64_t height;
};

// A memory context reads and writes its selected bitmap, and other kinds use their own pixels. A
// screen context has null pixels and size 0, so every copy to or from it clips to nothing.
SurfaceView ViewOf(DeviceContext* dc) {
    if (dc->kind == DeviceContext::Kind::Memory)
        return {dc->bitmap->pixels.data(), dc->bitmap->width, dc->bitmap->height};
    return {dc->pixels, dc->width, dc->height};
}

// Moves a start coordinate that lies before 0 up to 0 on both sides of the copy.
void ClipStart(std::int64_t& a, std::int64_t& b, std::int64_t& extent) {
    // Example: a = -3, b = 2 and extent 10 shift by 3 to a = 0, b = 5 and extent 7.
    const std::int64_t shift = std::max<std::int64_t>({0, -a, -b});
    a += shift;
    b += shift;
    extent -= shift;
}

}  // namespace

bool BitBlt(DeviceContext* target, std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
            DeviceContext* source, std::int32_t sx, std::int32_t sy, std::uint32_t rop) {
    auto guard = RasterLock();
    if (!IsLive(target) || !IsLive(source) || rop != kSrcCopy) return false;
    if (!(target->device->traits.rasterCaps & kRcBitBlt) || target->device->traits.faults.failBlockTransfer)
        return false;
    const SurfaceView to = ViewOf(target), from = ViewOf(source);
    std::int64_t tx = x, ty = y, fx = sx, fy = sy, width = cx, height = cy;  // 64 bits: no wrap
    ClipStart(tx, fx, width);
    ClipStart(ty, fy, height);
    // The ends are clipped to both surfaces. A width or height at or below zero copies nothing,
    // and the call still returns true.
    width = std::min({width, to.width - tx, from.width - fx});
    height = std::min({height, to.height - ty, from.height - fy});
    for (std::int64_t row = 0; row < height && width > 0; ++row) {
        // memmove is used because the target and source may be the same context.
        std::memmove(to.pixels + (ty + row) * to.width + tx, from.pixels + (fy + row) * from.width + fx,
                     static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    }
    return true;
}
