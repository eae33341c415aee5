#include "zqListLines.h"

#include <charconv>
#include <vector>

namespace {

constexpr char SubstituteCharacter = 0x1A;

} // namespace

ShortString SearchText(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text)
        bytes.push_back(c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : SubstituteCharacter);
    return ShortString(bytes);
}

// "%2d" of a word's length, then the separator and the word, made in one allocation: a rack
// of 25 letters makes fifty thousand of them per keystroke.
QString ListLine(std::string_view word, QChar separator) {
    char digits[8];
    const auto length = static_cast<int>(word.size());
    const char* end = std::to_chars(digits, digits + sizeof digits, length).ptr;
    const auto width = static_cast<qsizetype>(end - digits);
    const qsizetype padding = width < 2 ? 2 - width : 0;
    QString line(padding + width + 1 + static_cast<qsizetype>(word.size()), Qt::Uninitialized);
    QChar* out = line.data();
    for (qsizetype i = 0; i < padding; ++i)
        *out++ = u' ';
    for (const char* digit = digits; digit != end; ++digit)
        *out++ = QLatin1Char(*digit);
    *out++ = separator;
    for (char c : word)
        *out++ = QLatin1Char(c);
    return line;
}

// Shortest first and otherwise in the order found, which for a lexicon in order is already
// the list's own order, so that the list has little or no sorting left to do.
QStringList RackLines(const TStringList& words, std::int32_t minLength, QChar separator) {
    std::vector<std::vector<std::string_view>> byLength(ShortString::MaxLength + 1);
    for (std::string_view word : words)
        if (static_cast<std::int32_t>(word.size()) >= minLength)
            byLength[word.size()].push_back(word);
    QStringList lines;
    for (const auto& sameLength : byLength)
        for (std::string_view word : sameLength)
            lines.append(ListLine(word, separator));
    return lines;
}
