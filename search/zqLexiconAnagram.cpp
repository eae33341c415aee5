#include "zqLexiconAnagram.h"

#include "zqLexicon.h"
#include "zqLexiconChars.h"
#include "zqTreeWalk.h"

namespace {

// The letters of the current path: position d holds the letter of the node of depth d.
using PathBuffer = CheckedArray<char, 1, ShortString::MaxLength>;

} // namespace

TzqLexiconAnagram::TzqLexiconAnagram(TComponent* owner) : TComponent(owner) {
    Publish(
        "Lexicon", [this] { return TPropertyValue(static_cast<TComponent*>(lexicon_)); },
        [this](const TPropertyValue& value) {
            auto* const* component = std::get_if<TComponent*>(&value);
            auto* lexicon = component != nullptr ? dynamic_cast<TzqLexicon*>(*component) : nullptr;
            if (component == nullptr || (*component != nullptr && lexicon == nullptr))
                throw Exception("Invalid property value");
            SetLexicon(lexicon);
        });
}

TzqLexiconAnagram::~TzqLexiconAnagram() = default;

void TzqLexiconAnagram::SetLexicon(TzqLexicon* lexicon) {
    if (lexicon_ != nullptr)
        RemoveFreeNotification(lexicon_);
    lexicon_ = lexicon;
    if (lexicon_ != nullptr)
        FreeNotification(lexicon_);
    if (chars_ == nullptr)
        chars_ = std::make_unique<TzqLexiconChars>(lexicon);
    else
        chars_->SetLexicon(lexicon);
}

TzqLexiconChars& TzqLexiconAnagram::Rack() const {
    if (chars_ == nullptr)
        throw Exception("The search has no lexicon");
    return *chars_;
}

char TzqLexiconAnagram::Wildcard() const {
    return Rack().Wildcard();
}

void TzqLexiconAnagram::SetWildcard(char wildcard) {
    Rack().SetWildcard(wildcard);
}

void TzqLexiconAnagram::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component != nullptr && component == lexicon_)
        lexicon_ = nullptr;
}

void TzqLexiconAnagram::Solve(const ShortString& text) {
    // Without a lexicon there is nothing to walk; a removed lexicon must not be read.
    if (chars_ == nullptr || lexicon_ == nullptr)
        return;
    chars_->SetRack(text);
    chars_->ClearUsage();
    words_.Clear();
    if (chars_->Rack().Contains(chars_->Wildcard()))
        SearchPattern();
    else
        SearchAnagrams();
}

void TzqLexiconAnagram::AddWord(const char* path, int length) {
    words_.Add(std::string_view(path, static_cast<std::size_t>(length)));
}

void TzqLexiconAnagram::SearchAnagrams() {
    const ShortString distinct = chars_->Distinct();
    for (char letter : distinct)
        if (lexicon_->Initials().Contains(letter))
            WalkRack(letter);
}

void TzqLexiconAnagram::WalkRack(char initial) {
    PathBuffer path;
    TzqLexiconChars& rack = *chars_;
    WalkTree(lexicon_->Nodes(), lexicon_->InitialNode(initial), [&](const TLexNode& node) {
        if (!rack.TryClaim(node.Letter, node.Depth))
            return TWalkStep::Skip; // no free letter for this node: skip its whole subtree
        path[node.Depth] = node.Letter;
        if (node.WordEnd)
            AddWord(&path[1], node.Depth);
        return TWalkStep::Descend;
    });
}

void TzqLexiconAnagram::SearchPattern() {
    const ShortString& rack = chars_->Rack();
    if (rack[1] != chars_->Wildcard()) {
        WalkPattern(rack[1]);
        return;
    }
    const ShortString initials = lexicon_->Initials();
    for (char initial : initials)
        WalkPattern(initial);
}

void TzqLexiconAnagram::WalkPattern(char initial) {
    const ShortString pattern = chars_->Rack();
    const char wildcard = chars_->Wildcard();
    const int length = pattern.Length();
    PathBuffer path;
    WalkTree(lexicon_->Nodes(), lexicon_->InitialNode(initial), [&](const TLexNode& node) {
        const int depth = node.Depth;
        if (depth > length || (pattern[depth] != wildcard && pattern[depth] != node.Letter))
            return TWalkStep::Skip; // nothing below can fit either
        path[depth] = node.Letter;
        if (depth < length)
            return TWalkStep::Descend;
        if (node.WordEnd)
            AddWord(&path[1], depth);
        // Everything below is longer than the pattern and would be skipped node by node,
        // each skip landing nearer this node's Next: go there at once.
        return TWalkStep::Skip;
    });
}
