// Feeds arbitrary bytes to the lexicon loader and, when they load, a short text to Solve.
//
// Input layout: one byte n, then a text of n % 32 bytes, then the lexicon file's bytes.
// The loader reads files only, so each input goes through one in-memory file.
#include "zqLexicon.h"
#include "zqLexiconAnagram.h"

#include "ScratchFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t textLength = std::min<std::size_t>(data[0] % 32, size - 1);
    const std::string text(reinterpret_cast<const char*>(data + 1), textLength);
    const std::size_t skip = 1 + textLength;
    const std::string path = WriteScratchFile(data + skip, size - skip);
    if (path.empty())
        return 0;

    TComponent owner(nullptr);
    auto* lexicon = new TzqLexicon(&owner);
    auto* search = new TzqLexiconAnagram(&owner);
    search->SetLexicon(lexicon);
    search->SetWildcard('?');
    try {
        lexicon->SetLexFileName(path);
    } catch (const Exception&) {
        return 0; // a refused file is a good answer
    }
    try {
        search->Solve(text);
    } catch (const Exception&) {
        // Searches on malformed trees fail with the lexicon's errors; anything else escapes.
    }
    return 0;
}
