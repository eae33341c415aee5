// The rack: the letters of a search text, lent to one depth of the tree at a time.
#pragma once

#include "runtime/Checked.h"
#include "runtime/ShortString.h"

#include <array>
#include <cstdint>

class TzqLexicon;

// Prepares a search text for the rack search and, during a walk, lends each letter of the
// rack to at most one depth of the tree at a time, by its position in Letters. The search
// component keeps one for its text and wildcard; its walk (TzqWordFinder) takes the same
// letters by count, which gives the same words.
//
// Calling order: SetRack, then ClearUsage, then TryClaim for the nodes in the order of a
// pre-order walk, each first letter's walk beginning at depth 1. Nothing here fails.
class TzqLexiconChars {
public:
    // The lexicon's CharSet decides what is a letter; it is read, never owned.
    explicit TzqLexiconChars(TzqLexicon* lexicon);

    // The text last given to SetRack, unchanged.
    const ShortString& Rack() const noexcept { return rack_; }
    char Wildcard() const noexcept { return wildcard_; }
    void SetWildcard(char wildcard) noexcept { wildcard_ = wildcard; }
    TzqLexicon* Lexicon() const noexcept { return lexicon_; }
    void SetLexicon(TzqLexicon* lexicon) noexcept { lexicon_ = lexicon; }
    // The letters of Rack that are in the letter set, in ascending byte order.
    const ShortString& Letters() const noexcept { return letters_; }
    // Letters, each once.
    const ShortString& Distinct() const noexcept { return distinct_; }
    // The depth that holds position i of Letters, 0 when it is free; i from 1 to 255.
    std::int32_t UsedAt(int i) const { return usedAt_[i]; }

    // Stores text and rebuilds Letters and Distinct; the claims stay as they are.
    // Example: "Zoo 7?" gives Letters "oo" and Distinct "o".
    void SetRack(const ShortString& text);
    // Frees every position of Letters.
    void ClearUsage();
    // Releases the claims of depth and deeper, then claims the lowest free position holding
    // letter for depth. True when one was claimed.
    // Runs once per node of a rack walk, hence inline.
    bool TryClaim(char letter, std::int32_t depth) {
        // Releasing every position before claiming the lowest free one gives the same claims
        // as doing both position by position. While the walk goes deeper nothing is held that
        // deep, so the release is skipped.
        if (deepestClaim_ >= depth) {
            Release(depth);
            deepestClaim_ = static_cast<std::int64_t>(depth) - 1;
        }
        // Letters is sorted, so the positions holding the letter are one run.
        std::int32_t* const used = &usedAt_[1];
        const auto code = static_cast<unsigned char>(letter);
        for (int i = runStart_[code]; i < runEnd_[code]; ++i) {
            if (used[i] == 0) {
                used[i] = depth;
                Claimed(i, depth);
                return true;
            }
        }
        return false;
    }

private:
    void IndexLetters();
    void Release(std::int32_t depth);
    // Notes a claim of position at (0-based) for depth; inline, as TryClaim is.
    void Claimed(int at, std::int32_t depth) {
        if (depth > deepestClaim_)
            deepestClaim_ = depth;
        if (depth >= 1 && depth <= ShortString::MaxLength)
            claimedAt_[static_cast<std::size_t>(depth)] = static_cast<std::uint8_t>(at);
        else if (depth != 0)
            oneClaimPerDepth_ = false;
    }

    ShortString rack_;
    char wildcard_ = '?';
    TzqLexicon* lexicon_;
    ShortString letters_;
    ShortString distinct_;
    CheckedArray<std::int32_t, 1, 255> usedAt_;
    // Where each letter's run of positions in Letters begins and ends (0-based, end
    // exclusive); empty for letters that the rack does not hold.
    std::array<std::uint8_t, 256> runStart_{};
    std::array<std::uint8_t, 256> runEnd_{};
    // No position of Letters holds a depth above this one.
    std::int64_t deepestClaim_ = 0;
    // While every held depth is held by one position only (always, from ClearUsage on, for
    // depths 1 to 255), claimedAt_[d] is the 0-based position that claimed depth d last.
    bool oneClaimPerDepth_ = true;
    std::array<std::uint8_t, 256> claimedAt_{};
};
