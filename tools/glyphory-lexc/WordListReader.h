// Reads a word list as it arrives, a piece at a time, keeping each word once, so that memory
// follows the distinct words and not the length of the input, and stopping at the first line
// that cannot be written.
#pragma once

#include "LexiconWriter.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphory::lexc {

/// Lines end at LF or CR LF; a final line without a line end counts; empty lines are skipped.
/// Every other byte is a letter of its line. A line is refused as soon as it holds a byte
/// outside 1..126 or the end-of-file mark, or more than MaxWordLetters letters; the list is
/// refused as soon as its distinct words would need more than MaxCapacity letters in the tree.
/// After a fault the reader takes nothing more. Raises only std::bad_alloc.
class WordListReader {
public:
    /// Reads the next bytes of the list; the fault that stops the list, once there is one.
    std::optional<WordFault> Read(std::string_view bytes);

    /// Ends the list (its last line may lack a line end); the fault, if any.
    std::optional<WordFault> Finish();

    /// The words so far in letter-code order, each once with the first line it stood on.
    /// The letters point into the reader, so they live as long as it does.
    std::vector<SourceWord> SortedWords() const;

    /// The header count of the words so far: their tree's letters and the end mark.
    std::size_t Capacity() const { return capacity_; }

private:
    void Take(std::string_view letters);
    void EndLine();
    void AddWord(std::string_view word);
    void Refuse(std::string reason);

    std::map<std::string, std::size_t, std::less<>> words_; // letters -> first line
    std::string line_;
    std::size_t lineNumber_ = 1;
    std::size_t capacity_ = 1; // the end mark
    std::optional<WordFault> fault_;
};

} // namespace glyphory::lexc
