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

// Takes the words as found, or as the lists hold them where the finder borrows those.
struct TAnswerSink {
    Answer answer{{}, true};

    void Add(std::string_view word, const bool*, std::size_t) {
        Words& words = answer.words;
        answer.ascending = answer.ascending && (words.empty() || words.back() < word);
        words.emplace_back(word);
    }
    void Borrow(const TWordLists& lists, std::size_t length) {
        const std::string_view lines = lists.Lines(length);
        for (std::size_t at = 0; at < lines.size(); at += length + 1)
            Add(lines.substr(at, length), nullptr, 0);
    }
};

Answer Find(const TzqWordFinder& finder, const TWordQuery& query) {
    TAnswerSink sink;
    finder.Find(query, sink);
    return sink.answer;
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
    EXPECT_TRUE(lists.Has(6));
    EXPECT_FALSE(lists.Has(7)); // past the deepest node the walk answers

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
    EXPECT_TRUE(lists.Has(1));
    EXPECT_FALSE(lists.Has(2));
    ExpectSameAnswers({Query("?"), Query("??")});

    // A node of depth 0 after "xyz", which every walk of these lengths meets.
    Load(LexiconBytes(6, "\xF8\x01"
                         "yz"
                         "\xE3\x00"
                         "\xFF\x01"s));
    lists.MakeFor(lexicon);
    EXPECT_FALSE(lists.Has(1));
    EXPECT_FALSE(lists.Has(3));
    ExpectSameAnswers({Query("?"), Query("???")});
}

TEST_F(WordListsTest, AdoptOnlyWholeListsAndWhenCheckedOnlyTheWalksOwn) {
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

    TWordLists adopted;
    ASSERT_TRUE(adopted.Adopt(made, lexicon, true));
    EXPECT_EQ(adopted.Lines(3), "abc\nabs\nbad\ncab\n");
    const struct {
        const char* what;
        std::string bytes;
        bool whole; // adopted without the full check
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
        EXPECT_EQ(adopted.Adopt(c.bytes, lexicon, false), c.whole);
        // Checked, only the lists the walk gives pass; a length left unlisted is the walk's.
        EXPECT_EQ(adopted.Adopt(c.bytes, lexicon, true), std::string(c.what) == "a list fewer");
    }
    // Refused, nothing is listed.
    EXPECT_FALSE(adopted.Adopt("", lexicon, false));
    EXPECT_FALSE(adopted.Has(1));
}

} // namespace
