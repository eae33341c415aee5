#include "zqListLines.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

constexpr char SubstituteCharacter = 0x1A;

// Each byte of the word as the character of that code.
char16_t* CopyWord(std::string_view word, char16_t* out) {
    for (char c : word)
        *out++ = static_cast<unsigned char>(c);
    return out;
}

// Appends "%2d" of the word's length, then the separator and the word.
void AppendRackLine(TListLines& lines, std::string_view word, QChar separator) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, word.size()).ptr;
    const auto width = static_cast<std::size_t>(end - digits);
    const std::size_t padding = width < 2 ? 2 - width : 0;
    char16_t* out = lines.AppendBlank(padding + width + 1 + word.size()) + padding;
    out = std::copy(static_cast<const char*>(digits), end, out);
    *out++ = separator.unicode();
    CopyWord(word, out);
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
// The words are put in that order by counting: how many there are of each length, so where
// each length's words begin, then each word into its place.
TListLines RackLines(const TStringList& words, std::int32_t minLength, QChar separator) {
    const auto listed = [minLength](std::string_view word) {
        return static_cast<std::int64_t>(word.size()) >= minLength;
    };
    std::size_t longest = 0;
    for (std::string_view word : words)
        longest = std::max(longest, word.size());
    // begin[n + 1] counts the words of length n at first, then becomes where they begin.
    std::vector<std::size_t> begin(longest + 2);
    std::size_t characters = 0;
    for (std::string_view word : words) {
        if (listed(word)) {
            ++begin[word.size() + 1];
            characters += 3 + word.size();
        }
    }
    for (std::size_t length = 1; length < begin.size(); ++length)
        begin[length] += begin[length - 1];
    std::vector<std::string_view> ordered(begin.back());
    for (std::string_view word : words)
        if (listed(word))
            ordered[begin[word.size()]++] = word;

    TListLines lines;
    lines.Reserve(ordered.size(), characters);
    for (std::string_view word : ordered)
        AppendRackLine(lines, word, separator);
    return lines;
}

TListLines PatternLines(const TStringList& words) {
    TListLines lines;
    for (std::string_view word : words)
        CopyWord(word, lines.AppendBlank(word.size()));
    return lines;
}
