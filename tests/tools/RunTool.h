// Runs a built tool as its own process and captures what it says.
#pragma once

#include <string>
#include <vector>

struct ToolRun {
    int status = -1; // the exit status; -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// Runs program with args, standard input empty, in the current folder.
ToolRun RunTool(const std::string& program, const std::vector<std::string>& args);
