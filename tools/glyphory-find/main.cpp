// glyphory-find: the word search from the command line, on the program's own engine.
#include "FinderFallback.h"
#include "FindOptions.h"
#include "FoundWords.h"
#include "LexiconCache.h"
#include "QueryBatch.h"
#include "WordOutput.h"

#include "runtime/AppPath.h"
#include "runtime/Files.h"
#include "system/StandardDescriptors.h"
#include "zqLexicon.h"
#include "zqWordFinder.h"
#include "zqWordLists.h"

#include <re2/re2.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
constexpr int ExitNotWords = 3;

constexpr const char* OutOfMemory = "out of memory";

std::string FailText(const std::string& message) {
    return "glyphory-find: " + Printable(message) + "\n";
}

std::string UsageText(const std::string& message) {
    return FailText(message) + FindUsage;
}

int Fail(const std::string& message) {
    std::fputs(FailText(message).c_str(), stderr);
    return ExitFailure;
}

int UsageError(const std::string& message) {
    std::fputs(UsageText(message).c_str(), stderr);
    return ExitUsage;
}

bool Write(std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

// Flushes standard output; a write that failed, now or before, ends the run with 1.
int Finish(int status, bool written) {
    if (std::fflush(stdout) != 0 || !written || std::ferror(stdout))
        return Fail(std::string("cannot write the output: ") + std::strerror(errno));
    return status;
}

// RE2 runs in time linear in the word, whatever the expression: no query can hang. Its memory
// bounds the compiled expression (one that needs more is refused as too large) and the cache
// of states it matches with; the size of the expression bounds the time per letter.
constexpr std::int64_t RegexMemory = std::int64_t{1} << 20;

std::unique_ptr<RE2> CompileRegex(const std::string& expression) {
    RE2::Options options;
    options.set_log_errors(false);
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_max_mem(RegexMemory);
    return std::make_unique<RE2>(expression, options);
}

TWordQuery MakeQuery(const FindOptions& options, const std::string& text, const RE2* regex) {
    TWordQuery query;
    query.text = text;
    query.blankTiles = options.blanks;
    query.exact = options.exact;
    query.maxLength = options.maxLength;
    query.startsWith = options.startsWith;
    query.contains = options.contains;
    query.endsWith = options.endsWith;
    // The minimum length is the window's filter of rack words; the tree order is unfiltered.
    const bool pattern = TzqWordFinder::IsPattern(query);
    query.minLength = pattern || options.treeOrder ? 0 : options.minLength;
    if (regex != nullptr)
        query.accept = [regex](std::string_view word) { return RE2::FullMatch(word, *regex); };
    return query;
}

int RunChecks(const FindOptions& options, const TFinderFallback& finders, bool& written) {
    bool missing = false;
    auto answer = [&](const std::string& word, bool, OutputBuffer& out, std::string&) {
        const bool known =
            finders.Run([&](const TzqWordFinder& finder) { return finder.IsWord(word); });
        missing = missing || !known;
        if (options.json) {
            out.Append("{\"query\":" + JsonString(word) +
                       ",\"mode\":\"check\",\"word\":" + (known ? "true" : "false") + "}\n");
        } else if (!known) {
            out.Append(word);
            out.Append("\n");
        }
        return 0;
    };
    // One thread: each answer is a single look-up.
    const int status = RunQueryBatch(options.texts, answer, 1, written);
    return status != 0 ? status : missing ? ExitNotWords : 0;
}

int RunQueries(const FindOptions& options, const TFinderFallback& finders, const RE2* regex,
               bool& written) {
    bool several = options.texts.size() > 1;
    for (const std::string& text : options.texts)
        several = several || text == "-";
    auto answerOn = [&](const TzqWordFinder& finder, const std::string& text, bool first,
                        OutputBuffer& out, std::string& error) {
        // One list and one buffer for every query of a thread: their memory serves them all.
        thread_local TFoundWords words;
        const TWordQuery query = MakeQuery(options, text, regex);
        const bool pattern = TzqWordFinder::IsPattern(query);
        if (several && !options.json) {
            out.Append(first ? "" : "\n");
            out.Append(text);
            out.Append(":\n");
        }
        // A query that cannot be answered keeps its place: its block, or a JSON line that
        // tells why, and the reason on standard error.
        auto fail = [&](int status, const std::string& reason) {
            if (options.json)
                AppendJsonError(out, text, pattern, reason);
            error = FailText("'" + text + "': " + reason);
            return status;
        };
        if (auto usage = QueryUsageError(options, pattern, finder.Tiles(query)))
            return fail(ExitUsage, *usage);
        try {
            words.Clear();
            finder.Find(query, words);
        } catch (const Exception& failure) {
            return fail(ExitFailure, failure.Message());
        } catch (const std::bad_alloc&) {
            return fail(ExitFailure, OutOfMemory);
        }
        if (options.json)
            AppendJson(out, text, words, options, pattern);
        else
            AppendLines(out, words, options, pattern);
        return 0;
    };
    auto answer = [&](const std::string& text, bool first, OutputBuffer& out, std::string& error) {
        return finders.Answer(out, error, [&](const TzqWordFinder& finder) {
            return answerOn(finder, text, first, out, error);
        });
    };
    // The finder only reads the lexicon: a batch's queries run side by side.
    return RunQueryBatch(options.texts, answer, several ? BatchThreads() : 1, written);
}

// A batch from standard input may run for hours: it keeps a copy of the lexicon's image that
// nothing done to the file can change. One query maps it, which costs far less.
TImageUse ImageUse(const FindOptions& options) {
    const bool fromInput =
        std::find(options.texts.begin(), options.texts.end(), "-") != options.texts.end();
    return fromInput ? TImageUse::Copy : TImageUse::Map;
}

// A query given as an argument that cannot run is refused before the lexicon loads.
std::optional<std::string> ArgumentUsageError(const FindOptions& options,
                                              const TzqWordFinder& finder) {
    if (options.check)
        return std::nullopt;
    for (const std::string& text : options.texts) {
        if (text == "-")
            continue;
        const TWordQuery query = MakeQuery(options, text, nullptr);
        if (auto error =
                QueryUsageError(options, TzqWordFinder::IsPattern(query), finder.Tiles(query)))
            return "'" + text + "': " + *error;
    }
    return std::nullopt;
}

int Run(int argc, char** argv) {
    std::string usageError;
    const auto options =
        ParseFindOptions(std::vector<std::string>(argv + 1, argv + argc), usageError);
    if (!options)
        return UsageError(usageError);
    if (options->help)
        return Finish(0, Write(FindUsage));
    if (options->version)
        return Finish(0, Write("glyphory-find " GLYPHORY_VERSION "\n"));

    std::unique_ptr<RE2> regex;
    if (options->regex) {
        regex = CompileRegex(*options->regex);
        if (!regex->ok())
            return UsageError("--regex: " + regex->error());
    }

    TzqLexicon lexicon(nullptr);
    TWordLists lists;
    const TzqWordFinder finder(lexicon, &lists);
    // Ends before the lexicon unmaps the tree it guards.
    TMappingGuard mapping;
    if (auto error = ArgumentUsageError(*options, finder))
        return UsageError(*error);

    const std::string path =
        options->lexicon.empty() ? ExecutableDir() + "OSPD.lex" : options->lexicon;
    // The engine takes a missing file for "no lexicon" without a word; here that is a fault.
    if (!IsRegularFile(path))
        return Fail("lexicon '" + path + "' not found");
    if (path.size() > static_cast<std::size_t>(ShortString::MaxLength))
        return Fail("lexicon path '" + path + "' is longer than 255 characters");
    try {
        if (options->noCache)
            lexicon.SetLexFileName(path);
        else
            mapping = LoadLexiconCached(lexicon, path, lists, ImageUse(*options));
    } catch (const Exception& error) {
        return Fail("cannot load lexicon '" + path + "': " + error.Message());
    }

    const TFinderFallback finders(finder, mapping, path);
    bool written = true;
    const int status = options->check ? RunChecks(*options, finders, written)
                                      : RunQueries(*options, finders, regex.get(), written);
    return Finish(status, written);
}

} // namespace

int main(int argc, char** argv) {
    HoldClosedStandardDescriptors();
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Fail's message, written without taking memory, of which there may be none.
        WriteAll(STDERR_FILENO, "glyphory-find: out of memory\n");
    } catch (const std::exception& error) {
        Fail(error.what());
    }
    return ExitFailure;
}
