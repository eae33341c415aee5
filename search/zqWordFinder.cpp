#include "zqWordFinder.h"

#include "zqLexicon.h"
#include "zqTreeWalk.h"

#include <algorithm>
#include <array>

namespace {

// The state of one walk: the letters on the current path and which of them blanks supply.
//
// In a well-formed tree each node lies one deeper than its parent, but a damaged file may
// jump depths; the claims are kept as a stack of the depths that hold them, so that a
// release frees exactly the claims at that depth and deeper, as the window's rack does.
class TWalk {
public:
    TWalk(const TWordQuery& query, TFoundWords& found)
        : query_(query), found_(found),
          filtered_(!query.endsWith.empty() || !query.contains.empty() || query.accept) {}

    // Starts the walk of one first letter; for a rack, with the rack letters free for the
    // path and the blanks. The path starts empty, as the window's does.
    void Begin(const std::array<int, 256>& have, int blanks) {
        have_ = have;
        blanks_ = blanks;
        claims_ = 0;
        path_.fill(0);
        blank_.fill(false);
    }

    // Notes that the walk reached a node of depth: the path may change from there on.
    void Visit(int depth) { changedFrom_ = std::min(changedFrom_, depth); }

    // Takes back what the path holds at depth and deeper.
    void Release(int depth) {
        while (claims_ > 0 && claim_[claims_ - 1].depth >= depth) {
            const Claimed& held = claim_[--claims_];
            if (held.blank)
                ++blanks_;
            else
                ++have_[static_cast<unsigned char>(held.letter)];
        }
    }

    // Puts letter at depth from the rack, else from a blank; false when neither has one.
    bool Claim(char letter, int depth) {
        int& have = have_[static_cast<unsigned char>(letter)];
        bool blank = false;
        if (have > 0)
            --have;
        else if (blanks_ > 0 && (blank = true))
            --blanks_;
        else
            return false;
        claim_[claims_++] = Claimed{depth, letter, blank};
        Place(letter, depth);
        blank_[static_cast<std::size_t>(depth)] = blank;
        return true;
    }

    // Puts letter on the path at depth, 1 to 255; the path has no place 0.
    void Place(char letter, int depth) {
        if (depth < 1)
            throw ERangeError();
        path_[static_cast<std::size_t>(depth)] = letter;
    }

    // Keeps the word that the path spells down to depth when the filters let it through.
    void Offer(int depth, bool tracksBlanks) {
        const std::string_view word(&path_[1], static_cast<std::size_t>(depth));
        if (filtered_ && !Passes(word))
            return;
        // Nothing above the shallowest node reached since the last word has changed.
        found_.Add(word, tracksBlanks ? &blank_[1] : nullptr,
                   static_cast<std::size_t>(changedFrom_ - 1));
        changedFrom_ = MaxDepth;
    }

    // A letter that startsWith fixes at depth (1 or more), or the node fits.
    bool FitsStart(char letter, int depth) const {
        const auto at = static_cast<std::size_t>(depth - 1);
        return depth < 1 || at >= query_.startsWith.size() || query_.startsWith[at] == letter;
    }

private:
    static constexpr int MaxDepth = 255;

    struct Claimed {
        int depth;
        char letter;
        bool blank;
    };

    bool Passes(std::string_view word) const {
        return (query_.endsWith.empty() || word.ends_with(query_.endsWith)) &&
               (query_.contains.empty() || word.find(query_.contains) != std::string_view::npos) &&
               (!query_.accept || query_.accept(word));
    }

    const TWordQuery& query_;
    TFoundWords& found_;
    const bool filtered_;
    std::array<int, 256> have_{};
    int blanks_ = 0;
    std::array<Claimed, 257> claim_{};
    std::size_t claims_ = 0;
    std::array<char, 257> path_{};
    std::array<bool, 257> blank_{};
    // The shallowest depth the walk reached since the last word kept; the path is the same
    // above it. A new walk reaches depth 1 first.
    int changedFrom_ = 1;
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

} // namespace

int TzqWordFinder::Tiles(const TWordQuery& query) const {
    const TCharSet& letters = lexicon_.CharSet();
    const auto text = std::string_view(query.text).substr(0, ShortString::MaxLength);
    const auto count = std::count_if(text.begin(), text.end(), [&](char c) {
        return letters.test(static_cast<unsigned char>(c));
    });
    return static_cast<int>(count) + query.blanks;
}

void TFoundWords::Grow(std::size_t more) {
    const std::size_t capacity = std::max({2 * capacity_, size_ + more, std::size_t{1} << 16});
    auto chars = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0)
        std::memcpy(chars.get(), chars_.get(), size_);
    chars_ = std::move(chars);
    capacity_ = capacity;
}

