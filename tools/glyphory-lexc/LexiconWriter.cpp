#include "LexiconWriter.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace glyphory::lexc {

namespace {

constexpr std::size_t ForbiddenDepth = EndOfFileMark;
constexpr unsigned char MarkBit = 0x80;
constexpr char EndOfTree = '\xFF';
constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view CountLabel = "WordCount:";
constexpr std::size_t CountDigits = 8;

std::string HexByte(unsigned char byte) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    const auto value = static_cast<std::size_t>(byte);
    return {'0', 'x', digits[value >> 4U], digits[value & 0x0FU]};
}

bool IsWritableLetter(unsigned char byte) {
    return byte >= 1 && byte <= 126 && byte != EndOfFileMark;
}

std::optional<std::string> LetterFault(std::string_view letters) {
    for (char ch : letters) {
        const auto byte = static_cast<unsigned char>(ch);
        if (!IsWritableLetter(byte)) {
            return "byte " + HexByte(byte) + " cannot be written";
        }
    }
    if (letters.size() > MaxWordLetters) {
        return "word of " + std::to_string(letters.size()) + " letters; at most " +
               std::to_string(MaxWordLetters) + " can be written";
    }
    return std::nullopt;
}

std::size_t SharedLetters(std::string_view a, std::string_view b) {
    const auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return static_cast<std::size_t>(inA - a.begin());
}

// Letters are checked before sorting, so plain string_view ordering
// (which compares like memcmp) already is the order by letter code.
bool ByLettersThenLine(const SourceWord& a, const SourceWord& b) {
    if (a.letters != b.letters) {
        return a.letters < b.letters;
    }
    return a.line < b.line;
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

std::vector<SourceWord> SplitWords(std::string_view text) {
    std::vector<SourceWord> words;
    words.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::size_t line = 0;
    while (!text.empty()) {
        ++line;
        const std::size_t end = text.find('\n');
        std::string_view letters = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (end != std::string_view::npos && letters.ends_with('\r')) {
            letters.remove_suffix(1);
        }
        if (!letters.empty()) {
            words.push_back({letters, line});
        }
    }
    return words;
}

std::optional<WordFault> FindLetterFault(std::span<const SourceWord> words) {
    // Words come in line order from SplitWords, but callers may pass any.
    std::optional<WordFault> first;
    for (const SourceWord& word : words) {
        if (first && first->line < word.line) {
            continue;
        }
        if (auto reason = LetterFault(word.letters)) {
            first = WordFault{word.line, std::move(*reason)};
        }
    }
    return first;
}

void SortUnique(std::vector<SourceWord>& words) {
    std::sort(words.begin(), words.end(), ByLettersThenLine);
    const auto sameLetters = [](const SourceWord& a, const SourceWord& b) {
        return a.letters == b.letters;
    };
    words.erase(std::unique(words.begin(), words.end(), sameLetters), words.end());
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

std::variant<std::string, WordFault> CompileLexicon(std::string_view text, std::string_view title,
                                                    std::string_view rights) {
    std::vector<SourceWord> words = SplitWords(text);
    if (auto fault = FindLetterFault(words)) {
        return std::move(*fault);
    }
    SortUnique(words);
    if (auto fault = FindDepthFault(words)) {
        return std::move(*fault);
    }
    if (const std::size_t capacity = CapacityOf(words); capacity > MaxCapacity) {
        return WordFault{0, "the lexicon would hold " + std::to_string(capacity) +
                                " letters; at most " + std::to_string(MaxCapacity) +
                                " can be counted in the header"};
    }
    return EncodeLexicon(words, title, rights);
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
