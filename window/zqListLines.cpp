#include "zqListLines.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char SubstituteCharacter = 0x1A;

// Each byte of the word as the character of that code.
char16_t* CopyWord(std::string_view word, char16_t* out) {
    for (char c : word)
        *out++ = static_cast<unsigned char>(c);
    return out;
}

// "%2d" of length, then the separator: what the lines of the words of that length begin with.
std::u16string LinePrefix(std::size_t length, QChar separator) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, length).ptr;
    std::u16string prefix(end - digits < 2 ? u" " : u"");
    prefix.append(static_cast<const char*>(digits), end);
    prefix.push_back(separator.unicode());
    return prefix;
}

// The words of at least minLength letters, shortest first and otherwise in the order given.
// Put in that order by counting: how many there are of each length, so where each length's
// words begin, then each word into its place.
std::vector<std::string_view> ByLength(const TStringList& words, std::int32_t minLength) {
    const auto listed = [minLength](std::string_view word) {
        return static_cast<std::int64_t>(word.size()) >= minLength;
    };
    std::size_t longest = 0;
    for (std::string_view word : words)
        longest = std::max(longest, word.size());
    // begin[n + 1] counts the words of length n at first, then becomes where they begin.
    std::vector<std::size_t> begin(longest + 2);
    for (std::string_view word : words)
        if (listed(word))
            ++begin[word.size() + 1];
    for (std::size_t length = 1; length < begin.size(); ++length)
        begin[length] += begin[length - 1];
    std::vector<std::string_view> ordered(begin.back());
    for (std::string_view word : words)
        if (listed(word))
            ordered[begin[word.size()]++] = word;
    return ordered;
}

} // namespace

ShortString SearchText(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text)
        bytes.push_back(c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : SubstituteCharacter);
    return ShortString(bytes);
}

// Shortest first and otherwise in the order found, which for a lexicon in order is already
// the list's own order, so that the list box finds the lines in order and sorts nothing.
TListLines RackLines(const TStringList& words, std::int32_t minLength, QChar separator) {
    const std::vector<std::string_view> ordered = ByLength(words, minLength);
    std::size_t characters = 0;
    for (std::string_view word : ordered)
        characters += 3 + word.size();
    TListLines lines;
    lines.Reserve(ordered.size(), characters);
    std::u16string prefix;
    std::optional<std::size_t> prefixLength; // the length that prefix is for
    for (std::string_view word : ordered) {
        if (word.size() != prefixLength) {
            prefixLength = word.size();
            prefix = LinePrefix(word.size(), separator);
        }
        char16_t* out = lines.AppendBlank(prefix.size() + word.size());
        CopyWord(word, std::copy(prefix.begin(), prefix.end(), out));
    }
    return lines;
}

TListLines PatternLines(const TStringList& words) {
    TListLines lines;
    for (std::string_view word : words)
        CopyWord(word, lines.AppendBlank(word.size()));
    return lines;
}
