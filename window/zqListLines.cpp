#include "zqListLines.h"

#include "zqWordLetters.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr char SubstituteCharacter = 0x1A;

// "%2d" of length, then the separator: what the lines of the words of that length begin with.
std::u16string LinePrefix(std::size_t length, QChar separator) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, length).ptr;
    std::u16string prefix(end - digits < 2 ? u" " : u"");
    prefix.append(static_cast<const char*>(digits), end);
    prefix.push_back(separator.unicode());
    return prefix;
}

// Where the lines of the words of one length in tiles go: all of them share one prefix, and
// their lines lie one after the other.
struct TLengthGroup {
    std::size_t count = 0;     // the words of this length that are listed
    std::size_t firstLine = 0; // the index of the first of their lines
    // While counting, the characters of their words; then the character where the next of
    // their lines begins.
    std::size_t start = 0;
    std::u16string prefix;
};

// Puts words of one length in the order of their tiles' ranks: a counting sort a tile at a
// time, from the last tile to the first, each pass keeping the order of the one before. The
// ranks are taken from the words once, a column for each tile, and the passes move only the
// words' places in the group: a pass then reads one column, small enough to stay in the
// processor's cache, where reading the tiles from the words themselves would jump about the
// found words' memory for every tile of every word.
class TRankSort {
public:
    void Sort(std::vector<std::string_view>& words, const TzqWordLetters& letters) {
        const std::size_t count = words.size();
        if (count < 2)
            return;
        const std::size_t length = words.front().size();
        columns_.resize(length * count);
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t at = 0; at < length; ++at)
                columns_[at * count + i] = letters.Rank(words[i][at]);
        order_.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            order_[i] = static_cast<std::uint32_t>(i);
        next_.resize(count);
        for (std::size_t at = length; at-- > 0;)
            Pass(columns_.data() + at * count);
        sorted_.assign(words.begin(), words.end());
        for (std::size_t i = 0; i < count; ++i)
            words[i] = sorted_[order_[i]];
    }

private:
    // One stable counting pass of order_ on the ranks of column.
    void Pass(const unsigned char* column) {
        std::size_t starts[257] = {};
        for (std::size_t i = 0; i < order_.size(); ++i)
            ++starts[column[i] + 1];
        // Every word holds the same tile here: the pass would leave them as they are.
        if (std::find(std::begin(starts), std::end(starts), order_.size()) != std::end(starts))
            return;
        for (std::size_t rank = 1; rank < 257; ++rank)
            starts[rank] += starts[rank - 1];
        for (const std::uint32_t place : order_)
            next_[starts[column[place]]++] = place;
        order_.swap(next_);
    }

    std::vector<unsigned char> columns_; // the ranks of every word's tile at, from at * count
    std::vector<std::uint32_t> order_, next_;
    std::vector<std::string_view> sorted_;
};

} // namespace

ShortString SearchText(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text)
        bytes.push_back(c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : SubstituteCharacter);
    return ShortString(bytes);
}

// Shortest first and otherwise in the order found, which for a lexicon in order is already
// the list's own order: the list box finds the lines of the default lexicon in order and
// sorts nothing, and takes another's lines as they come, in its alphabet's order.
// Counted first, how many words of each length and how many characters their lines take, so
// that each word's line is written straight to its place, with nothing in between to
// allocate and touch.
void RackLines(const TStringList& words, std::int32_t minLength, QChar separator,
               const TzqWordLetters& letters, TListLines& lines) {
    const auto listed = [minLength](std::string_view word) {
        return static_cast<std::int64_t>(word.size()) >= minLength;
    };
    std::vector<TLengthGroup> groups;
    for (std::string_view word : words) {
        if (listed(word)) {
            if (word.size() >= groups.size())
                groups.resize(word.size() + 1);
            ++groups[word.size()].count;
            groups[word.size()].start += letters.SpelledSize(word);
        }
    }
    std::size_t count = 0;
    std::size_t characters = 0;
    for (std::size_t length = 0; length < groups.size(); ++length) {
        TLengthGroup& group = groups[length];
        if (group.count == 0)
            continue;
        const std::size_t wordCharacters = group.start;
        group.firstLine = count;
        group.start = characters;
        group.prefix = LinePrefix(length, separator);
        count += group.count;
        characters += group.count * group.prefix.size() + wordCharacters;
        group.count = 0; // from here on, the words of this length placed so far
    }

    lines.Resize(count, characters);
    const auto place = [&](std::string_view word) {
        TLengthGroup& group = groups[word.size()];
        const std::size_t length = group.prefix.size() + letters.SpelledSize(word);
        char16_t* out = lines.PlaceLine(group.firstLine + group.count, group.start, length);
        ++group.count;
        group.start += length;
        letters.Spell(word, std::copy(group.prefix.begin(), group.prefix.end(), out));
    };
    if (!letters.NeedsOrder()) {
        for (std::string_view word : words)
            if (listed(word))
                place(word);
        return;
    }
    // A lexicon whose codes do not follow its alphabet's order (one made so by hand) has its
    // words found in another order: they are put in the alphabet's order here.
    std::vector<std::vector<std::string_view>> byLength(groups.size());
    for (std::string_view word : words)
        if (listed(word))
            byLength[word.size()].push_back(word);
    TRankSort sort;
    for (std::vector<std::string_view>& group : byLength) {
        sort.Sort(group, letters);
        for (std::string_view word : group)
            place(word);
    }
}

void PatternLines(const TStringList& words, const TzqWordLetters& letters, TListLines& lines) {
    lines.Clear();
    const auto place = [&](std::string_view word) {
        letters.Spell(word, lines.AppendBlank(letters.SpelledSize(word)));
    };
    if (!letters.NeedsOrder()) {
        for (std::string_view word : words)
            place(word);
        return;
    }
    // A pattern's words are all of its length.
    std::vector<std::string_view> ordered(words.begin(), words.end());
    TRankSort().Sort(ordered, letters);
    for (std::string_view word : ordered)
        place(word);
}
