#include "zqWordLists.h"

#include "runtime/Exceptions.h"
#include "zqLexicon.h"
#include "zqWordFinder.h"

#include <algorithm>
#include <cstring>

namespace {

// The bytes: one 32-bit count per length from 0 to 255 (entry 0 unused), Unlisted for a
// length without a list, then the lines of the listed lengths from the shortest up.
constexpr std::uint32_t Unlisted = 0xFFFFFFFF;
constexpr std::size_t Lengths = TWordLists::Lengths;
constexpr std::size_t CountsSize = Lengths * sizeof(std::uint32_t);

// The deepest node of the tree: no word is longer, and a longer pattern finds nothing.
int Deepest(const TzqLexicon& lexicon) {
    const TLexNodes nodes = lexicon.Nodes();
    int deepest = 0;
    for (std::int32_t i = 1; i <= lexicon.NodeCount(); ++i)
        deepest = std::max<int>(deepest, nodes.Get(i).Depth);
    return deepest;
}

// Takes a pattern's words as the lines of a list: each followed by a line feed, noting
// whether they came in ascending order.
class TLineCollector {
public:
    explicit TLineCollector(std::string& lines) : lines_(lines) { lines_.clear(); }

    void Add(std::string_view word, const bool*, std::size_t) {
        ascending_ = ascending_ && (count_ == 0 || Last() < word);
        lines_.append(word).push_back('\n');
        last_ = word.size();
        ++count_;
    }

    bool Ascending() const noexcept { return ascending_; }
    std::size_t Count() const noexcept { return count_; }

private:
    std::string_view Last() const noexcept {
        return std::string_view(lines_).substr(lines_.size() - last_ - 1, last_);
    }

    std::string& lines_;
    std::size_t last_ = 0;
    std::size_t count_ = 0;
    bool ascending_ = true;
};

// The lines the finder gives for the pattern of length wildcards, and how many, or false
// where it would rather not be listed: it raised an error, or its words came out of order.
bool FindLines(const TzqWordFinder& finder, std::size_t length, std::string& lines,
               std::size_t& count) {
    TWordQuery query;
    query.text.assign(length, query.wildcard);
    TLineCollector collector(lines);
    try {
        finder.Find(query, collector);
    } catch (const Exception&) {
        return false;
    }
    count = collector.Count();
    return collector.Ascending();
}

} // namespace

std::string TWordLists::Make(const TzqLexicon& lexicon) {
    const TzqWordFinder finder(lexicon);
    std::array<std::uint32_t, Lengths> counts;
    counts.fill(Unlisted);
    std::string all;
    std::string lines;
    std::size_t count = 0;
    const int deepest = Deepest(lexicon);
    for (std::size_t length = 1; length <= static_cast<std::size_t>(deepest); ++length) {
        if (!FindLines(finder, length, lines, count))
            continue;
        counts[length] = static_cast<std::uint32_t>(count);
        all += lines;
    }
    std::string bytes(CountsSize, '\0');
    std::memcpy(bytes.data(), counts.data(), CountsSize);
    return bytes + all;
}

void TWordLists::MakeFor(const TzqLexicon& lexicon) {
    own_ = Make(lexicon);
    if (!Adopt(own_, lexicon, false))
        Clear();
}

bool TWordLists::Adopt(std::string_view bytes, const TzqLexicon& lexicon, bool verify) {
    Clear();
    if (bytes.size() < CountsSize)
        return false;
    std::array<std::uint32_t, Lengths> counts;
    std::memcpy(counts.data(), bytes.data(), CountsSize);
    std::array<std::int64_t, Lengths> at;
    at.fill(-1);
    // Sizes in 64 bits: 255 lengths of at most 2^32 lines of at most 256 bytes cannot
    // overflow them.
    std::uint64_t next = CountsSize;
    for (std::size_t length = 1; length < Lengths; ++length) {
        if (counts[length] == Unlisted)
            continue;
        at[length] = static_cast<std::int64_t>(next);
        next += static_cast<std::uint64_t>(counts[length]) * (length + 1);
    }
    if (counts[0] != Unlisted || next != bytes.size())
        return false;
    if (verify) {
        const TzqWordFinder finder(lexicon);
        std::string lines;
        std::size_t count = 0;
        for (std::size_t length = 1; length < Lengths; ++length) {
            if (at[length] < 0)
                continue;
            const std::string_view listed =
                bytes.substr(static_cast<std::size_t>(at[length]), counts[length] * (length + 1));
            if (!FindLines(finder, length, lines, count) || lines != listed)
                return false;
        }
    }
    bytes_ = bytes;
    at_ = at;
    for (std::size_t length = 0; length < Lengths; ++length)
        count_[length] = at[length] < 0 ? 0 : counts[length];
    return true;
}

void TWordLists::Clear() noexcept {
    bytes_ = {};
    at_.fill(-1);
    count_.fill(0);
}
