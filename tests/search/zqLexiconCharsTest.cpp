// The rack: preparing a text and lending its letters to the depths of a walk.
#include "zqLexiconChars.h"

#include "zqLexicon.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Rack positions are numbered from 1. Usage reads the claim depth at each position of the sorted
// letters, where 0 marks a free position.
class RackTest : public ::testing::Test {
protected:
    std::vector<int> Usage() const {
        std::vector<int> used;
        for (int i = 1; i <= rack.Letters().Length(); ++i)
            used.push_back(rack.UsedAt(i));
        return used;
    }

    // lexicon comes before rack so that it already exists when rack takes its address.
    TzqLexicon lexicon{nullptr};
    TzqLexiconChars rack{&lexicon};
};

// A new rack reports 0 at every position from 1 to 255, the longest rack a text can give.
TEST_F(RackTest, NewRackIsEmptyWithTheQuestionMark) {
    EXPECT_EQ(rack.Wildcard(), '?');
    EXPECT_EQ(rack.Lexicon(), &lexicon);
    EXPECT_TRUE(rack.Rack().Empty());
    EXPECT_TRUE(rack.Letters().Empty());
    EXPECT_TRUE(rack.Distinct().Empty());
    for (int i = 1; i <= 255; ++i)
        EXPECT_EQ(rack.UsedAt(i), 0);
}

