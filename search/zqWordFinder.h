// The search for players and scripts: racks with blank tiles, patterns, and filters on the
// words, on the same tree walk as the window's search.
#pragma once

#include "runtime/MemoryBlock.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TzqLexicon;
class TWordLists;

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

// One word of a TFoundWords, read through it.
struct TFoundWord {
    std::uint32_t at;    // where its letters begin in the list's memory
    std::uint8_t length; // 1 to 255
    bool blanks;         // it has blank flags
};

// The words a query found. The words of each length are kept in runs of lines, each word
// followed by a line feed, in the order found: ready to print as they stand, alphabetical
// when the search found them so, and grouped by length without sorting.
//
// Their letters lie in one block of memory that a list reused for query after query keeps, so
// that a batch asks the system for next to nothing after its first query. A big block takes
// huge pages where the system grants them: fresh pages cost far more than anything else a
// search does with its words (a fault each, much more inside a virtual machine).
class TFoundWords {
public:
    TFoundWords() = default;
    ~TFoundWords();
    TFoundWords(const TFoundWords&) = delete;
    TFoundWords& operator=(const TFoundWords&) = delete;

    // The words in the order found, until reordered; listed on first use after a search.
    std::vector<TFoundWord>& Items() { return ListItems(); }
    const std::vector<TFoundWord>& Items() const { return ListItems(); }
    std::size_t Count() const noexcept { return count_; }

    std::string_view Word(const TFoundWord& found) const noexcept {
        return {arena_ + found.at, found.length};
    }
    // One byte per letter of the word: 1 where a blank supplies the letter, else 0. Empty
    // when the query had no blanks.
    std::string_view BlankFlags(const TFoundWord& found) const noexcept {
        return found.blanks ? std::string_view(blanks_.data() + found.at, found.length)
                            : std::string_view();
    }
    // Calls each(lines) for the runs that hold the words of length letters (1 to 255), each
    // word followed by a line feed; in the order found.
    template <class Each> void ForEachRun(std::size_t length, Each&& each) const {
        for (const Run& run : runs_[length])
            each(std::string_view(arena_ + run.at, run.size));
    }
    // Calls each(found) for the words of length letters (1 to 255), in the order found.
    template <class Each> void ForEachOfLength(std::size_t length, Each&& each) const {
        const bool blanks = HasBlankFlags();
        for (const Run& run : runs_[length])
            for (std::uint32_t at = 0; at < run.size; at += static_cast<std::uint32_t>(length + 1))
                each(TFoundWord{run.at + at, static_cast<std::uint8_t>(length), blanks});
    }
    // True when each word added is greater, byte by byte, than the one added before it: the
    // words came in alphabetical order, as a walk of a well-formed tree finds them.
    bool Ascending() const noexcept { return ascending_; }
    // True when the words carry blank flags (the query had blanks).
    bool HasBlankFlags() const noexcept { return count_ > 0 && last_.blanks; }

    void Clear() noexcept;

    // Adds word (1 to 255 letters); blankFlags, when given, holds one flag per letter. same
    // tells how many leading letters word surely shares with the word added before; 0 is
    // always right.
    void Add(std::string_view word, const bool* blankFlags, std::size_t same = 0) {
        Put<false>(word, blankFlags, same);
    }
    // As Add, for a word whose letters are followed by at least LinePad bytes that may be
    // read: they are copied in whole blocks.
    void AddPadded(std::string_view word, const bool* blankFlags, std::size_t same) {
        Put<true>(word, blankFlags, same);
    }

    // Adding words of one length without a branch per word, for a walk that meets many
    // candidates and keeps some: write a candidate's letters and line feed from
    // LineAt(length) on, where at least length + 1 + LinePad bytes are free, let Take keep it
    // or not, and once the walk is over ListTaken lists the words kept. A list filled so has
    // no words Added.
    static constexpr std::size_t LinePad = 16;
    char* LineAt(std::size_t length) {
        const Run& run = RunWithRoom(length);
        return arena_ + run.at + run.size;
    }
    // Keeps the line written at LineAt(length) when keep; same as for Add, below length.
    void Take(std::size_t length, bool keep, std::size_t same) noexcept {
        Run& run = runs_[length].back();
        const std::uint32_t at = run.at + run.size;
        // The first line has none before it; it is compared with itself, and follows.
        const std::uint32_t before = taken_ > 0 ? lastTaken_ : at;
        const bool follows = taken_ == 0 || static_cast<unsigned char>(arena_[before + same]) <
                                                static_cast<unsigned char>(arena_[at + same]);
        ascending_ = ascending_ && (!keep || follows);
        lastTaken_ = keep ? at : lastTaken_;
        taken_ += keep ? 1 : 0;
        run.size += keep ? static_cast<std::uint32_t>(length + 1) : 0;
    }
    void ListTaken(std::size_t length) noexcept;

