#include "WordListReader.h"

#include <algorithm>
#include <iterator>

namespace glyphory::lexc {

namespace {

bool IsWritableLetter(unsigned char byte) {
    return byte >= 1 && byte <= 126 && byte != EndOfFileMark;
}

std::size_t SharedLetters(std::string_view a, std::string_view b) {
    const auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return static_cast<std::size_t>(inA - a.begin());
}

} // namespace

std::optional<WordFault> WordListReader::Read(std::string_view bytes) {
    while (!fault_ && !bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        Take(bytes.substr(0, end));
        if (end == std::string_view::npos)
            break;
        if (!fault_)
            EndLine();
        bytes.remove_prefix(end + 1);
    }
    return fault_;
}

std::optional<WordFault> WordListReader::Finish() {
    if (!fault_ && !line_.empty()) {
        // Without a line end a last CR is a letter like any other.
        if (line_.size() > MaxWordLetters)
            Refuse("word of more than " + std::to_string(MaxWordLetters) +
                   " letters cannot be written");
        else
            AddWord(line_);
        line_.clear();
    }
    return fault_;
}

std::vector<SourceWord> WordListReader::SortedWords() const {
    std::vector<SourceWord> sorted;
    sorted.reserve(words_.size());
    for (const auto& [letters, line] : words_)
        sorted.push_back({letters, line});
    return sorted;
}

// Appends letters of the current line, refusing at the first one that cannot be written. A
// line holds at most one letter too many, and only a CR, which may still turn out to begin
// the line end.
void WordListReader::Take(std::string_view letters) {
    const auto bad = std::find_if_not(letters.begin(), letters.end(), [](char c) {
        return IsWritableLetter(static_cast<unsigned char>(c));
    });
    const auto good = static_cast<std::size_t>(bad - letters.begin());
    const std::size_t room = MaxWordLetters + 1 - line_.size();
    line_.append(letters.substr(0, std::min(good, room)));
    if (good > room || (line_.size() > MaxWordLetters && line_.back() != '\r')) {
        Refuse("word of more than " + std::to_string(MaxWordLetters) +
               " letters cannot be written");
    } else if (bad != letters.end()) {
        Refuse("byte " + HexByte(static_cast<unsigned char>(*bad)) + " cannot be written");
    }
}

void WordListReader::EndLine() {
    std::string_view word = line_;
    if (word.ends_with('\r'))
        word.remove_suffix(1);
    if (!word.empty())
        AddWord(word);
    line_.clear();
    ++lineNumber_;
}

// A new word adds to the tree the letters past the longest prefix it shares with a word
// already read, which is the longer of the prefixes shared with its neighbours in order.
void WordListReader::AddWord(std::string_view word) {
    const auto next = words_.lower_bound(word);
    if (next != words_.end() && next->first == word)
        return; // a repeat: the word keeps its first line
    std::size_t shared = next != words_.end() ? SharedLetters(word, next->first) : 0;
    if (next != words_.begin())
        shared = std::max(shared, SharedLetters(word, std::prev(next)->first));
    capacity_ += word.size() - shared;
    if (capacity_ > MaxCapacity) {
        Refuse("the lexicon would hold more than " + std::to_string(MaxCapacity) +
               " letters; at most " + std::to_string(MaxCapacity) +
               " can be counted in the header");
        return;
    }
    words_.emplace_hint(next, word, lineNumber_);
}

void WordListReader::Refuse(std::string reason) {
    fault_ = WordFault{lineNumber_, std::move(reason)};
}

} // namespace glyphory::lexc
