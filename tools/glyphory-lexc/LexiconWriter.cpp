#include "LexiconWriter.h"

#include <algorithm>
#include <charconv>

namespace glyphory::lexc {

namespace {

constexpr std::size_t ForbiddenDepth = EndOfFileMark;
constexpr unsigned char MarkBit = 0x80;
constexpr char EndOfTree = '\xFF';
constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view CountLabel = "WordCount:";
constexpr std::size_t CountDigits = 8;

std::size_t SharedLetters(std::string_view a, std::string_view b) {
    const auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return static_cast<std::size_t>(inA - a.begin());
}

std::string CountLine(std::size_t capacity) {
    char digits[20] = {}; // room for any size_t
    const auto result = std::to_chars(digits, digits + sizeof digits, capacity);
    const auto used = static_cast<std::size_t>(result.ptr - digits);
    std::string line(CountLabel);
    line.append(CountDigits - std::min(used, CountDigits), '0');
    line.append(digits, used);
    return line;
}

void AppendHeaderLine(std::string& out, std::string_view text) {
    out += text;
    out += LineEnd;
}

void AppendWord(std::string& out, std::string_view word, std::size_t shared) {
    const auto first = static_cast<unsigned char>(word[shared]);
    out += static_cast<char>(first | MarkBit);
    out += static_cast<char>(shared + 1);
    out += word.substr(shared + 1);
}

} // namespace

std::string HexByte(unsigned char byte) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    const auto value = static_cast<std::size_t>(byte);
    return {'0', 'x', digits[value >> 4U], digits[value & 0x0FU]};
}

std::optional<WordFault> FindDepthFault(std::span<const SourceWord> sorted) {
    std::optional<WordFault> first;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const SourceWord& later = sorted[i];
        if (first && first->line < later.line) {
            continue;
        }
        const std::size_t shared = SharedLetters(sorted[i - 1].letters, later.letters);
        if (shared + 1 == ForbiddenDepth) {
            first = WordFault{
                later.line, "shares its first " + std::to_string(shared) +
                                " letters with the word on line " +
                                std::to_string(sorted[i - 1].line) + "; the depth byte would be " +
                                std::to_string(ForbiddenDepth) + ", the end-of-file mark"};
        }
    }
    return first;
}

std::size_t CapacityOf(std::span<const SourceWord> sorted) {
    std::size_t capacity = 1; // the end-of-tree mark
    std::string_view previous;
    for (const SourceWord& word : sorted) {
        capacity += word.letters.size() - SharedLetters(previous, word.letters);
        previous = word.letters;
    }
    return capacity;
}

std::string EncodeLexicon(std::span<const SourceWord> sorted, std::string_view title,
                          std::string_view rights) {
    const std::size_t capacity = CapacityOf(sorted);
    std::string out;
    out.reserve(CountLabel.size() + CountDigits + title.size() + rights.size() +
                3 * LineEnd.size() + capacity + sorted.size() + 1);
    AppendHeaderLine(out, CountLine(capacity));
    AppendHeaderLine(out, title);
    AppendHeaderLine(out, rights);
    std::string_view previous;
    for (const SourceWord& word : sorted) {
        AppendWord(out, word.letters, SharedLetters(previous, word.letters));
        previous = word.letters;
    }
    out += EndOfTree;
    out += '\x01';
    return out;
}

std::optional<std::string> FindHeaderTextFault(std::string_view text) {
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        return "contains a line break (CR or LF)";
    }
    if (text.find(static_cast<char>(EndOfFileMark)) != std::string_view::npos) {
        return "contains byte " + HexByte(EndOfFileMark) + ", the end-of-file mark";
    }
    if (text.size() > MaxHeaderTextBytes) {
        return "is " + std::to_string(text.size()) + " bytes long; at most " +
               std::to_string(MaxHeaderTextBytes) + " can be written";
    }
    return std::nullopt;
}

} // namespace glyphory::lexc
