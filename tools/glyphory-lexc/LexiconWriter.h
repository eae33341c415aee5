// Turns a word list into the bytes of a Glyphory lexicon file.
//
// A lexicon file is three CR LF terminated header lines ("WordCount:"
// plus the capacity in eight zero-padded digits, the title, the rights
// notice) followed by the sorted words as a pre-order letter tree: for each
// word, the first letter it does not share with the word before it is
// written with 0x80 added, then its depth (1-based position), then the rest
// of the word as plain bytes. A 0xFF letter at depth 1 ends the tree. The
// capacity counts the letter bytes of the tree, the end mark included.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyphory::lexc {

inline constexpr std::size_t MaxWordLetters = 255;
inline constexpr std::size_t MaxCapacity = 99'999'999;
inline constexpr std::size_t MaxHeaderTextBytes = 255;

// Readers stop at this byte, so neither a letter nor a depth byte may be it.
inline constexpr unsigned char EndOfFileMark = 0x1A;

/// A word as it stood in the input; `letters` points into storage the caller keeps.
struct SourceWord {
    std::string_view letters;
    std::size_t line; ///< 1-based input line
};

/// Why a word list cannot be written. `line` is the input line to blame,
/// or 0 when the fault belongs to the list as a whole.
struct WordFault {
    std::size_t line;
    std::string reason;
};

/// On sorted, unique words: the pair sharing exactly 25 letters whose later
/// word stands on the earliest input line, as that would need depth 26.
std::optional<WordFault> FindDepthFault(std::span<const SourceWord> sorted);

/// The header count for sorted, unique words.
std::size_t CapacityOf(std::span<const SourceWord> sorted);

/// The whole file for sorted, unique, fault-free words.
std::string EncodeLexicon(std::span<const SourceWord> sorted, std::string_view title,
                          std::string_view rights);

/// "0x1A" for the byte 0x1A.
std::string HexByte(unsigned char byte);

/// Why `text` cannot stand as a header line (line break, end-of-file mark,
/// too long), or nothing when it can.
std::optional<std::string> FindHeaderTextFault(std::string_view text);

} // namespace glyphory::lexc
