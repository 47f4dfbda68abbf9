#pragma once
// The diagnostic sink: where decoder libraries' messages go instead of a debugger console.
// Each message becomes exactly one line (embedded line breaks are folded to spaces).
#include <functional>
#include <string_view>

void DiagnosticLine(std::string_view source, std::string_view message);

// Tests capture the lines; passing an empty function restores standard error.
using DiagnosticCapture = std::function<void(std::string_view line)>;
void SetDiagnosticCapture(DiagnosticCapture capture);
