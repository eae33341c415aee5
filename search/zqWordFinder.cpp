#include "zqWordFinder.h"

#include "zqLexicon.h"
#include "zqTreeWalk.h"
#include "zqWordLists.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

// The deepest a node can lie.
constexpr int MaxDepth = 255;

// Where the walks put the words they find: through the query's word filters into the list.
class TWordSink {
public:
    TWordSink(const TWordQuery& query, TFoundWords& found)
        : query_(query), found_(found),
          filtered_(!query.endsWith.empty() || !query.contains.empty() || query.accept) {}

    // Adds word (with its blank flags, if any) when the filters let it through; same is how
    // many leading letters it surely shares with the word kept before. The word is followed
    // by TFoundWords::LinePad bytes that may be read. True when kept.
    bool Keep(std::string_view word, const bool* blanks, int same) {
        if (filtered_ && !Passes(word))
            return false;
        found_.AddPadded(word, blanks, static_cast<std::size_t>(same));
        return true;
    }

    bool Filtered() const noexcept { return filtered_; }

    // Kept out of the walks' loops, which it would only crowd.
    [[gnu::noinline]] bool Passes(std::string_view word) const {
        return (query_.endsWith.empty() || word.ends_with(query_.endsWith)) &&
               (query_.contains.empty() || word.find(query_.contains) != std::string_view::npos) &&
               (!query_.accept || query_.accept(word));
    }

private:
    const TWordQuery& query_;
    TFoundWords& found_;
    const bool filtered_;
};

// What a pattern asks of the letter at each depth, with startsWith's letters merged in.
class TPatternLetters {
public:
    TPatternLetters(std::string_view text, char wildcard, std::string_view startsWith) {
        want_.fill(None);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int fixed = text[i] == wildcard ? Any : static_cast<unsigned char>(text[i]);
            const int start =
                i < startsWith.size() ? static_cast<unsigned char>(startsWith[i]) : Any;
            want_[i + 1] = fixed == Any ? start : start == Any || start == fixed ? fixed : None;
        }
    }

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

// The words of one first letter's subtree that fit a pattern of length letters.
//
// The walks keep their state in locals, which the compiler can hold in registers: the
// letters they store would otherwise make it reload every member after each one. Each walk
// tracks the shallowest depth it reached since the last word kept: the path is unchanged
// above it, which tells the list how far the next word surely shares the last one.
//
// Whether a node of the pattern's length ends a word follows no pattern a predictor
// learns, so each such node writes its word and the list takes it or not, without a branch.
void WalkPattern(const TLexNodes& nodes, std::int32_t start, const TPatternLetters& letters,
                 int length, TWordSink& sink, TFoundWords& found) {
    const auto size = static_cast<std::size_t>(length);
    // The path starts empty, as the window's does; its letters are followed by the line
    // feed, and room to copy them in whole blocks.
    std::array<char, MaxDepth + 2 + TFoundWords::LinePad> path{};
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
        char* const line = found.LineAt(size);
        for (std::size_t at = 0; at <= size; at += TFoundWords::LinePad)
            std::memcpy(line + at, &path[1 + at], TFoundWords::LinePad);
        bool keep = node.WordEnd;
        if (keep && sink.Filtered())
            keep = sink.Passes(std::string_view(&path[1], size));
        found.Take(size, keep, static_cast<std::size_t>(changedFrom - 1));
        changedFrom = keep ? MaxDepth : changedFrom;
        // Everything below is longer than the pattern.
        return TWalkStep::Skip;
    });
}

// What a rack query asks of every first letter's walk.
struct TRack {
    std::array<int, 256> have{}; // the rack's letters: how many of each
    int blanks = 0;
    int deepest = MaxDepth;      // no word is longer
    int shortest = 0;            // no word kept is shorter
    std::string_view startsWith; // every word begins so
};

