/*
 * Builds a source-tagged diagnostic line and passes it to the capture function, or to standard
 * error when none is set. One mutex serialises both the delivery and any change of capture.
 */
#include "platform/diagnostics.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace {

std::mutex& SinkLock() {
    static std::mutex lock;
    return lock;
}

DiagnosticCapture& Capture() {
    static DiagnosticCapture capture;
    return capture;
}

}  // namespace

void DiagnosticLine(std::string_view source, std::string_view message) {
    std::string line;
    line.reserve(source.size() + message.size() + 2);
    line.append(source).append(": ");
    // Line breaks become spaces and trailing spaces are trimmed, so "bad\n" from source "x"
    // becomes "x: bad".
    for (char c : message) line.push_back(c == '\n' || c == '\r' ? ' ' : c);
    while (!line.empty() && line.back() == ' ') line.pop_back();

    std::lock_guard<std::mutex> guard(SinkLock());
    if (Capture()) {
        Capture()(line);
        return;
    }
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void SetDiagnosticCapture(DiagnosticCapture capture) {
    std::lock_guard<std::mutex> guard(SinkLock());
    Capture() = std::move(capture);
}
