// The word search: racks with blank tiles, patterns, and filters on the words, all on one walk
// of the tree of letters, handing the words it finds to a sink of the caller's.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class TzqLexicon;
class TWordLists;

// One query. A text that holds the wildcard anywhere is a pattern, any other text (the empty
// one included) a rack; the filters below apply to both. Only the first 255 characters count.
struct TWordQuery {
    std::string text;
    char wildcard = '?';
    // Rack only: how many blank tiles, each standing for any one letter, the rack has beside
    // its letters.
    int blankTiles = 0;
    // Rack only: keep only words that use every tile (letters and blank tiles).
    bool exact = false;
    int minLength = 0;
    int maxLength = 255;
    std::string startsWith;
    std::string contains;
    std::string endsWith;
    // A last test on each whole word that passed the others; empty: none.
    std::function<bool(std::string_view)> accept;
    // A pattern whose fixed first letter begins no word has no node to start from. Set, the
    // search raises the lexicon's error for it: ELexArrayIndexBounds, or ERangeError for a
    // character outside the codes 1 to 127. Not set, it simply finds no words, as a pattern
    // whose later fixed letters no word holds does.
    bool missingInitialRaises = false;
};

// Where a search puts the words it finds, in the order found. Every sink has
//
//   void Add(std::string_view word, const bool* blankFlags, std::size_t same);
//
// word has 1 to 255 letters and is followed by at least WordPad bytes that may be read (so
// that it can be copied in whole blocks); blankFlags is null when the query has no blank
// tiles, else one flag per letter, true where a blank tile supplies it; same tells how many
// leading letters word surely shares with the word added before (0 is always right).
//
// A sink may offer more, which the search then uses:
// - LineSink: a pattern meets many candidates of its length and keeps some, whether a node
//   ends a word following no pattern that a branch predictor learns. Such a sink lets the walk
//   write each candidate's letters and a line feed at LineAt(length), where length + 1 +
//   WordPad bytes are free, then KeepLine(length, keep, same) keeps it or not; after the
//   pattern's walks, CountKeptLines(length) ends the search. It has no word Added.
// - ListSink: Borrow(lists, length) takes all words of length letters as lists of ready
//   lines hold them, for a pattern that fixes no letter and filters nothing.
inline constexpr std::size_t WordPad = 16;

template <class Sink>
concept LineSink = requires(Sink& sink, std::size_t length, bool keep) {
    { sink.LineAt(length) } -> std::same_as<char*>;
    sink.KeepLine(length, keep, length);
    sink.CountKeptLines(length);
};

template <class Sink>
concept ListSink = requires(Sink& sink, const TWordLists& lists, std::size_t length) {
    sink.Borrow(lists, length);
};

// Answers queries against a loaded lexicon, which it reads and does not own.
//
// Racks: every word whose letters can each be matched to a different tile: a letter of the
// rack (those of the lexicon's letter set; others take no part) or else a blank tile. A
// letter is taken from the rack while the rack still holds one on the word's path, so a
// letter that occurs more often than the rack holds it gets blank tiles at its last
// occurrences. Patterns: every word of exactly the text's length whose letters equal the
// text's fixed letters, compared byte by byte. Filters that fix letters (a pattern,
// startsWith) and the length bounds prune the walk; the others test each word at its end.
//
// Words come grouped by first letter: for a rack in ascending character code, for a
// pattern that begins with the wildcard in the order of the lexicon's initials; within a
// group in the tree's stored order, a word before the words that extend it. No word comes
// twice. A rack never fails on a lexicon that ends with its sentinel; on one without, a walk
// that reaches the end raises ELexArrayIndexBounds, the words found before it kept by the sink.
class TzqWordFinder {
public:
    // With lists (of lexicon's words, used while the finder is), a pattern that fixes no
    // letter and has no word filter takes its words from them rather than from a walk, when
    // the sink can borrow them.
    explicit TzqWordFinder(const TzqLexicon& lexicon, const TWordLists* lists = nullptr) noexcept
        : lexicon_(lexicon), lists_(lists) {}

    // Hands the words of query to sink, which keeps what it held before.
    template <class Sink> void Find(const TWordQuery& query, Sink& sink) const;

    // True when word is a word of the lexicon.
    bool IsWord(std::string_view word) const;

    // The rack's tiles: its letters of the lexicon's letter set plus the blank tiles.
    int Tiles(const TWordQuery& query) const;

    // The mode rule on the text as the search sees it, cut to 255 characters.
    static bool IsPattern(const TWordQuery& query) {
        return std::string_view(query.text).substr(0, 255).find(query.wildcard) !=
               std::string_view::npos;
    }

private:
    const TzqLexicon& lexicon_;
    const TWordLists* lists_;
};

#include "zqWordWalks.h"