// The words of one first letter's subtree that the rack spells.
//
// In a well-formed tree each node lies one deeper than its parent, but a damaged file may
// jump depths; the claims are kept as a stack of the depths that hold them, so that a
// release frees exactly the claims at that depth and deeper, as the window's rack does.
void WalkRack(const TLexNodes& nodes, std::int32_t start, const TRack& rack, TWordSink& sink) {
    struct Claimed {
        int depth;
        char letter;
        bool blank;
    };
    std::array<int, 256> have = rack.have;
    int blanks = rack.blanks;
    std::array<Claimed, MaxDepth + 1> claims;
    std::size_t held = 0;
    // The path starts empty, as the window's does; room after it to copy words in blocks.
    std::array<char, MaxDepth + 1 + TFoundWords::LinePad> path{};
    std::array<bool, MaxDepth + 1> blank{};
    const bool* const flags = rack.blanks > 0 ? &blank[1] : nullptr;
    const std::string_view startsWith = rack.startsWith;
    int changedFrom = 1;
    WalkTree(nodes, start, [&](const TLexNode& node) {
        const int depth = node.Depth;
        const char letter = node.Letter;
        changedFrom = std::min(changedFrom, depth);
        // Takes back what the path holds at this depth and deeper.
        while (held > 0 && claims[held - 1].depth >= depth) {
            const Claimed& claim = claims[--held];
            if (claim.blank)
                ++blanks;
            else
                ++have[static_cast<unsigned char>(claim.letter)];
        }
        if (depth > rack.deepest)
            return TWalkStep::Skip;
        const auto at = static_cast<std::size_t>(depth - 1);
        if (depth >= 1 && at < startsWith.size() && startsWith[at] != letter)
            return TWalkStep::Skip;
        // The letter from the rack, else from a blank.
        int& left = have[static_cast<unsigned char>(letter)];
        bool fromBlank = false;
        if (left > 0)
            --left;
        else if (blanks > 0 && (fromBlank = true))
            --blanks;
        else
            return TWalkStep::Skip;
        claims[held++] = Claimed{depth, letter, fromBlank};
        if (depth < 1)
            throw ERangeError(); // the path has no place 0; only a damaged tree has
        path[static_cast<std::size_t>(depth)] = letter;
        blank[static_cast<std::size_t>(depth)] = fromBlank;
        if (node.WordEnd && depth >= rack.shortest &&
            sink.Keep(std::string_view(&path[1], static_cast<std::size_t>(depth)), flags,
                      changedFrom - 1))
            changedFrom = MaxDepth;
        return depth < rack.deepest ? TWalkStep::Descend : TWalkStep::Skip;
    });
}

} // namespace

int TzqWordFinder::Tiles(const TWordQuery& query) const {
    const TCharSet& letters = lexicon_.CharSet();
    const auto text = std::string_view(query.text).substr(0, ShortString::MaxLength);
    const auto count = std::count_if(text.begin(), text.end(), [&](char c) {
        return letters.test(static_cast<unsigned char>(c));
    });
    return static_cast<int>(count) + query.blanks;
}

namespace {

// A run's first lines take little room; each next run of a length takes twice its last,
// up to a size that keeps the slack of a few dozen lengths' last runs small.
constexpr std::size_t FirstRun = 1024;
constexpr std::size_t LongestRun = 32 * 1024;
// Up to this size the block comes from malloc; beyond it, a huge page costs less than the
// faults of the small pages it replaces.
constexpr std::size_t LargestSmallBlock = 64 * 1024;
constexpr std::size_t HugePage = 2 * 1024 * 1024;

} // namespace

TFoundWords::~TFoundWords() {
    std::free(small_);
}

void TFoundWords::Clear() noexcept {
    for (std::vector<Run>& runs : runs_)
        runs.clear();
    // The list's own block again, should the last words have been borrowed.
    arena_ = big_ ? static_cast<char*>(big_.Data()) : small_;
    top_ = 0;
    order_.clear();
    count_ = 0;
    takenLength_ = 0;
    taken_ = 0;
    lastTaken_ = 0;
    last_ = TFoundWord{};
    ascending_ = true;
    items_.clear();
    listed_ = true;
}

TFoundWords::Run& TFoundWords::NewRun(std::size_t length) {
    std::vector<Run>& runs = runs_[length];
    const std::size_t grown =
        runs.empty() ? FirstRun : std::min<std::size_t>(2u * runs.back().capacity, LongestRun);
    const std::size_t capacity = std::max(grown, length + 1);
    Reserve(capacity + LinePad);
    runs.push_back(Run{static_cast<std::uint32_t>(top_), 0, static_cast<std::uint32_t>(capacity)});
    top_ += capacity + LinePad;
    return runs.back();
}