// Rack keeps the text as given. Letters keeps only characters in the lexicon's set, sorted by byte
// value, and Distinct holds each of those once. In "Zoo 7?" the Z, space, 7 and ? are not in the
// set, which leaves "oo".
TEST_F(RackTest, SetRackSortsTheLettersOfTheLetterSet) {
    struct Row {
        const char* text;
        const char* letters;
        const char* distinct;
    };
    const std::vector<Row> rows = {
        {"banana", "aaabnn", "abn"},
        {"Zoo 7?", "oo", "o"},
        {"", "", ""},
        {"123", "", ""},
        {"ABC", "", ""},
        {"aab", "aab", "ab"},
        {"zyx", "xyz", "xyz"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        rack.SetRack(row.text);
        EXPECT_EQ(rack.Rack().View(), row.text);
        EXPECT_EQ(rack.Letters().View(), row.letters);
        EXPECT_EQ(rack.Distinct().View(), row.distinct);
    }
}

// With a set of only 'A' and '?', the lowercase letters are dropped and '?' counts as an ordinary
// letter.
TEST_F(RackTest, TheLexiconsLetterSetDecides) {
    TCharSet set;
    set.set('A');
    set.set('?');
    lexicon.SetCharSet(set);
    rack.SetRack("a?AbA");
    EXPECT_EQ(rack.Letters().View(), "?AA"); // '?' (63) sorts before 'A' (65)
    EXPECT_EQ(rack.Distinct().View(), "?A");
}

// A claim at depth d first frees every position claimed at depth d or deeper, then marks the first
// free matching position with d. Tracing "aab": b at depth 2 frees the a held at depth 2 and takes
// position 3, giving {1,0,2}. b at depth 1 then frees everything, so it takes position 3 alone:
// {0,0,1}.
TEST_F(RackTest, TryClaimFollowsTheWalk) {
    struct Call {
        char letter;
        int depth;
        bool result;
        std::vector<int> usage;
    };
    struct Walk {
        const char* letters;
        std::vector<Call> calls;
    };
    // The nodes of a, aa, ab, aba under a, then b, ba under b.
    const std::vector<Walk> walks = {
        {"aab",
         {{'a', 1, true, {1, 0, 0}},
          {'a', 2, true, {1, 2, 0}},
          {'b', 2, true, {1, 0, 2}},
          {'a', 3, true, {1, 3, 2}},
          {'b', 1, true, {0, 0, 1}},
          {'a', 2, true, {2, 0, 1}}}},
        {"ab",
         {{'a', 1, true, {1, 0}},
          {'a', 2, false, {1, 0}},
          {'b', 2, true, {1, 2}},
          {'a', 3, false, {1, 2}},
          {'b', 1, true, {0, 1}},
          {'a', 2, true, {2, 1}}}},
        {"aa",
         {{'a', 1, true, {1, 0}},
          {'a', 2, true, {1, 2}},
          {'a', 3, false, {1, 2}},
          {'a', 2, true, {1, 2}}}},
        {"", {{'a', 1, false, {}}, {'b', 2, false, {}}}},
    };
    for (const Walk& walk : walks) {
        rack.SetRack(walk.letters);
        rack.ClearUsage();
        for (std::size_t i = 0; i < walk.calls.size(); ++i) {
            const Call& call = walk.calls[i];
            SCOPED_TRACE(std::string(walk.letters) + ", call " + std::to_string(i + 1));
            EXPECT_EQ(rack.TryClaim(call.letter, call.depth), call.result);
            EXPECT_EQ(Usage(), call.usage);
        }
    }
}

// The depth-one claim frees all three earlier claims, and 'c' lands on position 3, its only
// position.
TEST_F(RackTest, ADepthOneClaimFreesWhatTheWalkBeforeLeft) {
    rack.SetRack("abc");
    rack.ClearUsage();
    rack.TryClaim('a', 1);
    rack.TryClaim('b', 2);
    rack.TryClaim('c', 3);
    EXPECT_TRUE(rack.TryClaim('c', 1));
    EXPECT_EQ(Usage(), (std::vector<int>{0, 0, 1}));
}

TEST_F(RackTest, ClearUsageAfterAShorterTextFreesEveryLetter) {
    rack.SetRack("abcdef");
    rack.ClearUsage();
    for (int depth = 1; depth <= 6; ++depth)
        rack.TryClaim(static_cast<char>('a' + depth - 1), depth);
    rack.SetRack("fed");
    EXPECT_EQ(Usage(), (std::vector<int>{1, 2, 3})); // SetRack leaves the claims alone
    rack.ClearUsage();
    EXPECT_EQ(Usage(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(rack.TryClaim('d', 1));
}

// The 300 e's are cut to 255, and each depth from 1 to 255 claims the next e, so the last position
// holds 255.
TEST_F(RackTest, A255CharacterRackKeepsEveryLetter) {
    rack.SetRack(std::string(300, 'e'));
    EXPECT_EQ(rack.Rack().Length(), 255);
    EXPECT_EQ(rack.Letters().Length(), 255);
    rack.ClearUsage();
    for (int depth = 1; depth <= 255; ++depth)
        ASSERT_TRUE(rack.TryClaim('e', depth)) << depth;
    EXPECT_EQ(rack.UsedAt(255), 255);
}

// The claims as the rule states them, position by position, to hold the rack against
// call sequences of any kind: leftover claims across SetRack, depths out of walk order.
struct ReferenceClaims {
    std::string letters;
    // The vector has 256 entries so that positions 1 to 255 index it directly; entry 0 is never
    // used.
    std::vector<int> used = std::vector<int>(256, 0); // used[1..255]

    // The scan runs past the claimed position, so every position claimed at the same depth or
    // deeper is freed, whether it comes before or after the new claim.
    bool TryClaim(char letter, int depth) {
        bool claimed = false;
        for (std::size_t i = 1; i <= letters.size(); ++i) {
            if (used[i] >= depth)
                used[i] = 0;
            if (!claimed && used[i] == 0 && letters[i - 1] == letter) {
                used[i] = depth;
                claimed = true;
            }
        }
        return claimed;
    }
};

// The fixed seed makes each run repeat the same 200000 steps. About 2 in 100 steps load a new
// rack, and half of those also clear the claims; every other step is a claim. The reference takes
// its letters from rack.Letters, so sorting is not modelled here.
TEST_F(RackTest, ClaimsMatchTheRuleForAnyCallSequence) {
    std::mt19937 random(7);
    ReferenceClaims reference;
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int step = 0; step < 200000; ++step) {
        const int action = pick(0, 99);
        if (action < 2) {
            std::string text;
            for (int n = pick(0, 12); n > 0; --n)
                text.push_back(static_cast<char>('a' + pick(0, 3)));
            rack.SetRack(text);
            reference.letters = rack.Letters().Str();
            if (action == 0) {
                rack.ClearUsage();
                for (std::size_t i = 1; i <= text.size(); ++i)
                    reference.used[i] = 0;
            }
        } else {
            // Racks hold only a to d, so a claim for e always fails but still frees the deeper
            // positions.
            const char letter = static_cast<char>('a' + pick(0, 4));
            // Mostly walk-like depths, now and then 0, negative or deep ones.
            const int depth = action < 95 ? pick(1, 8) : pick(-3, 300);
            ASSERT_EQ(rack.TryClaim(letter, depth), reference.TryClaim(letter, depth)) << step;
        }
        for (int i = 1; i <= 255; ++i)
            ASSERT_EQ(rack.UsedAt(i), reference.used[static_cast<std::size_t>(i)])
                << step << " at " << i;
    }
}

} // namespace
