// How glyphory-find reads what a user types in the lexicon's letters and writes the lexicon's
// words back as text: by the lexicon's alphabet.
#pragma once

#include "zqAlphabet.h"

#include <cstddef>
#include <string>
#include <string_view>

class TWordText {
public:
    explicit TWordText(TzqAlphabet alphabet);

    const TzqAlphabet& Alphabet() const noexcept { return alphabet_; }

    // The letter codes of a text: in lower case, each tile by its longest text or spelling, the
    // wildcard '?' as it is, and each character the alphabet does not know (or byte that is no
    // UTF-8) as TzqAlphabet::NoLetter. Folding stops past 255 codes, as the search reads no more.
    //   Spanish: Codes("NIÑO?") gives the codes of n, i, ñ, o, then '?'.
    std::string Codes(std::string_view text) const;

    // True when every tile's text is its code's own byte (the default alphabet's): words are
    // written as they lie in the lexicon.
    bool Plain() const noexcept { return plain_; }

    // Appends the text of the word's codes; with blank flags (one byte per code, nonzero where
    // a blank tile supplies it, or none), the tiles blanks supply in upper case. A code that is
    // no tile is written as its own byte where Plain, else as the alphabet spells it.
    void Spell(std::string_view word, std::string_view blankFlags, std::string& out) const;

    // The points of the word's tiles; the tiles blanks supply, and codes that are no tiles,
    // score 0.
    int Score(std::string_view word, std::string_view blankFlags) const;

private:
    // The text of a code as Spell writes it, in a block of fixed size: a word's letters are put
    // together by whole blocks, each overwriting the unused bytes of the one before.
    struct CodeText {
        char bytes[TzqAlphabet::MaxTextBytes];
        std::size_t size;
    };

    TzqAlphabet alphabet_;
    bool plain_;
    int values_[256];
    CodeText texts_[256]; // unless plain_
};