void TFoundWords::Reserve(std::size_t more) {
    if (capacity_ - top_ >= more)
        return;
    if (top_ + more > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc(); // a word's place must fit its 32 bits
    const std::size_t wanted = std::max(2 * capacity_, top_ + more);
    if (wanted <= LargestSmallBlock) {
        auto* grown = static_cast<char*>(std::realloc(small_, wanted));
        if (grown == nullptr)
            throw std::bad_alloc();
        arena_ = small_ = grown;
        capacity_ = wanted;
        return;
    }
    const std::size_t size = (wanted + HugePage - 1) / HugePage * HugePage;
    MemoryBlock block(size);
    if (top_ > 0)
        std::memcpy(block.Data(), arena_, top_);
    big_ = std::move(block);
    arena_ = static_cast<char*>(big_.Data());
    capacity_ = size;
}

void TFoundWords::AddBlankFlags(const TFoundWord& word, const bool* flags) {
    if (blanks_.size() < word.at + word.length)
        blanks_.resize(std::max<std::size_t>(word.at + word.length, 2 * blanks_.size()));
    for (std::size_t i = 0; i < word.length; ++i)
        blanks_[word.at + i] = flags[i] ? '\1' : '\0';
}

void TFoundWords::Borrow(std::size_t length, std::string_view lines, std::size_t count) noexcept {
    // Nothing writes to the words while they are borrowed: adding follows a Clear, which
    // gives the list its own block back.
    arena_ = const_cast<char*>(lines.data());
    const auto size = static_cast<std::uint32_t>(lines.size());
    runs_[length].push_back(Run{0, size, size});
    taken_ = count;
    ListTaken(length);
}

void TFoundWords::ListTaken(std::size_t length) noexcept {
    takenLength_ = length;
    count_ = taken_;
    listed_ = false;
}

std::vector<TFoundWord>& TFoundWords::ListItems() const {
    if (listed_)
        return items_;
    items_.clear();
    items_.reserve(count_);
    // Each length's words follow one another through its runs.
    std::array<std::size_t, Lengths> run{};
    std::array<std::uint32_t, Lengths> next{};
    const bool blanks = HasBlankFlags();
    auto list = [&](std::size_t length) {
        const std::vector<Run>& runs = runs_[length];
        while (next[length] >= runs[run[length]].size) {
            ++run[length];
            next[length] = 0;
        }
        items_.push_back(TFoundWord{runs[run[length]].at + next[length],
                                    static_cast<std::uint8_t>(length), blanks});
        next[length] += static_cast<std::uint32_t>(length + 1);
    };
    if (takenLength_ > 0) {
        for (std::size_t i = 0; i < count_; ++i)
            list(takenLength_);
    } else {
        for (std::uint8_t length : order_)
            list(length);
    }
    listed_ = true;
    return items_;
}

void TzqWordFinder::Find(const TWordQuery& query, TFoundWords& found) const {
    found.Clear();
    TWordSink sink(query, found);
    const TLexNodes nodes = lexicon_.Nodes();
    const ShortString& initials = lexicon_.Initials();
    // The window's search sees at most a short text; so does this one.
    const std::string text(std::string_view(query.text).substr(0, ShortString::MaxLength));
    const char fixedStart = query.startsWith.empty() ? '\0' : query.startsWith.front();

    if (IsPattern(query)) {
        const int length = static_cast<int>(text.size());
        if (length > query.maxLength || length < 1)
            return;
        // A pattern that fixes no letter leaves the walk nothing to prune: it would enter
        // every node of the pattern's length or less (a third of the default lexicon for
        // seven letters) to list every word of that length, which the lists hold as they are.
        const auto size = static_cast<std::size_t>(length);
        const bool fixesNoLetter =
            query.startsWith.empty() && text.find_first_not_of(query.wildcard) == std::string::npos;
        if (lists_ != nullptr && fixesNoLetter && !sink.Filtered() && lists_->Listed(size)) {
            found.Borrow(size, lists_->Lines(size), lists_->Count(size));
            return;
        }
        const TPatternLetters letters(text, query.wildcard, query.startsWith);
        // As in the window's search, a fixed first letter is walked whatever it is.
        if (text.front() != query.wildcard) {
            WalkPattern(nodes, lexicon_.InitialNode(text.front()), letters, length, sink, found);
            found.ListTaken(static_cast<std::size_t>(length));
            return;
        }
        for (char initial : initials)
            if (fixedStart == '\0' || initial == fixedStart)
                WalkPattern(nodes, lexicon_.InitialNode(initial), letters, length, sink, found);
        found.ListTaken(static_cast<std::size_t>(length));
        return;
    }

    TRack rack;
    const TCharSet& letterSet = lexicon_.CharSet();
    for (char c : text)
        if (letterSet.test(static_cast<unsigned char>(c)))
            ++rack.have[static_cast<unsigned char>(c)];
    rack.blanks = query.blanks;
    // No word is longer than the tiles, but the walk leaves that to the claims: a damaged
    // tree may jump depths, and the window's search claims what it finds there.
    rack.deepest = query.maxLength;
    rack.shortest = std::max(query.minLength, query.exact ? Tiles(query) : 0);
    rack.startsWith = query.startsWith;
    // The rack's letters in ascending order, each once, as the window walks them; with
    // blanks, every first letter of the lexicon can start a word.
    std::array<bool, 128> isInitial{};
    for (char initial : initials)
        isInitial[static_cast<unsigned char>(initial) & 127] = true;
    for (int code = 1; code < 128; ++code) {
        const auto initial = static_cast<char>(code);
        const bool reachable = query.blanks > 0 || rack.have[static_cast<std::size_t>(code)] > 0;
        if (!isInitial[static_cast<std::size_t>(code)] || !reachable ||
            (fixedStart != '\0' && initial != fixedStart))
            continue;
        WalkRack(nodes, lexicon_.InitialNode(initial), rack, sink);
    }
}

bool TzqWordFinder::IsWord(std::string_view word) const {
    if (word.empty() || word.size() > ShortString::MaxLength)
        return false;
    const auto first = static_cast<unsigned char>(word.front());
    if (first < 1 || first > 127 || lexicon_.InitialNode(static_cast<char>(first)) == 0)
        return false;
    const int length = static_cast<int>(word.size());
    bool found = false;
    WalkTree(lexicon_.Nodes(), lexicon_.InitialNode(word.front()), [&](const TLexNode& node) {
        const int depth = node.Depth;
        // A node of depth 0 (only in a damaged tree) holds no letter of any word.
        if (depth < 1 || depth > length || word[static_cast<std::size_t>(depth - 1)] != node.Letter)
            return TWalkStep::Skip;
        if (depth < length)
            return TWalkStep::Descend;
        found = found || node.WordEnd;
        return TWalkStep::Skip;
    });
    return found;
}
