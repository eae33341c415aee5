// The search for players and scripts: racks with blank tiles, patterns, and filters on the
// words, on the same tree walk as the window's search.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TzqLexicon;

// One query. A text that holds the wildcard is a pattern, any other text a rack, by the
// window's rule; the filters below apply to both.
struct TWordQuery {
    std::string text;
    char wildcard = '?';
    // Rack only: blank tiles, each standing for any one letter, beside the rack's letters.
    int blanks = 0;
    // Rack only: keep only words that use every tile (letters and blanks).
    bool exact = false;
    int minLength = 0;
    int maxLength = 255;
    std::string startsWith;
    std::string contains;
    std::string endsWith;
    // A last test on each whole word that passed the others; empty: none.
    std::function<bool(std::string_view)> accept;
};

// A word found, with the positions (0-based, ascending) of the letters that blanks supply.
struct TFoundWord {
    std::string word;
    std::vector<std::uint8_t> blankAt;
};

// Answers queries against a loaded lexicon, which it reads and does not own.
//
// Racks: every word that the rack's letters (those of the lexicon's letter set) plus at most
// `blanks` blank tiles spell; a letter is taken from the rack while the rack still has one
// on the word's path, so a letter that occurs more often than the rack holds it gets blanks
// at its last occurrences. Patterns: every word of exactly the text's length whose letters
// equal the fixed ones, as in TzqLexiconAnagram::Solve. Filters that fix letters (a pattern,
// startsWith) and the length bounds prune the walk; the others test each word at its end.
//
// Words come in the order of the window's search: grouped by first letter, then in the
// tree's stored order. With no blanks and no filters the words are exactly Solve's, and so
// are its errors: a pattern whose fixed first letter begins no word raises
// ELexArrayIndexBounds, a first letter of code 128 or more ERangeError. A rack never fails
// on a lexicon that ends with its sentinel.
class TzqWordFinder {
public:
    explicit TzqWordFinder(const TzqLexicon& lexicon) noexcept : lexicon_(lexicon) {}

    std::vector<TFoundWord> Find(const TWordQuery& query) const;

    // True when word is a word of the lexicon.
    bool IsWord(std::string_view word) const;

    // The rack's tiles: its letters of the lexicon's letter set plus the blanks.
    int Tiles(const TWordQuery& query) const;

    // The window's rule on the text as the search sees it, cut to 255 characters.
    static bool IsPattern(const TWordQuery& query) {
        return std::string_view(query.text).substr(0, 255).find(query.wildcard) !=
               std::string_view::npos;
    }

private:
    const TzqLexicon& lexicon_;
};
