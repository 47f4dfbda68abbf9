#pragma once
// Device-dependent bitmaps (DDBs): made from a packed DIB for a device, copied into a
// device context, and read back as a packed DIB. Each step sets its code on the context.
#include <cstdint>

#include "imglib/thread_state.h"
#include "platform/global_memory.h"
#include "platform/raster.h"

// A DDB compatible with `dc` (the screen's when null) from a packed DIB; a given palette is
// selected and realised first, else on a palette-based device one built from the DIB's table.
DeviceBitmap* DibToDdb(ImgContext& context, MemHandle dib, Palette* palette, DeviceContext* dc);

// Copies width x height of the DDB from (sourceX, sourceY) to (x, y) of the target, through
// a compatible memory context, unscaled.
bool DrawDdb(ImgContext& context, DeviceContext* target, DeviceBitmap* ddb, std::int32_t x, std::int32_t y,
             std::int32_t sourceX, std::int32_t sourceY, std::int32_t width, std::int32_t height,
             Palette* palette);

// The DDB as a new bottom-up packed DIB at the bitmap's own depth, read through `screen`.
MemHandle DdbToDib(ImgContext& context, DeviceBitmap* ddb, Palette* palette, DeviceContext* screen);
