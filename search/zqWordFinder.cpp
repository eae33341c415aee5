#include "zqWordFinder.h"

#include "runtime/ShortString.h"
#include "zqLexicon.h"
#include "zqTreeWalk.h"
#include "zqWordLists.h"

#include <algorithm>

namespace WordWalks {

bool TWordFilter::Passes(std::string_view word) const {
    return (query_.endsWith.empty() || word.ends_with(query_.endsWith)) &&
           (query_.contains.empty() || word.find(query_.contains) != std::string_view::npos) &&
           (!query_.accept || query_.accept(word));
}

void TPatternLetters::Set(std::string_view text, char wildcard,
                          std::string_view startsWith) noexcept {
    want_.fill(None);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int fixed = text[i] == wildcard ? Any : static_cast<unsigned char>(text[i]);
        const int start = i < startsWith.size() ? static_cast<unsigned char>(startsWith[i]) : Any;
        want_[i + 1] = fixed == Any ? start : start == Any || start == fixed ? fixed : None;
    }
}

namespace {

// The node a pattern's walk starts from, given its fixed first letter; 0 when no word begins
// with it, which raises instead when the query asks for it: ELexArrayIndexBounds, or the
// ERangeError of InitialNode for a character outside 1 to 127.
std::int32_t FixedInitialNode(const TzqLexicon& lexicon, const TWordQuery& query, char initial) {
    const auto code = static_cast<unsigned char>(initial);
    if (!query.missingInitialRaises)
        return code >= 1 && code <= 127 ? lexicon.InitialNode(initial) : 0;
    const std::int32_t node = lexicon.InitialNode(initial);
    if (node == 0)
        throw ELexArrayIndexBounds();
    return node;
}

void PlanPattern(const TzqLexicon& lexicon, const TWordLists* lists, const TWordQuery& query,
                 std::string_view text, TSearchPlan& plan) {
    plan.pattern = true;
    plan.length = static_cast<int>(text.size());
    // A fixed first letter is walked whatever it is; one that begins no word may raise.
    const bool fixedInitial = text.front() != query.wildcard;
    const std::int32_t fixedNode =
        fixedInitial ? FixedInitialNode(lexicon, query, text.front()) : 0;
    if (plan.length > query.maxLength)
        return;
    // A pattern that fixes no letter leaves the walk nothing to prune: it would enter every
    // node of the pattern's length or less (a third of the default lexicon for seven letters)
    // to list every word of that length, which the lists hold as they are.
    const auto size = static_cast<std::size_t>(plan.length);
    const bool fixesNoLetter =
        query.startsWith.empty() && text.find_first_not_of(query.wildcard) == std::string::npos;
    plan.borrow =
        lists != nullptr && fixesNoLetter && !TWordFilter(query).Active() && lists->Has(size);
    plan.letters.Set(text, query.wildcard, query.startsWith);
    if (fixedInitial) {
        plan.starts[0] = fixedNode;
        plan.startCount = fixedNode != 0 ? 1 : 0;
        return;
    }
    const char fixedStart = query.startsWith.empty() ? '\0' : query.startsWith.front();
    for (char initial : lexicon.Initials())
        if (fixedStart == '\0' || initial == fixedStart)
            plan.starts[plan.startCount++] = lexicon.InitialNode(initial);
}

void PlanRack(const TzqLexicon& lexicon, const TWordQuery& query, std::string_view text, int tiles,
              TSearchPlan& plan) {
    TRack& rack = plan.rack;
    const TCharSet& letterSet = lexicon.CharSet();
    for (char c : text)
        if (letterSet.test(static_cast<unsigned char>(c)))
            ++rack.have[static_cast<unsigned char>(c)];
    rack.blankTiles = query.blankTiles;
    // No word is longer than the tiles, but the walk leaves that to the tiles it takes: a
    // damaged tree may jump depths, and takes the tiles it finds there.
    rack.deepest = query.maxLength;
    rack.shortest = std::max(query.minLength, query.exact ? tiles : 0);
    rack.startsWith = query.startsWith;
    // The first letters in ascending order that the rack holds; with blank tiles, every
    // first letter of the lexicon can start a word.
    std::array<bool, 128> isInitial{};
    for (char initial : lexicon.Initials())
        isInitial[static_cast<unsigned char>(initial) & 127] = true;
    const char fixedStart = query.startsWith.empty() ? '\0' : query.startsWith.front();
    for (int code = 1; code < 128; ++code) {
        const auto initial = static_cast<char>(code);
        const bool reachable =
            query.blankTiles > 0 || rack.have[static_cast<std::size_t>(code)] > 0;
        if (isInitial[static_cast<std::size_t>(code)] && reachable &&
            (fixedStart == '\0' || initial == fixedStart))
            plan.starts[plan.startCount++] = lexicon.InitialNode(initial);
    }
}

} // namespace

int CountTiles(const TzqLexicon& lexicon, const TWordQuery& query) {
    const TCharSet& letters = lexicon.CharSet();
    const auto text = std::string_view(query.text).substr(0, ShortString::MaxLength);
    const auto count = std::count_if(text.begin(), text.end(), [&](char c) {
        return letters.test(static_cast<unsigned char>(c));
    });
    return static_cast<int>(count) + query.blankTiles;
}

void PlanSearch(const TzqLexicon& lexicon, const TWordLists* lists, const TWordQuery& query,
                TSearchPlan& plan) {
    // The search sees at most a short text.
    const std::string_view text = std::string_view(query.text).substr(0, ShortString::MaxLength);
    if (TzqWordFinder::IsPattern(query))
        PlanPattern(lexicon, lists, query, text, plan);
    else
        PlanRack(lexicon, query, text, CountTiles(lexicon, query), plan);
}

} // namespace WordWalks

int TzqWordFinder::Tiles(const TWordQuery& query) const {
    return WordWalks::CountTiles(lexicon_, query);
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
