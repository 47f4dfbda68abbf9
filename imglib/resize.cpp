// Two-tap bilinear resampling of RGB pixels. The sampling grid is anchored at the top-left
// corner: destination pixel (j, i) samples source position (j x xs, i x ys), and only the two
// nearest columns and rows take part, so shrinking skips the pixels in between.
#include <algorithm>
#include <memory>
#include <new>

#include "imglib/imglib.h"
#include "imglib/thread_state.h"

namespace {

// Where destination column j samples: byte offsets of its two source pixels and their
// weights. The same for every row, so computed once per call.
struct ColumnTap {
    std::size_t left;
    std::size_t right;
    double leftWeight;
    double rightWeight;
};

void ComputeTaps(ColumnTap* taps, std::int32_t sourceWidth, std::int32_t destinationWidth) {
    const double xs = static_cast<double>(sourceWidth) / destinationWidth;
    const double lastColumn = sourceWidth - 1;
    for (std::int32_t j = 0; j < destinationWidth; ++j) {
        const double fx = std::min(j * xs, lastColumn);
        const auto x0 = static_cast<std::int32_t>(fx);
        const std::int32_t x1 = std::min(x0 + 1, sourceWidth - 1);
        taps[j] = {static_cast<std::size_t>(x0) * 3, static_cast<std::size_t>(x1) * 3, (x0 + 1) - fx, fx - x0};
    }
}

// One source row resampled horizontally into doubles, three per destination column.
void ResampleRow(const std::uint8_t* row, const ColumnTap* taps, std::int32_t destinationWidth, double* out) {
    for (std::int32_t j = 0; j < destinationWidth; ++j, out += 3) {
        const std::uint8_t* a = row + taps[j].left;
        const std::uint8_t* b = row + taps[j].right;
        const double w0 = taps[j].leftWeight, w1 = taps[j].rightWeight;
        out[0] = a[0] * w0 + b[0] * w1;
        out[1] = a[1] * w0 + b[1] * w1;
        out[2] = a[2] * w0 + b[2] * w1;
    }
}

void BlendRows(const double* upper, const double* lower, double wy0, double wy1, std::size_t bytes,
               std::uint8_t* out) {
    for (std::size_t k = 0; k < bytes; ++k)
        out[k] = static_cast<std::uint8_t>(static_cast<int>(upper[k] * wy0 + lower[k] * wy1));
}

}  // namespace

std::int32_t ImgResizeRgb(const std::uint8_t* source, std::int32_t sourceWidth, std::int32_t sourceHeight,
                          std::uint8_t* destination, std::int32_t destinationWidth,
                          std::int32_t destinationHeight) {
    return RecordCall([&](ImgContext& context) -> std::int32_t {
        if (!source || !destination || sourceWidth <= 0 || sourceHeight <= 0 || destinationWidth <= 0 ||
            destinationHeight <= 0) {
            context.error = kImgBadArgument;
            return 0;
        }
        const std::size_t rowValues = static_cast<std::size_t>(destinationWidth) * 3;
        std::unique_ptr<double[]> scratch(new (std::nothrow) double[2 * rowValues]);
        std::unique_ptr<ColumnTap[]> taps(new (std::nothrow) ColumnTap[static_cast<std::size_t>(destinationWidth)]);
        if (!scratch || !taps) {
            context.error = kImgNoMemory;
            return 0;
        }
        ComputeTaps(taps.get(), sourceWidth, destinationWidth);
        const double ys = static_cast<double>(sourceHeight) / destinationHeight;
        const std::size_t sourceStride = static_cast<std::size_t>(sourceWidth) * 3;
        double* upper = scratch.get();
        double* lower = scratch.get() + rowValues;
        for (std::int32_t i = 0; i < destinationHeight; ++i) {
            const double t = std::min(i * ys, static_cast<double>(sourceHeight - 1));
            const auto y0 = static_cast<std::int32_t>(t);
            const std::int32_t y1 = std::min(y0 + 1, sourceHeight - 1);
            ResampleRow(source + static_cast<std::size_t>(y0) * sourceStride, taps.get(), destinationWidth, upper);
            ResampleRow(source + static_cast<std::size_t>(y1) * sourceStride, taps.get(), destinationWidth, lower);
            BlendRows(upper, lower, (y0 + 1) - t, t - y0, rowValues,
                      destination + static_cast<std::size_t>(i) * rowValues);
        }
        return 1;
    });
}
