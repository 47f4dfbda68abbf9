/*
 * Builds a shell command from the tool's path and single-quoted arguments, runs it through popen
 * with standard error discarded, and collects all standard output and the exit status.
 */
#pragma once
// Runs the built brimsett-info with arguments and captures its standard output and status.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tooltest {

struct ToolRun {
    int status = -1;
    std::string out;
};

inline std::string Quoted(const std::string& arg) {
    std::string q = "'";
    // A quote closes the quoting, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline ToolRun RunTool(const std::vector<std::string>& args) {
    std::string command = Quoted(BRIMSETT_INFO_PATH);
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " 2>/dev/null";
    ToolRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int raw = pclose(pipe);
    // Stays -1 when the tool did not exit normally, such as when killed by a signal.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

}  // namespace tooltest
