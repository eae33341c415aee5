// Rack and pattern searches, their order and their failures.
#include "zqLexiconAnagram.h"

#include "TempDir.h"
#include "zqLexicon.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Words = std::vector<std::string>;

// a, aa, ab, aba, b, ba and the sentinel: nodes 1 a, 2 a, 3 b, 4 a, 5 b, 6 a, 7 sentinel.
const std::string ExampleBody = "\xE1\x01"
                                "\xE1\x02"
                                "\xE2\x02"
                                "\xE1\x03"
                                "\xE2\x01"
                                "\xE1\x02"
                                "\xFF\x01";

// Both components are made with owner as their owner. SetUp links the search to the lexicon and
// then loads the seven-node tree through Load, so each test starts with the words a, aa, ab, aba,
// b, ba and '?' as the wildcard.
class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        search->SetLexicon(lexicon);
        Load(LexiconBytes(7, ExampleBody));
        search->SetWildcard('?');
    }

    // Each call writes test.lex again in the temporary directory and points the lexicon at it, so
    // a test can swap the fixture's tree for its own bytes.
    void Load(const std::string& bytes) { lexicon->SetLexFileName(dir.Write("test.lex", bytes)); }

    // Returns the whole list of found words in the order found, so each comparison also checks the
    // order, not only the set of words.
    Words Solve(const std::string& text) {
        search->Solve(text);
        return search->Words().ToVector();
    }

    TempDir dir;
    // owner is declared before lexicon and search because their initialisers take its address, and
    // members are built in declaration order.
    TComponent owner{nullptr};
    TzqLexicon* lexicon = new TzqLexicon(&owner);
    TzqLexiconAnagram* search = new TzqLexiconAnagram(&owner);
};

struct Query {
    const char* text;
    Words words;
};

TEST_F(SearchTest, FindsTheWordsOfRacksAndPatternsInTreeOrder) {
    const std::vector<Query> rows = {
        {"aab", {"a", "aa", "ab", "aba", "b", "ba"}},
        {"ab", {"a", "ab", "b", "ba"}},
        {"aabb", {"a", "aa", "ab", "aba", "b", "ba"}},
        {"abab", {"a", "aa", "ab", "aba", "b", "ba"}},
        {"bba", {"a", "ab", "b", "ba"}},
        {"abc", {"a", "ab", "b", "ba"}}, // c begins no word: passed over
        {"b", {"b"}},
        {"ba", {"a", "ab", "b", "ba"}},
        {"a a", {"a", "aa"}}, // a blank is no wildcard
        {"", {}},
        {"123", {}},
        {"AAB", {}},
        {"a?a", {"aba"}},
        {"??", {"aa", "ab", "ba"}},
        {"?", {"a", "b"}},
        {"?a", {"aa", "ba"}},
        {"a?", {"aa", "ab"}},
        {"ab?", {"aba"}},
        {"???", {"aba"}},
        {"b??", {}},
        {"????", {}},
        {"?A", {}},
        {"?1", {}},
        {"? ", {}},
    };
    for (const Query& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Solve(row.text), row.words);
    }
}

// The earlier Solve("aab") fills Words first, so the check after the catch shows that a failed
// pattern leaves the list empty. A byte outside 7-bit codes as the fixed first letter raises
// ERangeError instead.
TEST_F(SearchTest, APatternBeginningWithANonInitialFails) {
    for (const char* text : {"A?", "1?", "c?"}) {
        SCOPED_TRACE(text);
        search->Solve("aab");
        try {
            search->Solve(text);
            FAIL();
        } catch (const ELexArrayIndexBounds& error) {
            EXPECT_EQ(error.Message(), "Lexicon Array : Index Out Of Bounds");
        }
        EXPECT_TRUE(search->Words().Empty());
    }
    EXPECT_THROW(search->Solve("\xE9?"), ERangeError);
}

