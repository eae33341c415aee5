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

// The lines the finder gives for the pattern of length wildcards, or false where it would
// rather not be listed: it raised an error, or its words came out of order.
bool FindLines(const TzqWordFinder& finder, std::size_t length, TFoundWords& found,
               std::string& lines) {
    TWordQuery query;
    query.text.assign(length, query.wildcard);
    try {
        finder.Find(query, found);
    } catch (const Exception&) {
        return false;
    }
    if (!found.Ascending())
        return false;
    lines.clear();
    found.ForEachRun(length, [&](std::string_view run) { lines.append(run); });
    return true;
}

} // namespace

std::string TWordLists::Make(const TzqLexicon& lexicon) {
    const TzqWordFinder finder(lexicon);
    std::array<std::uint32_t, Lengths> counts;
    counts.fill(Unlisted);
    std::string all;
    TFoundWords found;
    std::string lines;
    const int deepest = Deepest(lexicon);
    for (std::size_t length = 1; length <= static_cast<std::size_t>(deepest); ++length) {
        if (!FindLines(finder, length, found, lines))
            continue;
        counts[length] = static_cast<std::uint32_t>(found.Count());
        all += lines;
    }
    std::string bytes(CountsSize, '\0');
    std::memcpy(bytes.data(), counts.data(), CountsSize);
    return bytes + all;
}

void TWordLists::MakeFor(const TzqLexicon& lexicon) {
    own_ = Make(lexicon);
    if (!Take(own_, lexicon, false))
        Clear();
}

bool TWordLists::Take(std::string_view bytes, const TzqLexicon& lexicon, bool verify) {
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
        TFoundWords found;
        std::string lines;
        for (std::size_t length = 1; length < Lengths; ++length) {
            if (at[length] < 0)
                continue;
            const std::string_view listed =
                bytes.substr(static_cast<std::size_t>(at[length]), counts[length] * (length + 1));
            if (!FindLines(finder, length, found, lines) || lines != listed)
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
