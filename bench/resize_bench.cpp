// ImgResizeRgb from a 24-megapixel picture into the preview box and into 1920 x 1080, beside
// a plain scalar loop of the same formula in the same binary; ImgDrawRgb of a box-sized
// picture into a surface beside a plain copy of the same bytes. Times are per destination
// pixel; the closing lines give ours / plain as ratios of the fastest repetition of each, in
// CPU time (the machine is shared, so wall time measures the neighbours too). The counter
// allocs counts heap allocations per call, so an allocation per row would show.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "bench/support/timing.h"
#include "imglib/imglib.h"
#include "platform/raster.h"

namespace {

std::atomic<std::size_t> allocations{0};

}  // namespace

// Every heap allocation of the binary goes through here, so a call's allocations can be counted.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace benchsupport;

constexpr int kSourceWidth = 6000, kSourceHeight = 4000;  // 24 megapixels, 3:2

const std::vector<std::uint8_t>& SourcePicture() {
    static const std::vector<std::uint8_t> picture = [] {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSourceWidth) * kSourceHeight * 3);
        std::mt19937 random(1);
        for (auto& byte : pixels) byte = static_cast<std::uint8_t>(random());
        return pixels;
    }();
    return picture;
}

// The resampling formula as one would first write it: everything recomputed per pixel.
void PlainResize(const std::uint8_t* s, int sw, int sh, std::uint8_t* d, int dw, int dh) {
    const double xs = static_cast<double>(sw) / dw, ys = static_cast<double>(sh) / dh;
    for (int i = 0; i < dh; ++i) {
        const double t = std::min(i * ys, static_cast<double>(sh - 1));
        const int y0 = static_cast<int>(t), y1 = std::min(y0 + 1, sh - 1);
        const std::uint8_t* r0 = s + static_cast<std::size_t>(y0) * sw * 3;
        const std::uint8_t* r1 = s + static_cast<std::size_t>(y1) * sw * 3;
        for (int j = 0; j < dw; ++j) {
            const double fx = std::min(j * xs, static_cast<double>(sw - 1));
            const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, sw - 1);
            const double w0 = (x0 + 1) - fx, w1 = fx - x0;
            for (int c = 0; c < 3; ++c) {
                const double upper = r0[x0 * 3 + c] * w0 + r0[x1 * 3 + c] * w1;
                const double lower = r1[x0 * 3 + c] * w0 + r1[x1 * 3 + c] * w1;
                d[(static_cast<std::size_t>(i) * dw + j) * 3 + c] =
                    static_cast<std::uint8_t>(static_cast<int>(upper * ((y0 + 1) - t) + lower * (t - y0)));
            }
        }
    }
}

void PerPixel(benchmark::State& state, std::size_t pixels, std::size_t allocationsSeen) {
    const double calls = static_cast<double>(state.iterations());
    state.counters["ns/px"] = benchmark::Counter(static_cast<double>(pixels) * calls,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs"] = static_cast<double>(allocationsSeen) / calls;
}

void BM_ImgResizeRgb(benchmark::State& state, int dw, int dh) {
    const auto& source = SourcePicture();
    std::vector<std::uint8_t> destination(static_cast<std::size_t>(dw) * dh * 3);
    ImgResizeRgb(source.data(), kSourceWidth, kSourceHeight, destination.data(), dw, dh);  // thread record made
    const std::size_t before = allocations.load();
    for (auto _ : state) {
        if (!ImgResizeRgb(source.data(), kSourceWidth, kSourceHeight, destination.data(), dw, dh))
            state.SkipWithError("ImgResizeRgb failed");
        benchmark::DoNotOptimize(destination.data());
    }
    PerPixel(state, static_cast<std::size_t>(dw) * dh, allocations.load() - before);
}

void BM_PlainResize(benchmark::State& state, int dw, int dh) {
    const auto& source = SourcePicture();
    std::vector<std::uint8_t> destination(static_cast<std::size_t>(dw) * dh * 3);
    const std::size_t before = allocations.load();
    for (auto _ : state) {
        PlainResize(source.data(), kSourceWidth, kSourceHeight, destination.data(), dw, dh);
        benchmark::DoNotOptimize(destination.data());
    }
    PerPixel(state, static_cast<std::size_t>(dw) * dh, allocations.load() - before);
}

// A preview-sized picture drawn into a surface of the preview box's size.
constexpr int kBoxWidth = 175, kBoxHeight = 165, kPictureWidth = 175, kPictureHeight = 117;

void BM_ImgDrawRgb(benchmark::State& state) {
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(kPictureWidth) * kPictureHeight * 3, 0x5A);
    std::vector<std::uint32_t> surface(static_cast<std::size_t>(kBoxWidth) * kBoxHeight);
    DeviceContext* dc = CreateSurfaceDC(surface.data(), kBoxWidth, kBoxHeight);
    const std::size_t before = allocations.load();
    for (auto _ : state) {
        if (!ImgDrawRgb(dc, picture.data(), kPictureWidth, kPictureHeight, 0, 24, kPictureWidth, kPictureHeight,
                        nullptr))
            state.SkipWithError("ImgDrawRgb failed");
        benchmark::DoNotOptimize(surface.data());
    }
    PerPixel(state, static_cast<std::size_t>(kPictureWidth) * kPictureHeight, allocations.load() - before);
    DeleteDC(dc);
}

void BM_PlainCopy(benchmark::State& state) {
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(kPictureWidth) * kPictureHeight * 3, 0x5A);
    std::vector<std::uint8_t> target(picture.size());
    for (auto _ : state) {
        std::memcpy(target.data(), picture.data(), picture.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    PerPixel(state, static_cast<std::size_t>(kPictureWidth) * kPictureHeight, 0);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::pair<int, int> boxes[] = {{175, 117}, {1920, 1080}};  // 3:2 fitted into 175 x 165; full HD
    const Timing timing{Clock::kCpu, benchmark::kMicrosecond, 5};
    std::vector<std::pair<std::string, std::string>> comparisons;
    for (auto [w, h] : boxes) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        RegisterTimed("ImgResizeRgb/" + size, timing, BM_ImgResizeRgb, w, h);
        RegisterTimed("PlainResize/" + size, timing, BM_PlainResize, w, h);
        comparisons.emplace_back("ImgResizeRgb/" + size, "PlainResize/" + size);
    }
    RegisterTimed("ImgDrawRgb/175x117", timing, BM_ImgDrawRgb);
    RegisterTimed("PlainCopy/175x117", timing, BM_PlainCopy);
    comparisons.emplace_back("ImgDrawRgb/175x117", "PlainCopy/175x117");
    RunAndPrintRatios(timing.clock, comparisons);
    benchmark::Shutdown();
    return 0;
}
