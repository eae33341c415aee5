// The word search against a brute-force model: blank tiles, full-rack anagrams, length bounds
// and word filters, for racks and patterns; and what a pattern's missing first letter gives.
#include "zqWordFinder.h"

#include "TempDir.h"
#include "zqLexicon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <set>

// GCC 12 warns falsely on assigning short literals to strings after inlining (its bug 105329).
#pragma GCC diagnostic ignored "-Wrestrict"

namespace {

using Words = std::vector<std::string>;

// Every word of the list that the query keeps, in list (byte) order, which is the order the
// walks find them in: the query's rules written out plainly, word by word.
Words Model(const Words& lexicon, const TWordQuery& query) {
    const std::string text = query.text.substr(0, 255);
    const bool pattern = text.find(query.wildcard) != std::string::npos;
    std::array<int, 256> have{};
    int tiles = query.blankTiles;
    for (char c : text)
        if (c >= 'a' && c <= 'z') {
            ++have[static_cast<unsigned char>(c)];
            ++tiles;
        }
    Words found;
    for (const std::string& word : lexicon) {
        const int length = static_cast<int>(word.size());
        bool keep = length <= query.maxLength && word.starts_with(query.startsWith) &&
                    word.ends_with(query.endsWith) &&
                    word.find(query.contains) != std::string::npos &&
                    (!query.accept || query.accept(word));
        if (pattern) {
            keep = keep && word.size() == text.size();
            for (std::size_t i = 0; keep && i < word.size(); ++i)
                keep = text[i] == query.wildcard || text[i] == word[i];
        } else {
            std::array<int, 256> need{};
            int lacking = 0; // letters the rack lacks: each takes a blank tile
            for (char c : word)
                if (++need[static_cast<unsigned char>(c)] > have[static_cast<unsigned char>(c)])
                    ++lacking;
            keep = keep && lacking <= query.blankTiles && length >= query.minLength &&
                   (!query.exact || length == tiles);
        }
        if (keep)
            found.push_back(word);
    }
    return found;
}

// Keeps the words and their blank flags, in the order found.
struct TCollected {
    Words words;
    std::vector<std::string> blankFlags;

    void Add(std::string_view word, const bool* flags, std::size_t) {
        words.emplace_back(word);
        std::string& marks = blankFlags.emplace_back();
        for (std::size_t i = 0; flags != nullptr && i < word.size(); ++i)
            marks.push_back(flags[i] ? '1' : '0');
    }
};

class WordFinderTest : public ::testing::Test {
protected:
    void Load(const Words& words) {
        lexicon.SetLexFileName(
            dir.Write("words.lex", LexiconBytes(LetterCount(words), LexiconBody(words))));
    }

    Words Find(const TWordQuery& query) {
        TCollected found;
        finder.Find(query, found);
        return found.words;
    }

