#pragma once
// Per-thread state of the image library and the operation context every recording call runs on.
#include <cstdint>
#include <string>
#include <vector>

// Same fields, in the same order, as libpng's png_color_16.
struct PngBackground {
    std::uint8_t index = 0;
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
    std::uint16_t gray = 0;
};

struct PngTextEntry {
    std::string text;
    std::string keyword;
};

struct ImgThreadState {
    std::int32_t lastError = 0;
    // 2.9, not 2.2: the image holder sets 2.2 itself before each PNG read.
    double screenGamma = 2.9;
    PngBackground background;
    std::vector<PngTextEntry> pngTexts;      // from the most recent PNG decode on this thread
    std::vector<std::string> jpegComments;   // from the most recent JPEG decode on this thread
};

// Raised when thread-local storage fails; nothing handles it, so the program ends.
struct TlsException {
    std::uint32_t error;
};

// The calling thread's record, created on first use. It lives until process exit,
// also after its thread has ended.
ImgThreadState& CurrentThreadState();

// One call's working state: the code it will leave as the thread's last error.
struct ImgContext {
    std::int32_t error = 0;
    ImgThreadState& state;

    // Records a failure and returns the value a failing step hands back, so that
    // `return ctx.Fail(kImgBadGif);` reads as one step.
    std::nullptr_t Fail(std::int32_t code) {
        error = code;
        return nullptr;
    }
};

// The recording pattern: run `operation` on a fresh context, then copy its code into the
// thread's last error whatever the outcome, and return the operation's result unchanged.
template <typename Operation>
auto RecordCall(Operation&& operation) {
    ImgThreadState& state = CurrentThreadState();
    ImgContext context{0, state};
    auto result = operation(context);
    state.lastError = context.error;
    return result;
}
