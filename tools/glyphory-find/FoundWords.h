// The words one query of glyphory-find found, kept as lines ready to print.
#pragma once

#include "zqWordFinder.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class TWordLists;

// One word of a TFoundWords, read through it.
struct TFoundWord {
    std::uint32_t at;    // where its letters begin in the list's memory
    std::uint8_t length; // 1 to 255
    bool hasBlankFlags;  // the query had blank tiles
};

// The words a query found, a sink for TzqWordFinder::Find. The words of each length are kept
// in runs of lines, each word followed by a line feed, in the order found: ready to print as
// they stand, alphabetical when the search found them so, and grouped by length without
// sorting.
//
// Their letters lie in one block of memory that a list reused for query after query keeps, so
// that a batch asks the system for next to nothing after its first query; a big block is
// mapped up front in huge pages (BigBlockAllocator), as fresh pages cost far more than
// anything else a search does with its words. Words borrowed from lists of words by length
// are only ever read: adding to a list that holds them raises.
//
// Filling: Clear, then Find (or, for tests and tools, Add or LineAt and KeepLine).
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
        return {words_ + found.at, found.length};
    }
    // One byte per letter of the word: 1 where a blank tile supplies the letter, else 0.
    // Empty when the query had no blank tiles.
    std::string_view BlankFlags(const TFoundWord& found) const noexcept {
        return found.hasBlankFlags ? std::string_view(blankFlags_.data() + found.at, found.length)
                                   : std::string_view();
    }
    // Calls each(lines) for the runs that hold the words of length letters (1 to 255), each
    // word followed by a line feed; in the order found.
    template <class Each> void ForEachRun(std::size_t length, Each&& each) const {
        for (const Run& run : runs_[length])
            each(std::string_view(words_ + run.at, run.size));
    }
    // Calls each(found) for the words of length letters (1 to 255), in the order found.
    template <class Each> void ForEachOfLength(std::size_t length, Each&& each) const {
        const bool flagged = HasBlankFlags();
        for (const Run& run : runs_[length])
            for (std::uint32_t at = 0; at < run.size; at += static_cast<std::uint32_t>(length + 1))
                each(TFoundWord{run.at + at, static_cast<std::uint8_t>(length), flagged});
    }
    // True when each word added is greater, byte by byte, than the one added before it: the
    // words came in alphabetical order, as a walk of a well-formed tree finds them.
    bool Ascending() const noexcept { return ascending_; }
    // True when the words carry blank flags (the query had blank tiles).
    bool HasBlankFlags() const noexcept { return count_ > 0 && last_.hasBlankFlags; }

    void Clear() noexcept;

    // The sink's word: 1 to 255 letters followed by WordPad bytes that may be read, copied in
    // whole blocks. blankFlags, when given, holds one flag per letter.
    void Add(std::string_view word, const bool* blankFlags, std::size_t same) {
        const std::size_t length = word.size();
        if (count_ > 0 && ascending_)
            ascending_ = Follows(word, same);
        Run& run = RunWithRoom(length);
        char* line = own_ + run.at + run.size;
        for (std::size_t at = 0; at < length; at += WordPad)
            std::memcpy(line + at, word.data() + at, WordPad);
        line[length] = '\n';
        last_ =
            TFoundWord{run.at + run.size, static_cast<std::uint8_t>(length), blankFlags != nullptr};
        run.size += static_cast<std::uint32_t>(length + 1);
        if (blankFlags != nullptr)
            AddBlankFlags(last_, blankFlags);
        order_.push_back(static_cast<std::uint8_t>(length));
        ++count_;
        itemsCurrent_ = false;
    }

    // The line sink's candidates, all of one length: the letters and line feed of a candidate
    // go from LineAt(length) on, where length + 1 + WordPad bytes are free; KeepLine keeps it
    // or not, same as for Add, below length; once they are all written, CountKeptLines makes
    // the lines kept the list's words.
    char* LineAt(std::size_t length) {
        const Run& run = RunWithRoom(length);
        return own_ + run.at + run.size;
    }
    void KeepLine(std::size_t length, bool keep, std::size_t same) noexcept {
        Run& run = runs_[length].back();
        const std::uint32_t at = run.at + run.size;
        // The first line has none before it; it is compared with itself, and follows.
        const std::uint32_t before = kept_ > 0 ? lastKept_ : at;
        const bool follows = kept_ == 0 || static_cast<unsigned char>(own_[before + same]) <
                                               static_cast<unsigned char>(own_[at + same]);
        ascending_ = ascending_ && (!keep || follows);
        lastKept_ = keep ? at : lastKept_;
        kept_ += keep ? 1 : 0;
        run.size += keep ? static_cast<std::uint32_t>(length + 1) : 0;
    }
    void CountKeptLines(std::size_t length) noexcept;

    // The list sink's words: all the words of length letters that lists hold, as their
    // ready lines, read where they lie until the next Clear. Only right after Clear.
    void Borrow(const TWordLists& lists, std::size_t length);

private:
    // A piece of the block holding lines of one length; WordPad bytes follow its capacity.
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
    // The list's own block, which only it writes, from BigBlockAllocator.
    char* own_ = nullptr;
    std::size_t top_ = 0; // the runs so far end here
    std::size_t capacity_ = 0;
    // Where the words lie: the own block, or the lines borrowed, which are never written.
    const char* words_ = nullptr;
    bool borrowed_ = false;
    std::array<std::vector<Run>, Lengths> runs_;
    std::string blankFlags_;          // the blank flags at the same places as their letters
    std::vector<std::uint8_t> order_; // the length of each word Added, in the order found
    std::size_t count_ = 0;
    std::size_t keptLength_ = 0; // the length of the lines kept, if any
    std::size_t kept_ = 0;
    std::uint32_t lastKept_ = 0;
    TFoundWord last_{};
    bool ascending_ = true;
    mutable std::vector<TFoundWord> items_;
    mutable bool itemsCurrent_ = true; // items_ lists the words as they are
};
