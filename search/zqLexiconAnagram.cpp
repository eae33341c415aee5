#include "zqLexiconAnagram.h"

#include "zqLexicon.h"
#include "zqLexiconChars.h"
#include "zqWordFinder.h"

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

namespace {

// Appends each word found to Words.
class TStringListSink {
public:
    explicit TStringListSink(TStringList& words) noexcept : words_(words) {}
    void Add(std::string_view word, const bool*, std::size_t) { words_.Add(word); }

private:
    TStringList& words_;
};

} // namespace

void TzqLexiconAnagram::Solve(const ShortString& text) {
    // Without a lexicon there is nothing to walk; a removed lexicon must not be read.
    if (chars_ == nullptr || lexicon_ == nullptr)
        return;
    chars_->SetRack(text);
    chars_->ClearUsage();
    words_.Clear();
    TWordQuery query;
    query.text = text.View();
    query.wildcard = chars_->Wildcard();
    // A first letter that begins no word is an error the user is shown.
    query.missingInitialRaises = true;
    TStringListSink sink(words_);
    const TzqWordFinder finder(*lexicon_);
    finder.Find(query, sink);
}
