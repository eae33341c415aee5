// The searches against a model of their rules on random word lists: the same words in the
// same order for every rack and pattern.
#include "zqLexiconAnagram.h"

#include "TempDir.h"
#include "zqLexicon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>

namespace {

using Words = std::vector<std::string>;

// Every word whose letters the rack's letters cover, in byte order: the order of the walks,
// first letters ascending and each subtree in stored order.
Words RackModel(const Words& lexicon, const std::string& rack) {
    std::array<int, 256> have{};
    for (char c : rack)
        if (c >= 'a' && c <= 'z')
            ++have[static_cast<unsigned char>(c)];
    Words found;
    for (const std::string& word : lexicon) {
        std::array<int, 256> need{};
        bool fits = true;
        for (char c : word) {
            const auto code = static_cast<unsigned char>(c);
            fits = fits && ++need[code] <= have[code];
        }
        if (fits)
            found.push_back(word);
    }
    return found;
}

Words PatternModel(const Words& lexicon, const std::string& pattern) {
    Words found;
    for (const std::string& word : lexicon) {
        bool fits = word.size() == pattern.size();
        for (std::size_t i = 0; fits && i < word.size(); ++i)
            fits = pattern[i] == '?' || pattern[i] == word[i];
        if (fits)
            found.push_back(word);
    }
    return found;
}

std::string RandomText(std::mt19937& random, const std::string& alphabet, int maxLength) {
    std::uniform_int_distribution<int> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (int n = length(random); n > 0; --n)
        text.push_back(alphabet[pick(random)]);
    return text;
}

TEST(SearchModel, RandomListsRacksAndPatterns) {
    std::mt19937 random(20261213);
    TempDir dir;
    for (int list = 0; list < 40; ++list) {
        std::set<std::string> unique;
        const int count = std::uniform_int_distribution<int>(0, 300)(random);
        while (static_cast<int>(unique.size()) < count) {
            std::string word = RandomText(random, "abcde", 7);
            if (!word.empty())
                unique.insert(word);
        }
        const Words lexiconWords(unique.begin(), unique.end());

        TComponent owner(nullptr);
        auto* lexicon = new TzqLexicon(&owner);
        auto* search = new TzqLexiconAnagram(&owner);
        search->SetLexicon(lexicon);
        lexicon->SetLexFileName(dir.Write(
            "model.lex", LexiconBytes(LetterCount(lexiconWords), LexiconBody(lexiconWords))));
        search->SetWildcard('?');

        for (int query = 0; query < 60; ++query) {
            const std::string rack = RandomText(random, "abcdeeaZ1 ", 10);
            search->Solve(rack);
            ASSERT_EQ(search->Words().ToVector(), RackModel(lexiconWords, rack))
                << "rack '" << rack << "'";

            std::string pattern = RandomText(random, "abcde???", 7) + "?";
            std::shuffle(pattern.begin(), pattern.end(), random);
            if (pattern[0] != '?' && lexicon->InitialNode(pattern[0]) == 0) {
                // A fixed first letter that begins no word has no node to start from.
                EXPECT_THROW(search->Solve(pattern), ELexArrayIndexBounds) << pattern;
                continue;
            }
            search->Solve(pattern);
            ASSERT_EQ(search->Words().ToVector(), PatternModel(lexiconWords, pattern))
                << "pattern '" << pattern << "'";
        }
    }
}

} // namespace
