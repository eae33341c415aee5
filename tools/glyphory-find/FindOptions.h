// The command line of glyphory-find.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct FindOptions {
    std::string lexicon; // empty: OSPD.lex beside the executable
    int minLength = 2;
    bool lengths = false;
    bool treeOrder = false;
    bool help = false;
    bool version = false;
    std::string text;
};

// Parses the arguments after the program's name. On bad usage gives nothing and sets error
// to a one-line reason.
std::optional<FindOptions> ParseFindOptions(const std::vector<std::string>& args,
                                            std::string& error);

extern const char* const FindUsage;
