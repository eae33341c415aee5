// The walks of TzqWordFinder::Find, templates over the sink that takes the words, so that each
// sink's way of taking a word is compiled into the loop that finds it.
#pragma once

#include "runtime/Exceptions.h"
#include "runtime/ShortString.h"
#include "zqLexicon.h"
#include "zqTreeWalk.h"
#include "zqWordFinder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace WordWalks {

// The deepest a node can lie.
constexpr int MaxDepth = 255;

// The query's tests on whole words: the ends, the contained text and the last test.
class TWordFilter {
public:
    explicit TWordFilter(const TWordQuery& query) noexcept
        : query_(query),
          active_(!query.endsWith.empty() || !query.contains.empty() || query.accept) {}

    bool Active() const noexcept { return active_; }
    // Kept out of the walks' loops, which it would only crowd.
    [[gnu::noinline]] bool Passes(std::string_view word) const;

private:
    const TWordQuery& query_;
    const bool active_;
};

// What a pattern asks of the letter at each depth, with startsWith's letters merged in.
class TPatternLetters {
public:
    // Nothing fits anywhere until Set.
    TPatternLetters() noexcept { want_.fill(None); }
    void Set(std::string_view text, char wildcard, std::string_view startsWith) noexcept;

    // True when letter may stand at depth, 0 to 255; never deeper than the pattern.
    bool Fits(char letter, int depth) const {
        const int want = want_[static_cast<std::size_t>(depth)];
        return want == Any || want == static_cast<unsigned char>(letter);
    }

private:
    static constexpr int Any = -1;
    static constexpr int None = 256; // matches no letter
    std::array<int, 256> want_;
};

// What a rack query asks of every first letter's walk.
struct TRack {
    std::array<int, 256> have{}; // the rack's letters: how many of each
    int blankTiles = 0;
    int deepest = MaxDepth;      // no word is longer
    int shortest = 0;            // no word kept is shorter
    std::string_view startsWith; // every word begins so
};

// A query made ready to walk: the walks it takes, from which nodes, with what.
struct TSearchPlan {
    bool pattern = false;
    int length = 0;      // the pattern's
    bool borrow = false; // the lists hold the pattern's words as they stand
    TPatternLetters letters;
    TRack rack;
    // The nodes the walks start from, in the order walked: at most one per entry of the
    // lexicon's initials, a short text (a damaged tree may list a letter twice).
    std::array<std::int32_t, ShortString::MaxLength> starts{};
    std::size_t startCount = 0;
};

// The rack's tiles: its letters of lexicon's letter set plus the blank tiles.
int CountTiles(const TzqLexicon& lexicon, const TWordQuery& query);

// Plans query on lexicon; lists as given to the finder.
void PlanSearch(const TzqLexicon& lexicon, const TWordLists* lists, const TWordQuery& query,
                TSearchPlan& plan);

// The words of one first letter's subtree that fit a pattern of length letters.
//
// The walks keep their state in locals, which the compiler can hold in registers: the
// letters they store would otherwise make it reload every member after each one. Each walk
// tracks the shallowest depth it reached since the last word kept: the path is unchanged
// above it, which tells the sink how far the next word surely shares the last one.
template <class Sink>
void WalkPattern(const TLexNodes& nodes, std::int32_t start, const TPatternLetters& letters,
                 int length, const TWordFilter& filter, Sink& sink) {
    const auto size = static_cast<std::size_t>(length);
    // Zeroed, so that a damaged tree's jump in depth leaves no stray bytes in a word. The
    // letters are followed by the line feed, and room to copy them in whole blocks.
    std::array<char, MaxDepth + 2 + WordPad> path{};
    path[size + 1] = '\n';
    int changedFrom = 1;
    WalkTree(nodes, start, [&](const TLexNode& node) {
        const int depth = node.Depth;
        if (depth < 1)
            throw ERangeError(); // the pattern has no place 0; only a damaged tree has
        changedFrom = std::min(changedFrom, depth);
        if (!letters.Fits(node.Letter, depth))
            return TWalkStep::Skip;
        path[static_cast<std::size_t>(depth)] = node.Letter;
        if (depth < length)
            return TWalkStep::Descend;
        const std::string_view word(&path[1], size);
        if constexpr (LineSink<Sink>) {
            // Every candidate is written and kept or not, without a branch on whether the
            // node ends a word.
            char* const line = sink.LineAt(size);
            for (std::size_t at = 0; at <= size; at += WordPad)
                std::memcpy(line + at, &path[1 + at], WordPad);
            bool keep = node.WordEnd;
            if (keep && filter.Active())
                keep = filter.Passes(word);
            sink.KeepLine(size, keep, static_cast<std::size_t>(changedFrom - 1));
            changedFrom = keep ? MaxDepth : changedFrom;
        } else if (node.WordEnd && (!filter.Active() || filter.Passes(word))) {
            sink.Add(word, nullptr, static_cast<std::size_t>(changedFrom - 1));
            changedFrom = MaxDepth;
        }
        // Everything below is longer than the pattern.
        return TWalkStep::Skip;
    });
}

