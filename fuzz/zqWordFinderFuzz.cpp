// Feeds arbitrary bytes to the command-line search: a lexicon, a query text and its options.
// Without options the finder must give exactly the window's words, or fail as it fails.
//
// Input layout: a byte n, a byte of option bits, a byte s, then a text of n % 32 bytes, then
// the lexicon file's bytes.
#include "zqLexicon.h"
#include "zqLexiconAnagram.h"
#include "zqWordFinder.h"

#include "ScratchFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// The words found, in the order found. A list that says its words ascend must hold them in
// strictly ascending order: the listing then skips sorting them.
std::vector<std::string> Words(const TFoundWords& found) {
    std::vector<std::string> words;
    for (const TFoundWord& item : found.Items())
        words.emplace_back(found.Word(item));
    if (found.Ascending() &&
        std::adjacent_find(words.begin(), words.end(), std::greater_equal<>()) != words.end())
        std::abort();
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const std::uint8_t bits = data[1];
    const char start = static_cast<char>(data[2]);
    const std::size_t textLength = std::min<std::size_t>(data[0] % 32, size - 3);
    TWordQuery query;
    query.text.assign(reinterpret_cast<const char*>(data + 3), textLength);
    const std::size_t skip = 3 + textLength;
    const std::string path = WriteScratchFile(data + skip, size - skip);
    if (path.empty())
        return 0;

    TComponent owner(nullptr);
    auto* lexicon = new TzqLexicon(&owner);
    auto* search = new TzqLexiconAnagram(&owner);
    search->SetLexicon(lexicon);
    try {
        lexicon->SetLexFileName(path);
    } catch (const Exception&) {
        return 0; // a refused file is a good answer
    }
    const TzqWordFinder finder(*lexicon);
    TFoundWords found;

    bool windowFailed = false;
    try {
        search->Solve(query.text);
    } catch (const Exception&) {
        windowFailed = true;
    }
    try {
        finder.Find(query, found);
        if (windowFailed || Words(found) != search->Words().ToVector())
            std::abort(); // the finder without options must be the window's search
    } catch (const Exception&) {
        if (!windowFailed)
            std::abort();
    }

    query.blanks = TzqWordFinder::IsPattern(query) ? 0 : bits & 3;
    query.exact = (bits & 4) != 0 && !TzqWordFinder::IsPattern(query);
    query.minLength = (bits >> 3) & 3;
    query.maxLength = (bits & 32) != 0 ? 4 : 255;
    if ((bits & 64) != 0)
        query.startsWith.assign(1, start);
    if ((bits & 128) != 0)
        query.endsWith.assign(1, start);
    try {
        finder.Find(query, found);
        for (const std::string& word : Words(found))
            if (!finder.IsWord(word))
                std::abort(); // everything found is a word of the lexicon
    } catch (const Exception&) {
        // Searches on malformed trees fail with the lexicon's errors; anything else escapes.
    }
    return 0;
}
