// glyphory-find: the word search from the command line, on the program's own engine.
#include "FindOptions.h"

#include "runtime/AppPath.h"
#include "runtime/Files.h"
#include "zqLexicon.h"
#include "zqLexiconAnagram.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

int Fail(const std::string& message) {
    std::fprintf(stderr, "glyphory-find: %s\n", message.c_str());
    return ExitFailure;
}

// The order in which the window lists rack words: by length, then alphabetically.
bool ShorterOrBefore(std::string_view a, std::string_view b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The words one per line, with their lengths before them where asked.
template <class Texts> std::string Lines(const Texts& words, bool withLengths) {
    std::size_t size = 0;
    for (std::string_view word : words)
        size += word.size() + (withLengths ? 4 : 1);
    std::string out;
    out.reserve(size);
    for (std::string_view word : words) {
        if (withLengths) {
            char length[8];
            std::snprintf(length, sizeof length, "%2d\t", static_cast<int>(word.size()));
            out.append(length);
        }
        out.append(word).push_back('\n');
    }
    return out;
}

// Words as the window lists them: rack words of at least the minimum length by length and
// then alphabetically, pattern words alphabetically.
std::vector<std::string_view> Listed(const FindOptions& options, const TStringList& found,
                                     bool pattern) {
    std::vector<std::string_view> words;
    for (std::string_view word : found)
        if (pattern || word.size() >= static_cast<std::size_t>(options.minLength))
            words.push_back(word);
    if (pattern)
        std::sort(words.begin(), words.end());
    else
        std::sort(words.begin(), words.end(), ShorterOrBefore);
    return words;
}

} // namespace

int main(int argc, char** argv) {
    std::string usageError;
    const auto options =
        ParseFindOptions(std::vector<std::string>(argv + 1, argv + argc), usageError);
    if (!options) {
        std::fprintf(stderr, "glyphory-find: %s\n%s", usageError.c_str(), FindUsage);
        return ExitUsage;
    }
    if (options->help) {
        std::fputs(FindUsage, stdout);
        return 0;
    }
    if (options->version) {
        std::puts("glyphory-find " GLYPHORY_VERSION);
        return 0;
    }

    const std::string path =
        options->lexicon.empty() ? ExecutableDir() + "OSPD.lex" : options->lexicon;
    // The engine takes a missing file for "no lexicon" without a word; here that is a fault.
    if (!IsRegularFile(path))
        return Fail("lexicon '" + path + "' not found");
    if (path.size() > static_cast<std::size_t>(ShortString::MaxLength))
        return Fail("lexicon path '" + path + "' is longer than 255 characters");

    TzqLexicon lexicon(nullptr);
    TzqLexiconAnagram search(nullptr);
    try {
        lexicon.SetLexFileName(path);
    } catch (const Exception& error) {
        return Fail("cannot load lexicon '" + path + "': " + error.Message());
    }
    search.SetLexicon(&lexicon);
    search.SetWildcard('?');

    const ShortString text(options->text);
    try {
        search.Solve(text);
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s\n", error.Message().c_str());
        return ExitFailure;
    }

    const bool pattern = text.Contains('?');
    const std::string out = options->treeOrder ? Lines(search.Words(), false)
                                               : Lines(Listed(*options, search.Words(), pattern),
                                                       options->lengths && !pattern);
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
        return Fail("cannot write the words");
    return 0;
}
