// The search component: every word of the lexicon that a rack spells or a pattern fits.
#pragma once

#include "runtime/Component.h"
#include "runtime/ShortString.h"
#include "runtime/StringList.h"

#include <memory>

class TzqLexicon;
class TzqLexiconChars;

// Answers one query at a time against the tree of a loaded lexicon.
//
// A text that holds the wildcard anywhere is a pattern: Words gets every word of exactly
// the text's length whose letters equal the text's fixed letters ("a?" gives "aa", "ab").
// Any other text, the empty one included, is a rack: Words gets every word whose letters
// can each be matched to a different letter of the rack ("aab" gives "a", "aa", "ab", "b",
// "ba"). Words are grouped by first letter and, within a group, in the tree's stored order.
// The search is TzqWordFinder's, with no blank tiles and no filters; a pattern whose fixed
// first letter begins no word raises the lexicon's error, to be shown to the user.
//
// Published property: Lexicon, a reference that is cleared when the lexicon goes away.
class TzqLexiconAnagram : public TComponent {
public:
    explicit TzqLexiconAnagram(TComponent* owner);
    ~TzqLexiconAnagram() override;

    TzqLexicon* Lexicon() const noexcept { return lexicon_; }
    // The first write creates the rack. A later write links the rack to the new lexicon too,
    // so that the letter set always comes from the lexicon that the walks read.
    void SetLexicon(TzqLexicon* lexicon);

    // The rack's wildcard; raises when no lexicon was ever linked (there is no rack yet).
    char Wildcard() const;
    void SetWildcard(char wildcard);

    // The words found by the last Solve, unsorted, each once.
    const TStringList& Words() const noexcept { return words_; }

    // Replaces Words by the result of the search for text. Does nothing, and keeps Words,
    // while no lexicon is linked. Lexicon errors pass through with the words found so far
    // in Words.
    void Solve(const ShortString& text);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TzqLexiconChars& Rack() const;

    TzqLexicon* lexicon_ = nullptr;
    std::unique_ptr<TzqLexiconChars> chars_;
    TStringList words_;
};