// The words of one first letter's subtree that the rack spells.
//
// In a well-formed tree each node lies one deeper than its parent, but a damaged file may
// jump depths. The tiles in use are kept as a stack of the depths that hold them, so that a
// node takes back exactly the tiles of its own depth and deeper before it takes its own.
template <class Sink>
void WalkRack(const TLexNodes& nodes, std::int32_t start, const TRack& rack,
              const TWordFilter& filter, Sink& sink) {
    struct TileInUse {
        int depth;
        char letter;
        bool blankTile;
    };
    std::array<int, 256> have = rack.have;
    int blankTiles = rack.blankTiles;
    std::array<TileInUse, MaxDepth + 1> inUse;
    std::size_t held = 0;
    // Zeroed as in WalkPattern; room after the letters to copy words in whole blocks.
    std::array<char, MaxDepth + 1 + WordPad> path{};
    std::array<bool, MaxDepth + 1> blankFlags{};
    const bool* const flags = rack.blankTiles > 0 ? &blankFlags[1] : nullptr;
    const std::string_view startsWith = rack.startsWith;
    int changedFrom = 1;
    WalkTree(nodes, start, [&](const TLexNode& node) {
        const int depth = node.Depth;
        const char letter = node.Letter;
        changedFrom = std::min(changedFrom, depth);
        while (held > 0 && inUse[held - 1].depth >= depth) {
            const TileInUse& tile = inUse[--held];
            if (tile.blankTile)
                ++blankTiles;
            else
                ++have[static_cast<unsigned char>(tile.letter)];
        }
        if (depth > rack.deepest)
            return TWalkStep::Skip;
        const auto at = static_cast<std::size_t>(depth - 1);
        if (depth >= 1 && at < startsWith.size() && startsWith[at] != letter)
            return TWalkStep::Skip;
        // The letter from the rack, else from a blank tile.
        int& left = have[static_cast<unsigned char>(letter)];
        const bool fromBlankTile = left == 0;
        if (!fromBlankTile)
            --left;
        else if (blankTiles > 0)
            --blankTiles;
        else
            return TWalkStep::Skip;
        inUse[held++] = TileInUse{depth, letter, fromBlankTile};
        if (depth < 1)
            throw ERangeError(); // the path has no place 0; only a damaged tree has
        path[static_cast<std::size_t>(depth)] = letter;
        blankFlags[static_cast<std::size_t>(depth)] = fromBlankTile;
        if (node.WordEnd && depth >= rack.shortest) {
            const std::string_view word(&path[1], static_cast<std::size_t>(depth));
            if (!filter.Active() || filter.Passes(word)) {
                sink.Add(word, flags, static_cast<std::size_t>(changedFrom - 1));
                changedFrom = MaxDepth;
            }
        }
        return depth < rack.deepest ? TWalkStep::Descend : TWalkStep::Skip;
    });
}

} // namespace WordWalks

template <class Sink> void TzqWordFinder::Find(const TWordQuery& query, Sink& sink) const {
    using namespace WordWalks;
    TSearchPlan plan;
    PlanSearch(lexicon_, lists_, query, plan);
    if constexpr (ListSink<Sink>) {
        if (plan.borrow) {
            sink.Borrow(*lists_, static_cast<std::size_t>(plan.length));
            return;
        }
    }
    const TWordFilter filter(query);
    const TLexNodes nodes = lexicon_.Nodes();
    for (std::size_t i = 0; i < plan.startCount; ++i) {
        if (plan.pattern)
            WalkPattern(nodes, plan.starts[i], plan.letters, plan.length, filter, sink);
        else
            WalkRack(nodes, plan.starts[i], plan.rack, filter, sink);
    }
    if constexpr (LineSink<Sink>) {
        if (plan.pattern)
            sink.CountKeptLines(static_cast<std::size_t>(plan.length));
    }
}
