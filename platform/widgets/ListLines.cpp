#include "widgets/ListLines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace {

// The sort key of one character: its class in the high bits, its value within the class in
// the low 16. Plain ASCII arithmetic on purpose: QChar::toLower and friends would drag in
// Unicode case rules, and anything locale-aware would make the order differ between machines.
constexpr int KeyOf(char16_t c) {
    enum : int { Blank = 0, Punctuation = 1, Digit = 2, Letter = 3, BeyondAscii = 4 };
    int cls = Punctuation;
    int value = c;
    if (c >= 0x80)
        cls = BeyondAscii;
    else if (c == u' ' || c == u'\t')
        cls = Blank;
    else if (c >= u'0' && c <= u'9')
        cls = Digit;
    else if (c >= u'a' && c <= u'z')
        cls = Letter;
    else if (c >= u'A' && c <= u'Z') {
        cls = Letter;
        value = c - u'A' + u'a';
    }
    return (cls << 16) | value;
}

// The keys of the ASCII characters, looked up rather than worked out: the order check of a
// fill of fifty thousand lines asks for a hundred thousand of them.
constexpr auto AsciiKeys = [] {
    std::array<int, 0x80> keys{};
    for (char16_t c = 0; c < keys.size(); ++c)
        keys[c] = KeyOf(c);
    return keys;
}();

int CharKey(char16_t c) {
    return c < AsciiKeys.size() ? AsciiKeys[c] : KeyOf(c);
}

bool IsAsciiLower(char16_t c) {
    return c >= u'a' && c <= u'z';
}

// The first position below common at which a and b differ; common if none. Four characters at
// a time, as one 64-bit word, the first differing one found from the word's differing bits:
// lines next to each other in a list share most of their start (" 7\tstain", " 7\tstair"),
// and a fill's order check compares just those, without a branch per character.
qsizetype FirstDifference(const char16_t* a, const char16_t* b, qsizetype common) {
    qsizetype i = 0;
    for (; i + 4 <= common; i += 4) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        if (x != y) {
            // Characters in memory order from the word's low bits up (little-endian),
            // else from its high bits down.
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(x ^ y)
                                                                       : std::countl_zero(x ^ y);
            return i + bit / 16;
        }
    }
    while (i < common && a[i] == b[i])
        ++i;
    return i;
}

} // namespace

bool ListLineLess(QStringView a, QStringView b) {
    const qsizetype common = std::min(a.size(), b.size());
    // Equal characters have equal keys, so the keys are asked for only from the first
    // character that differs.
    const qsizetype first = FirstDifference(a.utf16(), b.utf16(), common);
    for (qsizetype i = first; i < common; ++i) {
        const int ka = CharKey(a[i].unicode());
        const int kb = CharKey(b[i].unicode());
        if (ka != kb)
            return ka < kb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Equal keys and lengths: the lines differ, if at all, only in the case of letters.
    for (qsizetype i = first; i < common; ++i) {
        if (a[i] != b[i])
            return IsAsciiLower(a[i].unicode());
    }
    return false;
}

TListLines::TListLines(const QStringList& lines) {
    std::size_t characters = 0;
    for (const QString& line : lines)
        characters += static_cast<std::size_t>(line.size());
    Reserve(static_cast<std::size_t>(lines.size()), characters);
    for (const QString& line : lines)
        Append(line);
}

void TListLines::Clear() noexcept {
    chars_.clear();
    ends_.clear();
}

void TListLines::Reserve(std::size_t lines, std::size_t characters) {
    if (lines > ends_.capacity())
        ends_.reserve(2 * lines);
    if (characters > chars_.capacity())
        chars_.reserve(2 * characters);
}

void TListLines::Resize(std::size_t count, std::size_t characters) {
    Clear();
    Reserve(count, characters);
    ends_.resize(count);
    chars_.resize(characters, u' ');
}

void TListLines::Append(QStringView line) {
    std::copy(line.utf16(), line.utf16() + line.size(),
              AppendBlank(static_cast<std::size_t>(line.size())));
}

char16_t* TListLines::AppendBlank(std::size_t length) {
    const std::size_t start = chars_.size();
    chars_.append(length, u' ');
    ends_.push_back(chars_.size());
    return chars_.data() + start;
}

// A pass of its own once the lines are made: comparing each line as it is appended reads its
// characters back 64 bits at a time while their 16-bit stores are still on their way to the
// cache, which stalls the reads and made the check slower, not faster.
bool TListLines::IsSorted() const {
    for (qsizetype i = 1; i < Count(); ++i)
        if (ListLineLess((*this)[i], (*this)[i - 1]))
            return false;
    return true;
}

void TListLines::Sort() {
    std::vector<qsizetype> order(ends_.size());
    std::iota(order.begin(), order.end(), qsizetype{0});
    std::sort(order.begin(), order.end(),
              [this](qsizetype a, qsizetype b) { return ListLineLess((*this)[a], (*this)[b]); });
    TListLines sorted;
    sorted.Reserve(ends_.size(), chars_.size());
    for (qsizetype line : order)
        sorted.Append((*this)[line]);
    *this = std::move(sorted);
}

QStringList TListLines::ToStringList() const {
    QStringList lines;
    lines.reserve(Count());
    for (qsizetype i = 0; i < Count(); ++i)
        lines.append((*this)[i].toString());
    return lines;
}
