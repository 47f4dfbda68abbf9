/*
 * Checks that DiagnosticLine hands each message to the installed capture as one line prefixed by
 * its source.
 */
#include "platform/diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Diagnostics, EachMessageIsOneLine) {
    std::vector<std::string> lines;
    SetDiagnosticCapture([&](std::string_view line) { lines.emplace_back(line); });
    DiagnosticLine("libjpeg", "Premature end of JPEG file\n");
    DiagnosticLine("libtiff", "first\nsecond");
    // An empty capture is installed before the checks, so nothing later writes through the
    // lambda's reference to this local vector.
    SetDiagnosticCapture({});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "libjpeg: Premature end of JPEG file");
    // The inner newline becomes a space, just as the trailing one was dropped.
    EXPECT_EQ(lines[1], "libtiff: first second");
}
