// ImgResizeRgb: two-tap bilinear resampling on a grid anchored at the top-left corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "imglib/imglib.h"

namespace {

using Pixels = std::vector<std::uint8_t>;

// Draws from a generator shared with the caller, so successive pictures in one test differ.
Pixels RandomPicture(std::mt19937& random, int width, int height) {
    Pixels pixels(static_cast<std::size_t>(width) * height * 3);
    for (auto& byte : pixels) byte = static_cast<std::uint8_t>(random());
    return pixels;
}

Pixels Resize(const Pixels& source, int sw, int sh, int dw, int dh) {
    // Prefilled with 0xCD, so any destination byte the resize fails to write shows up as a
    // mismatch.
    Pixels out(static_cast<std::size_t>(dw) * dh * 3, 0xCD);
    EXPECT_EQ(ImgResizeRgb(source.data(), sw, sh, out.data(), dw, dh), 1);
    EXPECT_EQ(ImgGetLastError(), kImgOk);
    return out;
}

// The resampling formula written out pixel by pixel, with nothing precomputed.
Pixels Reference(const Pixels& s, int sw, int sh, int dw, int dh) {
    Pixels out(static_cast<std::size_t>(dw) * dh * 3);
    // Source pixels per destination pixel. For example, 4 to 2 gives xs = 2, and 2 to 4 gives xs =
    // 0.5.
    const double xs = static_cast<double>(sw) / dw, ys = static_cast<double>(sh) / dh;
    for (int i = 0; i < dh; ++i) {
        // The sample row is clamped to the last row. Enlarging 3 rows to 6 gives ys = 0.5, so row
        // 5 samples 2.5, clamped to 2.
        const double t = std::min(i * ys, static_cast<double>(sh - 1));
        const int y0 = static_cast<int>(t), y1 = std::min(y0 + 1, sh - 1);
        for (int j = 0; j < dw; ++j) {
            const double fx = std::min(j * xs, static_cast<double>(sw - 1));
            const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, sw - 1);
            // The two weights sum to 1. At the clamp, x1 equals x0 and w1 is 0, so the last pixel
            // is copied unchanged.
            const double w0 = (x0 + 1) - fx, w1 = fx - x0;
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int x, int y) { return s[(static_cast<std::size_t>(y) * sw + x) * 3 + c]; };
                const double upper = at(x0, y0) * w0 + at(x1, y0) * w1;
                const double lower = at(x0, y1) * w0 + at(x1, y1) * w1;
                // Truncates rather than rounds: halfway between 0 and 255 is 127.5, which becomes
                // 127.
                out[(static_cast<std::size_t>(i) * dw + j) * 3 + c] =
                    static_cast<std::uint8_t>(static_cast<int>(upper * ((y0 + 1) - t) + lower * (t - y0)));
            }
        }
    }
    return out;
}

}  // namespace

TEST(ImgResizeRgb, SameSizeReproducesTheSource) {
    std::mt19937 random(7);
    const Pixels source = RandomPicture(random, 7, 5);
    // A scale of 1 puts every sample on a whole pixel, where the second weight is 0.
    EXPECT_EQ(Resize(source, 7, 5, 7, 5), source);
}

TEST(ImgResizeRgb, OnePixelFillsAnySize) {
    const Pixels source{10, 200, 33};
    const Pixels out = Resize(source, 1, 1, 5, 3);
    for (std::size_t k = 0; k < out.size(); k += 3) EXPECT_EQ(Pixels(out.begin() + k, out.begin() + k + 3), source);
}

TEST(ImgResizeRgb, ShrinkingPicksSampledPixelsWithoutAveraging) {
    const Pixels source{1, 2, 3, 40, 50, 60, 7, 8, 9, 100, 110, 120};
    // xs = 2 samples x = 0 and x = 2. Pixels 1 and 3 are skipped rather than averaged in.
    EXPECT_EQ(Resize(source, 4, 1, 2, 1), (Pixels{1, 2, 3, 7, 8, 9}));
}

