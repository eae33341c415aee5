// The search for players and scripts against a brute-force model: blanks, full-rack
// anagrams, length bounds and word filters, for racks and patterns.
#include "zqWordFinder.h"

#include "TempDir.h"
#include "zqLexicon.h"
#include "zqLexiconAnagram.h"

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
    int tiles = query.blanks;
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
            int short_ = 0; // letters the rack lacks: each takes a blank
            for (char c : word)
                if (++need[static_cast<unsigned char>(c)] > have[static_cast<unsigned char>(c)])
                    ++short_;
            keep = keep && short_ <= query.blanks && length >= query.minLength &&
                   (!query.exact || length == tiles);
        }
        if (keep)
            found.push_back(word);
    }
    return found;
}

class WordFinderTest : public ::testing::Test {
protected:
    void Load(const Words& words) {
        lexicon.SetLexFileName(
            dir.Write("words.lex", LexiconBytes(LetterCount(words), LexiconBody(words))));
    }

    Words Find(const TWordQuery& query) {
        TFoundWords found;
        finder.Find(query, found);
        Words words;
        for (const TFoundWord& item : found.Items())
            words.emplace_back(found.Word(item));
        return words;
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
         with("ab", [](auto& q) { q.blanks = 1; }),
         {"a", "ab", "abc", "abs", "ad", "b", "ba", "bad", "cab", "dab"}},
        {"blanks stand for repeated letters",
         with("z",
              [](auto& q) {
                  q.blanks = 2;
                  q.minLength = 3;
              }),
         {"zzz"}},
        {"blanks alone", with("", [](auto& q) { q.blanks = 1; }), {"a", "b"}},
        {"exact", with("abcs", [](auto& q) { q.exact = true; }), {"cabs", "scab"}},
        {"exact with a blank",
         with("cab",
              [](auto& q) {
                  q.exact = true;
                  q.blanks = 1;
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
                  q.blanks = 2;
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
    query.blanks = 2;
    TFoundWords found;
    finder.Find(query, found);
    std::vector<std::string> blanks;
    for (const TFoundWord& item : found.Items())
        blanks.emplace_back(found.BlankFlags(item));
    // root: the rack has all four letters; rotor: the rack has one r, so the second r is the
    // blank; tort: the rack has one t, so the second t is.
    using namespace std::string_literals;
    EXPECT_EQ(blanks, (std::vector<std::string>{"\0\0\0\0"s, "\0\0\0\0\1"s, "\0\0\0\1"s}));
}

TEST_F(WordFinderTest, WithoutExtrasItFindsWhatTheWindowFindsAndFailsAlike) {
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
        TComponent owner(nullptr);
        auto* search = new TzqLexiconAnagram(&owner);
        search->SetLexicon(&lexicon);

        for (int q = 0; q < 40; ++q) {
            std::string text(static_cast<std::size_t>(length(random)) + 2, 'a');
            for (char& c : text)
                c = "abcdeef?Z "[std::uniform_int_distribution<int>(0, 9)(random)];
            TWordQuery query = Query(text);
            bool windowFailed = false;
            try {
                search->Solve(text);
            } catch (const ELexArrayIndexBounds&) {
                windowFailed = true;
            }
            if (windowFailed) {
                TFoundWords found;
                EXPECT_THROW(finder.Find(query, found), ELexArrayIndexBounds) << text;
                continue;
            }
            ASSERT_EQ(Find(query), search->Words().ToVector()) << text;

            // The same text with random extras, against the model.
            query.blanks = TzqWordFinder::IsPattern(query) ? 0 : q % 3;
            query.exact = q % 5 == 0;
            query.minLength = q % 4;
            query.maxLength = 2 + q % 5;
            query.startsWith = q % 6 == 0 ? "b" : "";
            query.contains = q % 7 == 0 ? "e" : "";
            query.endsWith = q % 8 == 0 ? "a" : "";
            if (TzqWordFinder::IsPattern(query))
                query.exact = false;
            ASSERT_EQ(Find(query), Model(words, query)) << text << " blanks " << query.blanks;
        }
    }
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

namespace {

// Random words over a few letters, so that neighbours share prefixes; lengths up to 255.
Words RandomWords(std::mt19937& random, std::size_t count) {
    std::uniform_int_distribution<int> letter('a', 'd');
    std::uniform_int_distribution<int> length(1, 12);
    Words words;
    for (std::size_t i = 0; i < count; ++i) {
        std::string word(i % 97 == 0 ? 255 : static_cast<std::size_t>(length(random)), 'a');
        for (char& c : word)
            c = static_cast<char>(letter(random));
        words.push_back(word);
    }
    return words;
}

bool StrictlyAscending(const Words& words) {
    return std::adjacent_find(words.begin(), words.end(), std::greater_equal<>()) == words.end();
}

Words Listed(const TFoundWords& found) {
    Words words;
    for (const TFoundWord& item : found.Items())
        words.emplace_back(found.Word(item));
    return words;
}

// Sizes on both sides of a run of one length filling up, and of the list's memory moving
// from a small block to a big one; lists of each order, reused from one to the next.
TEST(FoundWords, KeepWhatWasAddedInOrderAndTellWhetherItAscends) {
    std::mt19937 random(7);
    TFoundWords found;
    for (std::size_t count : {0u, 1u, 2u, 300u, 9000u, 40000u}) {
        Words shuffled = RandomWords(random, count);
        Words sorted = shuffled;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        // A damaged tree may give a word twice in a row; that is no ascent either.
        Words twice = sorted;
        if (!twice.empty())
            twice.insert(twice.begin() + static_cast<std::ptrdiff_t>(twice.size() / 2),
                         twice[twice.size() / 2]);
        for (const Words* words : {&shuffled, &sorted, &twice}) {
            for (bool hinted : {false, true}) {
                SCOPED_TRACE(std::to_string(count) + " words, " +
                             (words == &shuffled ? "shuffled"
                              : words == &sorted ? "sorted"
                                                 : "sorted, one twice") +
                             (hinted ? ", hinted" : ""));
                found.Clear();
                for (std::size_t i = 0; i < words->size(); ++i) {
                    const std::string& word = (*words)[i];
                    const std::size_t same =
                        hinted && i > 0 ? SharedPrefix(word, (*words)[i - 1]) : 0;
                    found.Add(word, nullptr, same);
                }
                EXPECT_EQ(found.Count(), words->size());
                EXPECT_EQ(Listed(found), *words);
                EXPECT_EQ(found.Ascending(), StrictlyAscending(*words));
                Words ofSeven;
                found.ForEachOfLength(
                    7, [&](const TFoundWord& item) { ofSeven.emplace_back(found.Word(item)); });
                Words expected;
                std::copy_if(words->begin(), words->end(), std::back_inserter(expected),
                             [](const std::string& w) { return w.size() == 7; });
                EXPECT_EQ(ofSeven, expected);
            }
        }
    }
}

TEST(FoundWords, TakeKeepsTheCandidatesItIsToldTo) {
    std::mt19937 random(11);
    TFoundWords found;
    for (std::size_t count : {1u, 500u, 30000u}) {
        for (bool sorted : {false, true}) {
            SCOPED_TRACE(std::to_string(count) + (sorted ? " sorted" : " shuffled"));
            Words candidates;
            for (const std::string& word : RandomWords(random, count))
                candidates.push_back((word + "aaaaaaaa").substr(0, 8));
            if (sorted)
                std::sort(candidates.begin(), candidates.end());
            found.Clear();
            Words kept;
            for (const std::string& word : candidates) {
                const bool keep = random() % 3 != 0 && (kept.empty() || word != kept.back());
                char* line = found.LineAt(8);
                std::memcpy(line, (word + "\n").data(), 9);
                found.Take(
                    8, keep,
                    kept.empty() ? 0 : std::min<std::size_t>(SharedPrefix(word, kept.back()), 7));
                if (keep)
                    kept.push_back(word);
            }
            found.ListTaken(8);
            EXPECT_EQ(found.Count(), kept.size());
            EXPECT_EQ(Listed(found), kept);
            EXPECT_EQ(found.Ascending(), StrictlyAscending(kept));
        }
    }
}

// Enough words of one length for many runs and the big block: every 5-letter word of a to h.
TEST_F(WordFinderTest, BigResultsComeWholeAndInOrder) {
    Words words = {"ab", "bad", "cafe"};
    for (int i = 0; i < 8 * 8 * 8 * 8 * 8; ++i) {
        std::string word;
        for (int n = i, k = 0; k < 5; ++k, n /= 8)
            word.insert(word.begin(), static_cast<char>('a' + n % 8));
        words.push_back(word);
    }
    std::sort(words.begin(), words.end());
    Load(words);
    TWordQuery rack = Query("aabbccddeeffgghh");
    rack.maxLength = 5;
    for (const TWordQuery& query : {Query("?????"), Query("??c?h"), rack}) {
        SCOPED_TRACE(query.text);
        TFoundWords found;
        finder.Find(query, found);
        EXPECT_TRUE(found.Ascending());
        EXPECT_EQ(Listed(found), Model(words, query));
    }
}

} // namespace
