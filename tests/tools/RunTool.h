// Runs a built tool as its own process and captures what it says.
#pragma once

#include <string>
#include <vector>

struct ToolRun {
    int status = -1; // the exit status; -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// Runs program with args in the current folder, with input as its standard input. Standard
// output goes to outputPath when given (out then stays empty), else into out.
ToolRun RunTool(const std::string& program, const std::vector<std::string>& args,
                const std::string& input = {}, const std::string& outputPath = {});

// The bytes of a lexicon of "ab" whose tree then holds a node of depth 0: every search that
// reaches that node fails with "Range check error" ("abc", "a??"; "ab" does not).
std::string DamagedLexicon();