TEST(ImgResizeRgb, EnlargingInterpolatesAndClampsAtTheLastPixel) {
    const Pixels source{0, 0, 0, 255, 255, 255};
    // xs = 0.5 samples 0, 0.5, 1 and 1.5. The last sample is clamped to 1, giving 0, 127, 255,
    // 255.
    EXPECT_EQ(Resize(source, 2, 1, 4, 1), (Pixels{0, 0, 0, 127, 127, 127, 255, 255, 255, 255, 255, 255}));
}

TEST(ImgResizeRgb, EnlargingRowsSamplesHalfwayAndClampsToTheLastRow) {
    // 2 x 3: rows 0, 1, 2 of distinct bytes; destination rows sample 0, 0.5, 1, 1.5, 2, 2.5.
    const Pixels rows[3] = {{0, 10, 21, 3, 100, 255}, {5, 20, 40, 250, 0, 9}, {99, 98, 97, 1, 2, 3}};
    Pixels source;
    for (const Pixels& row : rows) source.insert(source.end(), row.begin(), row.end());
    const Pixels out = Resize(source, 2, 3, 2, 6);
    auto mean = [](const Pixels& a, const Pixels& b) {
        Pixels m(6);
        // Integer halving truncates like the resize does. For example, (0 + 5) / 2 = 2.
        for (int k = 0; k < 6; ++k) m[k] = static_cast<std::uint8_t>((a[k] + b[k]) / 2);
        return m;
    };
    const Pixels expected[6] = {rows[0], mean(rows[0], rows[1]), rows[1], mean(rows[1], rows[2]), rows[2], rows[2]};
    for (int r = 0; r < 6; ++r) EXPECT_EQ(Pixels(out.begin() + r * 6, out.begin() + r * 6 + 6), expected[r]) << r;
}

TEST(ImgResizeRgb, MatchesTheFormulaOnRandomSizes) {
    std::mt19937 random(2024);
    for (int round = 0; round < 60; ++round) {
        // Sources of 1 to 40 and destinations of 1 to 50 on each side mix shrinking, enlarging and
        // single-pixel edges.
        const int sw = 1 + random() % 40, sh = 1 + random() % 40, dw = 1 + random() % 50, dh = 1 + random() % 50;
        const Pixels source = RandomPicture(random, sw, sh);
        ASSERT_EQ(Resize(source, sw, sh, dw, dh), Reference(source, sw, sh, dw, dh))
            << sw << "x" << sh << " to " << dw << "x" << dh;
    }
}

TEST(ImgResizeRgb, ArgumentErrorsLeaveTheDestinationUntouched) {
    // Twelve bytes hold a 2 x 2 RGB picture.
    const Pixels source(12, 9);
    struct Case {
        bool source, destination;
        int sw, sh, dw, dh;
    };
    // Each case has one fault: a null pointer, or a zero or negative size on one side.
    const Case cases[] = {{false, true, 2, 2, 2, 2}, {true, false, 2, 2, 2, 2}, {true, true, 0, 2, 2, 2},
                          {true, true, 2, 0, 2, 2},  {true, true, 2, 2, 0, 2},  {true, true, 2, 2, 2, 0},
                          {true, true, -2, 2, 2, 2}, {true, true, 2, 2, 2, -1}};
    for (const Case& c : cases) {
        Pixels destination(12, 0xAB);
        EXPECT_EQ(ImgResizeRgb(c.source ? source.data() : nullptr, c.sw, c.sh,
                               c.destination ? destination.data() : nullptr, c.dw, c.dh),
                  0);
        EXPECT_EQ(ImgGetLastError(), kImgBadArgument);
        EXPECT_EQ(destination, Pixels(12, 0xAB));
    }
    // The Resize helper expects kImgOk afterwards, so this checks that the leftover
    // kImgBadArgument is cleared by a success.
    Resize(source, 2, 2, 2, 2);  // a success afterwards clears the code
}
