#pragma once
// Runs a command-line tool to its end, with a bound on the wait.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace Nexolink::testing {

struct ToolResult {
    bool ended = false; // false: it could not start, or was killed after the bound
    int exitCode = -1;
    std::string output; // standard output and error
};

ToolResult runTool(const std::vector<std::string>& command, const std::filesystem::path& workFolder,
                   std::chrono::milliseconds bound = std::chrono::seconds(60));

} // namespace Nexolink::testing
