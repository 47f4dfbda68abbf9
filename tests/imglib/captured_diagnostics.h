#pragma once
// Collects the diagnostic sink's lines for the length of a test, which also keeps the
// readers' complaints about damaged files out of the test output.
#include <string>
#include <string_view>
#include <vector>

#include "platform/diagnostics.h"

namespace testsupport {

class CapturedDiagnostics {
public:
    CapturedDiagnostics() {
        SetDiagnosticCapture([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~CapturedDiagnostics() { SetDiagnosticCapture({}); }
    CapturedDiagnostics(const CapturedDiagnostics&) = delete;
    CapturedDiagnostics& operator=(const CapturedDiagnostics&) = delete;

    std::vector<std::string> lines;
};

}  // namespace testsupport
