// Feeds arbitrary bytes to the word search: a lexicon, a query text and its options.
//
// On a well-formed tree the words must be exactly those of a plain model: the lexicon's words
// read off the node array in one pass, kept by the query's rules written out word by word,
// grouped by first letter in the order of the walks. On any tree the search must end, fail
// only with the lexicon's errors, find only words of the lexicon, hand the sink true hints,
// and a found-words list that says its words ascend must hold them ascending.
//
// Input layout: a byte n, a byte of option bits, a byte s, then a text of n % 32 bytes, then
// the lexicon file's bytes.
#include "FoundWords.h"
#include "zqLexicon.h"
#include "zqWordFinder.h"

#include "ScratchFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// The lexicon's words in stored order, when its tree is one the walks read as it stands:
// each node at most one deeper than the one before, each first letter once and indexed, and
// a last node of depth 1 that begins no walk (the sentinel).
bool ReadWords(const TzqLexicon& lexicon, Words& words) {
    const std::int32_t count = lexicon.NodeCount();
    if (count < 1)
        return count == 0;
    const TLexNodes nodes = lexicon.Nodes();
    if (nodes.Get(count).Depth != 1)
        return false;
    std::array<bool, 256> seen{};
    std::string path;
    int before = 0;
    for (std::int32_t i = 1; i < count; ++i) {
        const TLexNode node = nodes.Get(i);
        if (node.Depth < 1 || node.Depth > before + 1)
            return false;
        if (node.Depth == 1) {
            const auto letter = static_cast<unsigned char>(node.Letter);
            if (seen[letter] || letter == 0 || letter > 127 ||
                lexicon.InitialNode(node.Letter) != i)
                return false;
            seen[letter] = true;
        }
        path.resize(node.Depth);
        path.back() = node.Letter;
        if (node.WordEnd)
            words.push_back(path);
        before = node.Depth;
    }
    const TLexNode last = nodes.Get(count);
    return !(last.Letter > 0 && lexicon.InitialNode(last.Letter) == count);
}

// The query's rules, word by word, in the order of the walks.
Words Model(const TzqLexicon& lexicon, const Words& words, const TWordQuery& query) {
    const std::string text = query.text.substr(0, 255);
    const bool pattern = TzqWordFinder::IsPattern(query);
    std::array<int, 256> have{};
    for (char c : text)
        if (lexicon.CharSet().test(static_cast<unsigned char>(c)))
            ++have[static_cast<unsigned char>(c)];
    const int tiles = TzqWordFinder(lexicon).Tiles(query);
    Words found;
    for (const std::string& word : words) {
        const int length = static_cast<int>(word.size());
        bool keep = length <= query.maxLength && word.starts_with(query.startsWith) &&
                    word.ends_with(query.endsWith) &&
                    word.find(query.contains) != std::string::npos;
        if (pattern) {
            keep = keep && word.size() == text.size();
            for (std::size_t i = 0; keep && i < word.size(); ++i)
                keep = text[i] == query.wildcard || text[i] == word[i];
        } else {
            std::array<int, 256> need{};
            int lacking = 0;
            for (char c : word)
                if (++need[static_cast<unsigned char>(c)] > have[static_cast<unsigned char>(c)])
                    ++lacking;
            keep = keep && lacking <= query.blankTiles && length >= query.minLength &&
                   (!query.exact || length == tiles);
        }
        if (keep)
            found.push_back(word);
    }
    // A rack's walks go by ascending first letter; a pattern's by the stored order.
    if (!pattern)
        std::stable_sort(
            found.begin(), found.end(), [](const std::string& a, const std::string& b) {
                return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
            });
    return found;
}

// Keeps the words, checking what the sink is promised of each.
struct TCheckingSink {
    Words words;

    void Add(std::string_view word, const bool*, std::size_t same) {
        if (word.empty() || word.size() > 255)
            std::abort();
        if (!words.empty()) {
            const std::string& last = words.back();
            const std::size_t shared =
                std::mismatch(last.begin(), last.end(), word.begin(), word.end()).first -
                last.begin();
            // The path is unchanged up to same, which may reach past the shorter word.
            if (std::min({same, last.size(), word.size()}) > shared)
                std::abort(); // a false hint would make the list misjudge its order
        }
        words.emplace_back(word);
    }
};

Words Listed(const TFoundWords& found) {
    Words words;
    for (const TFoundWord& item : found.Items())
        words.emplace_back(found.Word(item));
    if (found.Ascending() &&
        std::adjacent_find(words.begin(), words.end(), std::greater_equal<>()) != words.end())
        std::abort(); // the listing would skip sorting words out of order
    return words;
}

// Finds query's words with both sinks; false when the search raised the lexicon's error.
bool Find(const TzqWordFinder& finder, const TWordQuery& query, Words& words) {
    static TFoundWords found;
    TCheckingSink sink;
    bool failed = false;
    try {
        finder.Find(query, sink);
    } catch (const Exception&) {
        failed = true;
    }
    try {
        found.Clear();
        finder.Find(query, found);
        if (failed || Listed(found) != sink.words)
            std::abort(); // both sinks take the same words
    } catch (const Exception&) {
        if (!failed)
            std::abort();
    }
    words = std::move(sink.words);
    return !failed;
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

    TzqLexicon lexicon(nullptr);
    try {
        lexicon.SetLexFileName(path);
    } catch (const Exception&) {
        return 0; // a refused file is a good answer
    }
    Words lexiconWords;
    const bool wellFormed = ReadWords(lexicon, lexiconWords);
    const TzqWordFinder finder(lexicon);

    const bool pattern = TzqWordFinder::IsPattern(query);
    query.blankTiles = pattern ? 0 : bits & 3;
    query.exact = (bits & 4) != 0 && !pattern;
    query.minLength = (bits >> 3) & 3;
    query.maxLength = (bits & 32) != 0 ? 4 : 255;
    if ((bits & 64) != 0)
        query.startsWith.assign(1, start);
    if ((bits & 128) != 0)
        query.endsWith.assign(1, start);

    Words words;
    const bool answered = Find(finder, query, words);
    if (wellFormed && (!answered || words != Model(lexicon, lexiconWords, query)))
        std::abort(); // a well-formed tree answers every query, as the model does
    try {
        for (const std::string& word : words)
            if (!finder.IsWord(word))
                std::abort(); // everything found is a word of the lexicon
    } catch (const Exception&) {
        // A look-up on a damaged tree fails as the search does.
    }

    // Asked to, a pattern whose fixed first letter begins no word raises; nothing else does
    // on a well-formed tree.
    query.missingInitialRaises = true;
    const bool missingInitial = pattern && !query.text.empty() && query.text[0] != query.wildcard &&
                                (static_cast<unsigned char>(query.text[0]) > 127 ||
                                 query.text[0] == 0 || lexicon.InitialNode(query.text[0]) == 0);
    if (wellFormed && Find(finder, query, words) == missingInitial)
        std::abort();
    return 0;
}
