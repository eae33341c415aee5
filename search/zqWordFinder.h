// The search for players and scripts: racks with blank tiles, patterns, and filters on the
// words, on the same tree walk as the window's search.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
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

// One word of a TFoundWords, read through it.
struct TFoundWord {
    std::uint32_t at;    // where its letters begin in the list's buffer
    std::uint8_t length; // 1 to 255
    bool blanks;         // it has blank flags
};

// The words a query found, their letters back to back in one buffer, each followed by a line
// feed, so that words in the order found are lines ready to print. A list reused for query
// after query keeps its memory: a batch of queries allocates next to nothing after the first.
class TFoundWords {
public:
    TFoundWords() = default;
    TFoundWords(const TFoundWords&) = delete;
    TFoundWords& operator=(const TFoundWords&) = delete;

    std::vector<TFoundWord>& Items() noexcept { return items_; }
    const std::vector<TFoundWord>& Items() const noexcept { return items_; }
    std::size_t Count() const noexcept { return items_.size(); }

    std::string_view Word(const TFoundWord& found) const noexcept {
        return {chars_.get() + found.at, found.length};
    }
    // One byte per letter of the word: 1 where a blank supplies the letter, else 0. Empty
    // when the query had no blanks.
    std::string_view BlankFlags(const TFoundWord& found) const noexcept {
        return found.blanks ? std::string_view(blanks_.data() + found.at, found.length)
                            : std::string_view();
    }
    // Every word followed by a line feed, in the order they were added, whatever order
    // Items has been put in since.
    std::string_view Lines() const noexcept { return {chars_.get(), size_}; }
    // True when each word added is greater, byte by byte, than the one added before it: the
    // words came in alphabetical order, as a walk of a well-formed tree finds them.
    bool Ascending() const noexcept { return ascending_; }

    void Clear() noexcept {
        size_ = 0;
        items_.clear();
        ascending_ = true;
    }

    // Adds word; blankFlags, when given, holds one flag per letter. same tells how many
    // leading letters word surely shares with the word added before; 0 is always right.
    void Add(std::string_view word, const bool* blankFlags, std::size_t same = 0) {
        if (!items_.empty() && ascending_)
            ascending_ = Follows(word, same);
        const std::size_t at = size_;
        if (capacity_ - at <= word.size())
            Grow(word.size() + 1);
        std::memcpy(chars_.get() + at, word.data(), word.size());
        chars_[at + word.size()] = '\n';
        size_ = at + word.size() + 1;
        items_.push_back(TFoundWord{static_cast<std::uint32_t>(at),
                                    static_cast<std::uint8_t>(word.size()), blankFlags != nullptr});
        if (blankFlags != nullptr)
            AddBlankFlags(at, blankFlags, word.size());
    }

private:
    // word is greater than the last word added, which shares its first same letters.
    bool Follows(std::string_view word, std::size_t same) const noexcept {
        const std::string_view last = Word(items_.back());
        if (same < last.size() && same < word.size() && last[same] != word[same])
            return static_cast<unsigned char>(last[same]) < static_cast<unsigned char>(word[same]);
        return last < word;
    }
    void Grow(std::size_t more);
    void AddBlankFlags(std::size_t at, const bool* flags, std::size_t count);

    std::unique_ptr<char[]> chars_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::string blanks_; // the blank flags of the letters at the same places in chars_
    std::vector<TFoundWord> items_;
    bool ascending_ = true;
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
};