// After the change '?' is no longer the wildcard and no lexicon letter, so "?a" becomes a rack
// holding one a and finds only "a".
TEST_F(SearchTest, TheWildcardCanBeAnyCharacter) {
    search->SetWildcard('.');
    EXPECT_EQ(search->Wildcard(), '.');
    EXPECT_EQ(Solve(".a"), (Words{"aa", "ba"}));
    EXPECT_EQ(Solve("?a"), (Words{"a"})); // now a rack: '?' is no letter
}

// The first half shows the loaded tree surviving a missing file. A fresh lexicon has no tree, so
// racks and patterns that begin with the wildcard find nothing. A fixed first letter still raises,
// as it does on a loaded tree whose initials lack that letter.
TEST_F(SearchTest, AnEmptyLexiconFindsNothingButFailsOnAFixedFirstLetter) {
    lexicon->SetLexFileName(dir.Path() + "/absent.lex"); // texts cleared, tree kept
    EXPECT_EQ(Solve("ab"), (Words{"a", "ab", "b", "ba"}));

    auto* empty = new TzqLexicon(&owner);
    search->SetLexicon(empty);
    for (const char* text : {"aab", "", "?", "??a"})
        EXPECT_TRUE(Solve(text).empty()) << text;
    EXPECT_THROW(search->Solve("a?"), ELexArrayIndexBounds);
}

TEST_F(SearchTest, ALexiconWithoutItsSentinelFailsAtItsEnd) {
    // a, ab, b without the closing sentinel: b is the last node, Next 0.
    Load(LexiconBytes(4, std::string("\xE1\x01"
                                     "\xE2\x02"
                                     "\xE2\x01",
                                     6)));
    EXPECT_THROW(search->Solve("b"), ELexArrayIndexBounds);
    EXPECT_TRUE(search->Words().Empty()); // the last node is no word end
    EXPECT_THROW(search->Solve("ab"), ELexArrayIndexBounds);
    EXPECT_EQ(search->Words().ToVector(), (Words{"a", "ab"})); // found before the failure
    EXPECT_THROW(search->Solve("?"), ELexArrayIndexBounds);
    EXPECT_EQ(search->Words().ToVector(), (Words{"a"}));
}

// Both a rack walk and a pattern walk that reach the depth-zero node raise ERangeError.
TEST_F(SearchTest, ANodeOfDepthZeroFailsTheWalkThatReachesIt) {
    Load(LexiconBytes(4, std::string("\xE1\x01"
                                     "b"
                                     "\xE3\x00"
                                     "\xFF\x01",
                                     7)));
    EXPECT_THROW(search->Solve("abc"), ERangeError);
    EXPECT_THROW(search->Solve("a??"), ERangeError);
}

// The second Solve shows that earlier results are replaced, not added to. In "bbaa" the rack holds
// more letters than any word needs, yet each word is listed once.
TEST_F(SearchTest, SolveReplacesTheWordsAndEachWordStandsOnce) {
    Solve("aab");
    EXPECT_EQ(Solve("b"), (Words{"b"}));
    // Every word that the letters allow, each once, on a lexicon of all words up to aab.
    EXPECT_EQ(Solve("bbaa"), (Words{"a", "aa", "ab", "aba", "b", "ba"}));
}

// The pattern "a" plus 300 wildcards is cut to 255 characters, and no word in the tree is that
// long. In the rack, 254 x's and "ab" make 256 characters; the cut drops b, and x is no letter of
// the set, so only "a" remains.
TEST_F(SearchTest, TextsAreCutTo255Characters) {
    const std::string pattern = "a" + std::string(300, '?');
    EXPECT_TRUE(Solve(pattern).empty());
    EXPECT_EQ(Solve(std::string(254, 'x') + "ab"), (Words{"a"})); // the b is cut away
}

// With no lexicon linked, Solve returns quietly with no words, while reading Wildcard raises
// Exception.
TEST(SearchLifecycle, SolveWithoutALexiconDoesNothing) {
    TzqLexiconAnagram search(nullptr);
    search.Solve("aab");
    EXPECT_TRUE(search.Words().Empty());
    EXPECT_THROW(search.Wildcard(), Exception);
}

