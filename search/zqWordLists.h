// Every word of the lexicon by length, as ready lines: the answer to a pattern that fixes no
// letter ("all words of seven letters"), which players ask for often and which leaves a walk
// nothing to prune.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TzqLexicon;

// For each length, the words that the pattern of that many wildcards finds, in the order the
// finder finds them, each followed by a line feed. A length is listed only when its walk found
// its words in ascending order and raised no error, as on every well-formed lexicon; for the
// others, and for lengths past the deepest node, the finder walks as ever.
//
// The lists are made once, by the finder itself, and kept in the lexicon's image, whose
// appendix they are: a later run maps them with the tree.
class TWordLists {
public:
    TWordLists() noexcept { Clear(); }
    TWordLists(const TWordLists&) = delete; // the lists may view the object's own memory
    TWordLists& operator=(const TWordLists&) = delete;

    // The lists of lexicon's words, as bytes to keep in its image.
    static std::string Make(const TzqLexicon& lexicon);

    // Adopts bytes that Make gave for lexicon's tree as the lists; with verify, only when each list
    // is the one the finder finds on lexicon now (a full check, as costly as making them). Without,
    // the bytes are only checked to be whole: the caller vouches that Make gave them. The
    // lists then view bytes, which must stay as they are while in use. Gives false and lists
    // nothing when the bytes do not fit.
    bool Adopt(std::string_view bytes, const TzqLexicon& lexicon, bool verify);

    // Lists the words of lexicon, kept in this object's own memory.
    void MakeFor(const TzqLexicon& lexicon);

    // True when the words of length letters (1 to 255) are listed.
    bool Has(std::size_t length) const noexcept { return length < Lengths && at_[length] >= 0; }
    // The words of length letters, each followed by a line feed, when listed; read-only, as
    // they may lie in a mapped image shared with other processes.
    std::string_view Lines(std::size_t length) const noexcept {
        return bytes_.substr(static_cast<std::size_t>(at_[length]),
                             static_cast<std::size_t>(count_[length]) * (length + 1));
    }
    std::size_t Count(std::size_t length) const noexcept { return count_[length]; }
    // All the lists as bytes, as Make gives them; empty when none are adopted.
    std::string_view Bytes() const noexcept { return bytes_; }

    void Clear() noexcept;

    // Lengths run from 1 to Lengths - 1.
    static constexpr std::size_t Lengths = 256;

private:
    std::string own_;                            // the bytes Make gave, when made here
    std::string_view bytes_;                     // the bytes the lists lie in
    std::array<std::int64_t, Lengths> at_{};     // where each length's lines begin; -1: unlisted
    std::array<std::uint32_t, Lengths> count_{}; // how many lines each length has
};