void TFoundWords::AddBlankFlags(std::size_t at, const bool* flags, std::size_t count) {
    if (blanks_.size() < at + count)
        blanks_.resize(std::max(at + count, 2 * blanks_.size()));
    for (std::size_t i = 0; i < count; ++i)
        blanks_[at + i] = flags[i] ? '\1' : '\0';
}

void TzqWordFinder::Find(const TWordQuery& query, TFoundWords& found) const {
    found.Clear();
    TWalk walk(query, found);
    const TLexNodes nodes = lexicon_.Nodes();
    const ShortString& initials = lexicon_.Initials();
    // The window's search sees at most a short text; so does this one.
    const std::string text(std::string_view(query.text).substr(0, ShortString::MaxLength));
    const char fixedStart = query.startsWith.empty() ? '\0' : query.startsWith.front();

    if (IsPattern(query)) {
        const int length = static_cast<int>(text.size());
        if (length > query.maxLength || length < 1)
            return;
        const TPatternLetters letters(text, query.wildcard, query.startsWith);
        auto visit = [&](const TLexNode& node) {
            const int depth = node.Depth;
            if (depth < 1)
                throw ERangeError(); // the pattern has no place 0; only a damaged tree has
            walk.Visit(depth);
            if (!letters.Fits(node.Letter, depth))
                return TWalkStep::Skip;
            walk.Place(node.Letter, depth);
            if (depth < length)
                return TWalkStep::Descend;
            if (node.WordEnd)
                walk.Offer(depth, false);
            return TWalkStep::Skip;
        };
        // As in the window's search, a fixed first letter is walked whatever it is.
        const std::array<int, 256> none{};
        if (text.front() != query.wildcard) {
            walk.Begin(none, 0);
            WalkTree(nodes, lexicon_.InitialNode(text.front()), visit);
            return;
        }
        for (char initial : initials) {
            if (fixedStart == '\0' || initial == fixedStart) {
                walk.Begin(none, 0);
                WalkTree(nodes, lexicon_.InitialNode(initial), visit);
            }
        }
        return;
    }

    std::array<int, 256> have{};
    const TCharSet& letterSet = lexicon_.CharSet();
    for (char c : text)
        if (letterSet.test(static_cast<unsigned char>(c)))
            ++have[static_cast<unsigned char>(c)];
    const int tiles = Tiles(query);
    // No word is longer than the tiles, but the walk leaves that to the claims: a damaged
    // tree may jump depths, and the window's search claims what it finds there.
    const int deepest = query.maxLength;
    const int shortest = std::max(query.minLength, query.exact ? tiles : 0);
    const bool tracksBlanks = query.blanks > 0;
    auto visit = [&](const TLexNode& node) {
        const int depth = node.Depth;
        walk.Visit(depth);
        walk.Release(depth);
        if (depth > deepest || !walk.FitsStart(node.Letter, depth) ||
            !walk.Claim(node.Letter, depth))
            return TWalkStep::Skip;
        if (node.WordEnd && depth >= shortest)
            walk.Offer(depth, tracksBlanks);
        return depth < deepest ? TWalkStep::Descend : TWalkStep::Skip;
    };
    // The rack's letters in ascending order, each once, as the window walks them; with
    // blanks, every first letter of the lexicon can start a word.
    std::array<bool, 128> isInitial{};
    for (char initial : initials)
        isInitial[static_cast<unsigned char>(initial) & 127] = true;
    for (int code = 1; code < 128; ++code) {
        const auto initial = static_cast<char>(code);
        const bool reachable = query.blanks > 0 || have[static_cast<std::size_t>(code)] > 0;
        if (!isInitial[static_cast<std::size_t>(code)] || !reachable ||
            (fixedStart != '\0' && initial != fixedStart))
            continue;
        walk.Begin(have, query.blanks);
        WalkTree(nodes, lexicon_.InitialNode(initial), visit);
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
