// The lists of words by length: what they hold, that a finder using them finds what its walk
// finds, and which bytes they refuse.
#include "zqWordLists.h"

#include "TempDir.h"
#include "zqLexicon.h"
#include "zqWordFinder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// GCC 12 warns falsely on assigning short literals to strings after inlining (its bug 105329).
#pragma GCC diagnostic ignored "-Wrestrict"

namespace {

using namespace std::string_literals;
using Words = std::vector<std::string>;

// Unlisted, as the bytes hold it.
constexpr std::uint32_t Unlisted = 0xFFFFFFFF;

struct Answer {
    Words words;
    bool ascending = false;

    friend bool operator==(const Answer&, const Answer&) = default;
};

Answer Find(const TzqWordFinder& finder, const TWordQuery& query) {
    TFoundWords found;
    finder.Find(query, found);
    Answer answer{{}, found.Ascending()};
    for (const TFoundWord& item : found.Items())
        answer.words.emplace_back(found.Word(item));
    return answer;
}

TWordQuery Query(std::string text) {
    TWordQuery query;
    query.text = std::move(text);
    return query;
}

class WordListsTest : public ::testing::Test {
protected:
    void Load(const std::string& bytes) {
        lexicon.SetLexFileName(dir.Write("words.lex", bytes));
        ASSERT_GT(lexicon.NodeCount(), 0);
    }
    void Load(const Words& words) { Load(LexiconBytes(LetterCount(words), LexiconBody(words))); }

    // Each query answered with the lists as by the walk alone, errors included.
    void ExpectSameAnswers(const std::vector<TWordQuery>& queries) {
        const TzqWordFinder walking(lexicon);
        const TzqWordFinder listing(lexicon, &lists);
        for (const TWordQuery& query : queries) {
            SCOPED_TRACE(query.text);
            Answer walked;
            std::string walkError;
            try {
                walked = Find(walking, query);
            } catch (const Exception& error) {
                walkError = typeid(error).name();
            }
            if (!walkError.empty()) {
                try {
                    Find(listing, query);
                    ADD_FAILURE() << "no error, the walk raised " << walkError;
                } catch (const Exception& error) {
                    EXPECT_EQ(typeid(error).name(), walkError);
                }
                continue;
            }
            EXPECT_EQ(Find(listing, query), walked);
        }
    }

    TempDir dir;
    TzqLexicon lexicon{nullptr};
    TWordLists lists;
};

TEST_F(WordListsTest, ListTheWordsOfEachLengthAsTheWalkFindsThem) {
    Load(Words{"a", "ab", "abc", "abs", "b", "ba", "bad", "cab", "cabs", "dabs", "zygote"});
    lists.MakeFor(lexicon);
    EXPECT_EQ(lists.Lines(1), "a\nb\n");
    EXPECT_EQ(lists.Lines(3), "abc\nabs\nbad\ncab\n");
    EXPECT_EQ(lists.Count(3), 4u);
    EXPECT_EQ(lists.Lines(5), "");
    EXPECT_TRUE(lists.Listed(6));
    EXPECT_FALSE(lists.Listed(7)); // past the deepest node the walk answers

    TWordQuery startsWith = Query("???");
    startsWith.startsWith = "c";
    TWordQuery contains = Query("???");
    contains.contains = "s";
    TWordQuery tooLong = Query("????");
    tooLong.maxLength = 3;
    TWordQuery otherWildcard = Query("**");
    otherWildcard.wildcard = '*';
    ExpectSameAnswers({Query("?"), Query("??"), Query("???"), Query("????"), Query("??????"),
                       Query("???????"), Query(std::string(255, '?')), Query("a??"), Query("??s"),
                       startsWith, contains, tooLong, otherWildcard, Query("abc")});
}

// Lengths whose walk finds words out of order or raises an error stay with the walk, which
// sorts the first and raises the second as ever.
TEST_F(WordListsTest, LeaveToTheWalkWhatItDoesNotFindInOrder) {
    // "ab" stored before "aa".
    Load(LexiconBytes(5, "\xE1\x01"
                         "b"
                         "\xE1\x02"
                         "\xE2\x01"
                         "\xFF\x01"s));
    lists.MakeFor(lexicon);
    EXPECT_TRUE(lists.Listed(1));
    EXPECT_FALSE(lists.Listed(2));
    ExpectSameAnswers({Query("?"), Query("??")});

    // A node of depth 0 after "xyz", which every walk of these lengths meets.
    Load(LexiconBytes(6, "\xF8\x01"
                         "yz"
                         "\xE3\x00"
                         "\xFF\x01"s));
    lists.MakeFor(lexicon);
    EXPECT_FALSE(lists.Listed(1));
    EXPECT_FALSE(lists.Listed(3));
    ExpectSameAnswers({Query("?"), Query("???")});
}

TEST_F(WordListsTest, TakeOnlyWholeListsAndWhenCheckedOnlyTheWalksOwn) {
    Load(Words{"a", "ab", "abc", "abs", "b", "ba", "bad", "cab"});
    lists.MakeFor(lexicon);
    const std::string made(lists.Bytes());
    auto withCount = [&](std::size_t length, std::uint32_t count) {
        std::string bytes = made;
        std::memcpy(bytes.data() + 4 * length, &count, sizeof(count));
        return bytes;
    };
    std::string otherWord = made;
    otherWord[otherWord.rfind("cab")] = 'd';

    TWordLists taken;
    ASSERT_TRUE(taken.Take(made, lexicon, true));
    EXPECT_EQ(taken.Lines(3), "abc\nabs\nbad\ncab\n");
    const struct {
        const char* what;
        std::string bytes;
        bool whole; // taken without the full check
    } cases[] = {
        {"nothing", "", false},
        {"cut short", made.substr(0, made.size() - 1), false},
        {"grown", made + "x", false},
        {"a count too high", withCount(3, 5), false},
        {"a count for length 0", withCount(0, 0), false},
        {"a huge count", withCount(200, 0x10000000), false},
        {"a list fewer", withCount(3, Unlisted).substr(0, made.size() - 16), true},
        {"a word changed", otherWord, true},
        {"a list the walk does not give", withCount(2, 3).insert(made.size() - 16, "zz\n"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(taken.Take(c.bytes, lexicon, false), c.whole);
        // Checked, only the lists the walk gives pass; a length left unlisted is the walk's.
        EXPECT_EQ(taken.Take(c.bytes, lexicon, true), std::string(c.what) == "a list fewer");
    }
    // Refused, nothing is listed.
    EXPECT_FALSE(taken.Take("", lexicon, false));
    EXPECT_FALSE(taken.Listed(1));
}

} // namespace
