// The letters of the window's lexicon: which typed characters are letters of it, the codes
// the search takes for the edit box's text, and the words found in their own letters.
#pragma once

#include "runtime/ShortString.h"
#include "zqAlphabet.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

class TzqWordLetters {
public:
    // The most tiles the edit box holds.
    static constexpr std::size_t MaxTiles = 25;

    // The letters a to z of a lexicon that carries no alphabet.
    TzqWordLetters() : TzqWordLetters(TzqAlphabet()) {}
    explicit TzqWordLetters(TzqAlphabet alphabet);

    const TzqAlphabet& Alphabet() const noexcept { return alphabet_; }
    // The alphabet a lexicon without one gets: its keys and words are the bytes a to z.
    bool IsDefault() const noexcept { return default_; }

    // The character to put in the edit box for the typed character c: c in lower case when it
    // is written in a tile or a spelling of the alphabet ("É" gives "é" in French, "c" of the
    // Spanish "ch"); nothing for any other character.
    std::optional<char32_t> Letter(char32_t c) const;

    // The codes of the edit box's text as the search takes them: the default alphabet's one
    // byte a character, as typed (a character beyond one byte as the substitute 0x1A);
    // another's folded whole, the wildcard '?' kept, each character nothing takes as a code no
    // word holds.
    //   Spanish: Codes("Niño?") == the codes of n, i, ñ, o, then '?'.
    ShortString Codes(const QString& text) const;

    // The tiles the text takes: its codes, the wildcards among them.
    std::size_t Tiles(const QString& text) const {
        return static_cast<std::size_t>(Codes(text).Length());
    }

    // The UTF-16 length of the word's text, and the text written at out; the end of it back.
    std::size_t SpelledSize(std::string_view word) const;
    char16_t* Spell(std::string_view word, char16_t* out) const;

    // Whether words of one length come out of the search in another order than the list's,
    // which is the order of the alphabet's tiles: the lexicon's codes do not follow it.
    bool NeedsOrder() const noexcept { return !inCodeOrder_; }
    // The place of a code's tile in the alphabet's order; after them all for a code of no
    // tile. Words of one length ordered tile by tile by it stand in the list's order.
    unsigned char Rank(char code) const noexcept {
        return ranks_[static_cast<unsigned char>(code)];
    }

private:
    TzqAlphabet alphabet_;
    bool default_;
    bool plain_;                       // each tile written as its code's own byte
    std::vector<char32_t> characters_; // sorted: those of the tiles' texts and spellings
    bool oneUnit_ = true;              // each code's text one UTF-16 unit; so where plain_
    std::u16string texts_[256];        // unless plain_
    unsigned char sizes_[256] = {};    // of texts_, in UTF-16 units
    char16_t units_[256] = {};         // of texts_, where oneUnit_
    bool inCodeOrder_ = true;          // the tiles' codes rise in the alphabet's order
    unsigned char ranks_[256];         // of the codes' tiles in the alphabet's order
};