    // Makes the list hold count ascending lines of length letters that lie elsewhere, each
    // followed by a line feed, instead of copies: lines must stay as they are until the next
    // Clear. Only right after Clear.
    void Borrow(std::size_t length, std::string_view lines, std::size_t count) noexcept;

private:
    template <bool Padded>
    void Put(std::string_view word, const bool* blankFlags, std::size_t same) {
        const std::size_t length = word.size();
        if (count_ > 0 && ascending_)
            ascending_ = Follows(word, same);
        Run& run = RunWithRoom(length);
        char* line = arena_ + run.at + run.size;
        if constexpr (Padded) {
            for (std::size_t at = 0; at < length; at += LinePad)
                std::memcpy(line + at, word.data() + at, LinePad);
        } else {
            std::memcpy(line, word.data(), length);
        }
        line[length] = '\n';
        last_ =
            TFoundWord{run.at + run.size, static_cast<std::uint8_t>(length), blankFlags != nullptr};
        run.size += static_cast<std::uint32_t>(length + 1);
        if (blankFlags != nullptr)
            AddBlankFlags(last_, blankFlags);
        order_.push_back(static_cast<std::uint8_t>(length));
        ++count_;
        listed_ = false;
    }

    // A piece of the block holding lines of one length; LinePad bytes follow its capacity.
    struct Run {
        std::uint32_t at;
        std::uint32_t size;
        std::uint32_t capacity;
    };

    // The last run of length's lines, with room for one more line.
    Run& RunWithRoom(std::size_t length) {
        std::vector<Run>& runs = runs_[length];
        if (runs.empty() || runs.back().capacity - runs.back().size < length + 1)
            return NewRun(length);
        return runs.back();
    }
    Run& NewRun(std::size_t length);
    void Reserve(std::size_t more);

    // word is greater than the last word added, which shares its first same letters.
    bool Follows(std::string_view word, std::size_t same) const noexcept {
        const std::string_view last = Word(last_);
        if (same >= last.size())
            return word.size() > last.size(); // word begins with the last word
        if (same < word.size() && last[same] != word[same])
            return static_cast<unsigned char>(last[same]) < static_cast<unsigned char>(word[same]);
        return last < word;
    }
    void AddBlankFlags(const TFoundWord& word, const bool* flags);
    std::vector<TFoundWord>& ListItems() const;

    static constexpr std::size_t Lengths = 256;
    // The block: small ones from malloc, big ones in huge pages (once big, it stays big).
    // arena_ is where the words lie: the block, or lines borrowed.
    char* arena_ = nullptr;
    std::size_t top_ = 0; // the runs so far end here
    std::size_t capacity_ = 0;
    char* small_ = nullptr;
    MemoryBlock big_;
    std::array<std::vector<Run>, Lengths> runs_;
    std::string blanks_;              // the blank flags at the same places as their letters
    std::vector<std::uint8_t> order_; // the length of each word Added, in the order found
    std::size_t count_ = 0;
    std::size_t takenLength_ = 0; // the length of the words Taken, if any
    std::size_t taken_ = 0;
    std::uint32_t lastTaken_ = 0;
    TFoundWord last_{};
    bool ascending_ = true;
    mutable std::vector<TFoundWord> items_;
    mutable bool listed_ = true;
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
    // With lists (of lexicon's words, used while the finder is), a pattern that fixes no
    // letter and has no word filter takes its words from them rather than from a walk.
    explicit TzqWordFinder(const TzqLexicon& lexicon, const TWordLists* lists = nullptr) noexcept
        : lexicon_(lexicon), lists_(lists) {}

    // Replaces found by the words of query.
    void Find(const TWordQuery& query, TFoundWords& found) const;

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
    const TWordLists* lists_;
};