// Deleting the linked lexicon must clear the search's pointer before the next Solve; otherwise
// Solve would read freed memory.
TEST(SearchLifecycle, TheLexiconReferenceIsClearedWhenTheLexiconGoes) {
    TComponent owner(nullptr);
    auto* lexicon = new TzqLexicon(&owner);
    auto* search = new TzqLexiconAnagram(&owner);
    search->SetLexicon(lexicon);
    delete lexicon;
    EXPECT_EQ(search->Lexicon(), nullptr);
    search->Solve("ab"); // must not read the freed lexicon
    EXPECT_TRUE(search->Words().Empty());

    // A lexicon of another owner is watched too.
    TComponent elsewhere(nullptr);
    auto* other = new TzqLexicon(&elsewhere);
    search->SetLexicon(other);
    // The published property hands back the linked lexicon as the TComponent* alternative of the
    // property value.
    EXPECT_EQ(std::get<TComponent*>(search->GetPropertyValue("Lexicon")), other);
    delete other;
    EXPECT_EQ(search->Lexicon(), nullptr);
}

// The owner tells every component it owns of each one that goes; only the linked lexicon's
// going may clear the link.
TEST(SearchLifecycle, OnlyTheLinkedLexiconsRemovalClearsTheLink) {
    TempDir dir;
    TComponent owner(nullptr);
    auto* linked = new TzqLexicon(&owner);
    auto* other = new TzqLexicon(&owner);
    auto* search = new TzqLexiconAnagram(&owner);
    search->SetLexicon(linked);
    linked->SetLexFileName(dir.Write("x.lex", LexiconBytes(7, ExampleBody)));
    delete other;
    EXPECT_EQ(search->Lexicon(), linked);
    search->Solve("ab");
    EXPECT_EQ(search->Words().ToVector(), (Words{"a", "ab", "b", "ba"}));
    delete linked;
    EXPECT_EQ(search->Lexicon(), nullptr);
}

// Only a lexicon is accepted through the property. A plain component or a string raises, and the
// link already set stays as it was.
TEST(SearchLifecycle, LexiconIsAPublishedReference) {
    TComponent owner(nullptr);
    auto* lexicon = new TzqLexicon(&owner);
    auto* search = new TzqLexiconAnagram(&owner);
    EXPECT_EQ(search->PropertyNames(), (std::vector<std::string>{"Name", "Tag", "Lexicon"}));
    search->SetPropertyValue("Lexicon", static_cast<TComponent*>(lexicon));
    EXPECT_EQ(search->Lexicon(), lexicon);
    EXPECT_THROW(search->SetPropertyValue("Lexicon", static_cast<TComponent*>(&owner)), Exception);
    EXPECT_THROW(search->SetPropertyValue("Lexicon", std::string("x")), Exception);
    EXPECT_EQ(search->Lexicon(), lexicon);
}

// The letter set comes from whichever lexicon is linked when Solve runs. Here the second set adds
// 'A', so the rack "bA" keeps its A and finds "Ab".
TEST(SearchLifecycle, ALaterLexiconBringsItsOwnLetterSet) {
    TempDir dir;
    TComponent owner(nullptr);
    auto* first = new TzqLexicon(&owner);
    auto* second = new TzqLexicon(&owner);
    auto* search = new TzqLexiconAnagram(&owner);
    const std::string path = dir.Write("x.lex", LexiconBytes(3, "\xC1\x01"
                                                                "b"
                                                                "\xFF\x01"));
    second->SetLexFileName(path); // the word "Ab"
    TCharSet set = LowerCaseLetters();
    set.set('A');
    second->SetCharSet(set);
    search->SetLexicon(first);
    search->SetLexicon(second);
    search->Solve("bA");
    EXPECT_EQ(search->Words().ToVector(), (Words{"Ab"}));
}

} // namespace
