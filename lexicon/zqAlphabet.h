// The tiles of a lexicon's word game: which letter code stands for which tile, how the tile is
// written and what it scores, and how the letters a player or a word list writes become tiles.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One tile: its letter code in the lexicon's tree, its text in lower case ("a", "ñ", "ch",
// "l·l") and the points it scores (0 where the game publishes none).
struct TzqTile {
    char code;
    std::string text;
    int value;
};

// A way of writing tiles other than their own texts: an accented letter the game reads as its
// base ("é" as the tile "e"), a letter written as two tiles ("ß" as "s" "s"), or a mark the game
// ignores (no codes at all). The text is in lower case.
struct TzqSpelling {
    std::string text;
    std::string codes;
};

// Where and why a text has no tiles: the byte offset of the first character that no tile or
// spelling takes, and that character as it stood (one byte when it is no valid UTF-8).
struct TzqFoldFault {
    std::size_t offset = 0;
    std::string character;
};

// An alphabet is made whole and checked (Make), then only read, so one can be shared freely.
//
// Tile codes lie in FirstTileCode..LastTileCode: never the end-of-file mark 26, never the
// sentinel 127, and above the ASCII signs (the wildcard '?', digits) that queries use.
class TzqAlphabet {
public:
    static constexpr char FirstTileCode = 'A';
    static constexpr char LastTileCode = '~';
    static constexpr std::size_t MaxTextBytes = 32;
    static constexpr std::size_t MaxSpellingCodes = 8;
    static constexpr std::size_t MaxSpellings = 4096;
    static constexpr int MaxValue = 1000;

    // The alphabet of a lexicon that carries none: the tiles a to z as their ASCII codes, with
    // the tile values of English Scrabble.
    TzqAlphabet();

    // The alphabet of the tiles (in the game's order) and further spellings, or nothing with
    // the reason in fault: a code outside the tile codes or given twice, a text that is empty,
    // too long, not UTF-8, holds a blank or a control character or an upper-case letter, or
    // stands twice; a value outside 0..MaxValue; a spelling of a code that is no tile.
    static std::optional<TzqAlphabet> Make(std::string language, std::vector<TzqTile> tiles,
                                           std::vector<TzqSpelling> spellings, std::string& fault);

    // The language's tag, like "en" or "pt-BR".
    const std::string& Language() const noexcept { return language_; }
    const std::vector<TzqTile>& Tiles() const noexcept { return tiles_; }
    // The spellings beside the tiles' own texts, as given to Make.
    const std::vector<TzqSpelling>& Spellings() const noexcept { return spellings_; }

    // The tile of code, or null.
    const TzqTile* Tile(char code) const noexcept;

    // The codes of the tiles, as the lexicon's letter set.
    std::bitset<256> LetterSet() const;

    // Points of the tile of code; 0 for any other code.
    int Value(char code) const noexcept;

    // The tiles of text, appended to codes: every letter in lower case, then at each point the
    // longest tile text or spelling that matches there. A character of keep (ASCII only) is
    // appended as its own byte. On a character that nothing takes, false, with fault set;
    // codes then holds the tiles before it.
    //   Spanish: Fold("Niño", codes) appends the codes of n, i, ñ, o.
    bool Fold(std::string_view text, std::string& codes, TzqFoldFault* fault = nullptr,
              std::string_view keep = {}) const;

    // The code that a character no tile or spelling takes stands as in a query: no word holds
    // it (a lexicon's letters are 1 to 127), so a rack does not count it among its letters and
    // a pattern finds nothing with it.
    static constexpr char NoLetter = '\x80';

    // The codes of what a user typed, as a search takes them: Fold's, with each character of
    // keep as its own byte and each character that nothing takes (or byte that is no UTF-8)
    // as NoLetter, the fold going on after it. Stops past limit codes, which a search does not
    // read.
    //   Spanish: FoldQuery("NIÑO?", "?", 255) gives the codes of n, i, ñ, o, then '?'.
    std::string FoldQuery(std::string_view text, std::string_view keep, std::size_t limit) const;

    // The text of a row of codes, each tile by its text; with blank flags (one per code), the
    // tiles that blank tiles supply in upper case. A code that is no tile is written as its own
    // byte when it is printable ASCII, else as U+FFFD.
    void Spell(std::string_view codes, std::string& out, const bool* blankFlags = nullptr) const;
    std::string Spell(std::string_view codes) const;

    // True for the alphabet that a lexicon without one gets.
    bool IsDefault() const;
    // True when every tile's text is its code's own byte, as the default alphabet's are: words
    // are written as they lie in the lexicon.
    bool IsPlain() const;

private:
    struct Match {
        std::u32string rest; // the characters after the first
        std::string codes;
    };

    void Index();
    void AddMatch(std::string_view text, const std::string& codes);
    const std::vector<Match>* MatchesOf(char32_t first) const;

    std::string language_;
    std::vector<TzqTile> tiles_;
    std::vector<TzqSpelling> spellings_;
    int tileOfCode_[128];
    // The spellings by first character, longest first; characters below DirectFirst through
    // a table, the rest through a sorted list.
    static constexpr char32_t DirectFirst = 0x800;
    std::vector<std::vector<Match>> matches_;
    std::vector<std::uint16_t> directIndex_; // first character -> 1 + index in matches_
    std::vector<std::pair<char32_t, std::size_t>> otherIndex_;
};