    TempDir dir;
    TzqLexicon lexicon{nullptr};
    TzqWordFinder finder{lexicon};
};

TWordQuery Query(std::string text) {
    TWordQuery query;
    query.text = std::move(text);
    return query;
}

struct Row {
    const char* name;
    TWordQuery query;
    Words words;
};

TEST_F(WordFinderTest, QueriesAndOptionsFindWhatTheModelFinds) {
    const Words words = {"a",   "ab",  "abc",  "abs", "ace",  "ad",   "b",   "ba",
                         "bad", "cab", "cabs", "dab", "dabs", "scab", "zzz", "quiz"};
    Load(words);
    auto with = [](std::string text, auto change) {
        TWordQuery query = Query(std::move(text));
        change(query);
        return query;
    };
    const std::vector<Row> rows = {
        {"rack", Query("abcd"), {"a", "ab", "abc", "ad", "b", "ba", "bad", "cab", "dab"}},
        {"one blank",
         with("ab", [](auto& q) { q.blankTiles = 1; }),
         {"a", "ab", "abc", "abs", "ad", "b", "ba", "bad", "cab", "dab"}},
        {"blanks stand for repeated letters",
         with("z",
              [](auto& q) {
                  q.blankTiles = 2;
                  q.minLength = 3;
              }),
         {"zzz"}},
        {"blanks alone", with("", [](auto& q) { q.blankTiles = 1; }), {"a", "b"}},
        {"exact", with("abcs", [](auto& q) { q.exact = true; }), {"cabs", "scab"}},
        {"exact with a blank",
         with("cab",
              [](auto& q) {
                  q.exact = true;
                  q.blankTiles = 1;
              }),
         {"cabs", "scab"}}, // dabs would need two blanks
        {"exact, too few tiles for any word", with("q", [](auto& q) { q.exact = true; }), {}},
        {"min and max length",
         with("abcds",
              [](auto& q) {
                  q.minLength = 3;
                  q.maxLength = 3;
              }),
         {"abc", "abs", "bad", "cab", "dab"}},
        {"starts with", with("abcds", [](auto& q) { q.startsWith = "ca"; }), {"cab", "cabs"}},
        {"starts with a letter the rack lacks",
         with("ab", [](auto& q) { q.startsWith = "s"; }),
         {}},
        {"starts with a blank's letter",
         with("ab",
              [](auto& q) {
                  q.startsWith = "q";
                  q.blankTiles = 2;
              }),
         {}},
        {"contains",
         with("abcds", [](auto& q) { q.contains = "ab"; }),
         {"ab", "abc", "abs", "cab", "cabs", "dab", "dabs", "scab"}},
        {"ends with", with("abcds", [](auto& q) { q.endsWith = "bs"; }), {"abs", "cabs", "dabs"}},
        {"accept",
         with("abcds", [](auto& q) { q.accept = [](auto w) { return w.size() == 4; }; }),
         {"cabs", "dabs", "scab"}},
        {"pattern", Query("?ab"), {"cab", "dab"}},
        {"pattern, starts with", with("?ab?", [](auto& q) { q.startsWith = "d"; }), {"dabs"}},
        {"pattern, starts with its own first letter",
         with("c??s", [](auto& q) { q.startsWith = "c"; }),
         {"cabs"}},
        {"pattern, starts with its own first letters",
         with("?ab", [](auto& q) { q.startsWith = "da"; }),
         {"dab"}},
        {"pattern, starts with another first letter",
         with("c??s", [](auto& q) { q.startsWith = "d"; }),
         {}},
        {"pattern, ends with", with("??b?", [](auto& q) { q.endsWith = "s"; }), {"cabs", "dabs"}},
        {"pattern longer than max length", with("???", [](auto& q) { q.maxLength = 2; }), {}},
        {"pattern, min length has no say", with("?", [](auto& q) { q.minLength = 3; }), {"a", "b"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Find(row.query), row.words);
        EXPECT_EQ(Model(words, row.query), row.words);
    }
}

TEST_F(WordFinderTest, BlanksTakeTheLastOccurrencesOfALetter) {
    Load({"rotor", "root", "tort"});
    TWordQuery query = Query("orot");
    query.blankTiles = 2;
    TCollected found;
    finder.Find(query, found);
    // root: the rack has all four letters; rotor: the rack has one r, so the second r is the
    // blank tile; tort: the rack has one t, so the second t is.
    EXPECT_EQ(found.words, (Words{"root", "rotor", "tort"}));
    EXPECT_EQ(found.blankFlags, (std::vector<std::string>{"0000", "00001", "0001"}));
    // Without blank tiles the words carry no flags.
    query.blankTiles = 0;
    TCollected plain;
    finder.Find(query, plain);
    EXPECT_EQ(plain.blankFlags, (std::vector<std::string>{""}));
}

TEST_F(WordFinderTest, RandomListsAndQueriesFindWhatTheModelFinds) {
    std::mt19937 random(20261213);
    for (int list = 0; list < 20; ++list) {
        std::set<std::string> unique;
        const int count = std::uniform_int_distribution<int>(1, 200)(random);
        std::uniform_int_distribution<int> length(1, 6);
        std::uniform_int_distribution<int> letter('a', 'e');
        while (static_cast<int>(unique.size()) < count) {
            std::string word(static_cast<std::size_t>(length(random)), 'a');
            for (char& c : word)
                c = static_cast<char>(letter(random));
            unique.insert(word);
        }
        const Words words(unique.begin(), unique.end());
        Load(words);

        for (int q = 0; q < 40; ++q) {
            std::string text(static_cast<std::size_t>(length(random)) + 2, 'a');
            for (char& c : text)
                c = "abcdeef?Z "[std::uniform_int_distribution<int>(0, 9)(random)];
            TWordQuery query = Query(text);
            // f and Z begin no word: such a pattern finds nothing, or raises when asked to.
            ASSERT_EQ(Find(query), Model(words, query)) << text;
            query.missingInitialRaises = true;
            if (TzqWordFinder::IsPattern(query) && text[0] != '?' &&
                lexicon.InitialNode(text[0]) == 0) {
                EXPECT_THROW(Find(query), ELexArrayIndexBounds) << text;
                continue;
            }
            ASSERT_EQ(Find(query), Model(words, query)) << text;

            // The same text with random extras.
            query.blankTiles = TzqWordFinder::IsPattern(query) ? 0 : q % 3;
            query.exact = q % 5 == 0 && !TzqWordFinder::IsPattern(query);
            query.minLength = q % 4;
            query.maxLength = 2 + q % 5;
            query.startsWith = q % 6 == 0 ? "b" : "";
            query.contains = q % 7 == 0 ? "e" : "";
            query.endsWith = q % 8 == 0 ? "a" : "";
            ASSERT_EQ(Find(query), Model(words, query))
                << text << " blank tiles " << query.blankTiles;
        }
    }
}

// A pattern whose fixed first letter begins no word (or is no 7-bit code) finds no words, as
// one whose later fixed letters no word holds; asked to, it raises the lexicon's errors.
TEST_F(WordFinderTest, AMissingFirstLetterFindsNothingOrRaisesWhenAsked) {
    Load({"ab", "abc", "ba", "cab"});
    for (const char* text : {"A??", "1?", "\xE9??", "S??????", "z??", "d?", "?A?", "a?z"}) {
        SCOPED_TRACE(text);
        TWordQuery query = Query(text);
        EXPECT_EQ(Find(query), Words{});
        query.startsWith = "a";
        EXPECT_EQ(Find(query), Words{});
    }
    for (const char* text : {"A??", "1?", "S??????", "z??", "d?"}) {
        TWordQuery query = Query(text);
        query.missingInitialRaises = true;
        EXPECT_THROW(Find(query), ELexArrayIndexBounds) << text;
    }
    TWordQuery query = Query("\xE9??");
    query.missingInitialRaises = true;
    EXPECT_THROW(Find(query), ERangeError);
    // Later fixed letters never raise; nor do racks.
    for (const char* text : {"?A?", "a?z", "zAB1"}) {
        query = Query(text);
        query.missingInitialRaises = true;
        EXPECT_EQ(Find(query), Words{}) << text;
    }
}

// A damaged file may list one first letter over and over; each listing is walked, as many
// times as the initials hold it (past half the codes there are).
TEST_F(WordFinderTest, AFirstLetterListedOverAndOverIsWalkedEachTime) {
    std::string body;
    for (int i = 0; i < 200; ++i)
        body += "\xE1\x01";
    body += "\xFF\x01";
    lexicon.SetLexFileName(dir.Write("again.lex", LexiconBytes(201, body)));
    ASSERT_EQ(lexicon.Initials().Length(), 200);
    EXPECT_EQ(Find(Query("?")), Words(200, "a"));
    EXPECT_EQ(Find(Query("a")), Words{"a"});
}

TEST_F(WordFinderTest, ChecksWords) {
    Load({"a", "ab", "abc", "b"});
    for (const char* word : {"a", "ab", "abc", "b"})
        EXPECT_TRUE(finder.IsWord(word)) << word;
    // Prefixes, extensions, unknown first letters, empty and non-letter bytes are no words.
    for (const char* word : {"", "abcd", "c", "ba", "A", "\x80", "a\xE2", "ac"})
        EXPECT_FALSE(finder.IsWord(word)) << word;
}

} // namespace
