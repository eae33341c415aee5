#include "FindOptions.h"

#include <charconv>

const char* const FindUsage =
    "Usage: glyphory-find [--lexicon FILE] [--min-length N] [--lengths] [--tree-order] [--] TEXT\n"
    "\n"
    "Lists the words of a lexicon that TEXT spells. A TEXT without '?' is a rack: every word\n"
    "made of its letters, each used at most as often as it occurs, by length and then\n"
    "alphabetically. A TEXT with '?' is a pattern: every word of its length whose letters\n"
    "equal its fixed ones, alphabetically.\n"
    "\n"
    "  --lexicon FILE    the lexicon to search (default: OSPD.lex beside this program)\n"
    "  --min-length N    list rack words of at least N letters (default 2)\n"
    "  --lengths         put each rack word's length before it, as \"%2d<TAB>word\"\n"
    "  --tree-order      print the words exactly as the search found them, unfiltered\n"
    "  --help            show this help\n"
    "  --version         show the version\n"
    "  --                end of options: TEXT may then begin with a dash\n";

namespace {

bool ParseCount(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && value >= 0;
}

// "--name=value" or "--name value"; gives false when the value is missing.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
               std::string& value) {
    const std::string& arg = args[i];
    if (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0) {
        value = arg.substr(name.size() + 1);
        return true;
    }
    if (i + 1 >= args.size())
        return false;
    value = args[++i];
    return true;
}

bool IsOption(const std::string& arg, const std::string& name) {
    return arg == name || arg.rfind(name + "=", 0) == 0;
}

} // namespace

std::optional<FindOptions> ParseFindOptions(const std::vector<std::string>& args,
                                            std::string& error) {
    FindOptions options;
    std::vector<std::string> texts;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            texts.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--lengths") {
            options.lengths = true;
        } else if (arg == "--tree-order") {
            options.treeOrder = true;
        } else if (IsOption(arg, "--lexicon")) {
            if (!TakeValue(args, i, "--lexicon", options.lexicon) || options.lexicon.empty()) {
                error = "--lexicon needs a file name";
                return std::nullopt;
            }
        } else if (IsOption(arg, "--min-length")) {
            std::string count;
            if (!TakeValue(args, i, "--min-length", count) ||
                !ParseCount(count, options.minLength)) {
                error = "--min-length needs a whole number of 0 or more";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
    }
    if (options.help || options.version)
        return options;
    if (texts.size() != 1) {
        error = texts.empty() ? "no TEXT given" : "more than one TEXT given";
        return std::nullopt;
    }
    options.text = texts.front();
    return options;
}
