// The found words of glyphory-find: lines kept in order, candidates kept or not, big lists
// whole, and words borrowed from the lists of words by length only ever read.
#include "FoundWords.h"

#include "TempDir.h"
#include "zqLexicon.h"
#include "zqWordLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>

namespace {

using Words = std::vector<std::string>;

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

Words ItemWords(const TFoundWords& found) {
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
                    const std::string padded = word + std::string(WordPad, ' ');
                    found.Add(std::string_view(padded).substr(0, word.size()), nullptr, same);
                }
                EXPECT_EQ(found.Count(), words->size());
                EXPECT_EQ(ItemWords(found), *words);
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

TEST(FoundWords, KeepLineKeepsTheCandidatesItIsToldTo) {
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
                found.KeepLine(
                    8, keep,
                    kept.empty() ? 0 : std::min<std::size_t>(SharedPrefix(word, kept.back()), 7));
                if (keep)
                    kept.push_back(word);
            }
            found.CountKeptLines(8);
            EXPECT_EQ(found.Count(), kept.size());
            EXPECT_EQ(ItemWords(found), kept);
            EXPECT_EQ(found.Ascending(), StrictlyAscending(kept));
        }
    }
}

// Enough words of one length for many runs and the big block: every 5-letter word of a to h.
TEST(FoundWords, BigResultsComeWholeAndInOrder) {
    Words words = {"ab", "bad", "cafe"};
    for (int i = 0; i < 8 * 8 * 8 * 8 * 8; ++i) {
        std::string word;
        for (int n = i, k = 0; k < 5; ++k, n /= 8)
            word.insert(word.begin(), static_cast<char>('a' + n % 8));
        words.push_back(word);
    }
    std::sort(words.begin(), words.end());
    TempDir dir;
    TzqLexicon lexicon(nullptr);
    lexicon.SetLexFileName(
        dir.Write("words.lex", LexiconBytes(LetterCount(words), LexiconBody(words))));
    const TzqWordFinder finder(lexicon);
    // What each query finds, written out plainly: fixed letters in place, or no letter
    // more than twice (the rack holds each of a to h twice).
    auto fits = [](const std::string& text, const std::string& word) {
        if (text.find('?') == std::string::npos) {
            std::array<int, 256> count{};
            for (char c : word)
                if (++count[static_cast<unsigned char>(c)] > 2)
                    return false;
            return true;
        }
        if (word.size() != text.size())
            return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (text[i] != '?' && text[i] != word[i])
                return false;
        return true;
    };
    TFoundWords found;
    for (const char* text : {"?????", "??c?h", "aabbccddeeffgghh"}) {
        SCOPED_TRACE(text);
        TWordQuery query;
        query.text = text;
        found.Clear();
        finder.Find(query, found);
        EXPECT_TRUE(found.Ascending());
        Words expected;
        std::copy_if(words.begin(), words.end(), std::back_inserter(expected),
                     [&](const std::string& word) { return fits(text, word); });
        EXPECT_EQ(ItemWords(found), expected);
    }
}

// Words borrowed from the lists are read where they lie; the list refuses to add to them,
// so the lists, shared by every query of a run, stay as they are.
TEST(FoundWords, BorrowedWordsAreOnlyRead) {
    const Words words = {"ab", "ba", "cab", "dab"};
    TempDir dir;
    TzqLexicon lexicon(nullptr);
    lexicon.SetLexFileName(
        dir.Write("words.lex", LexiconBytes(LetterCount(words), LexiconBody(words))));
    TWordLists lists;
    lists.MakeFor(lexicon);
    ASSERT_TRUE(lists.Has(3));
    const std::string before(lists.Bytes());
    const TzqWordFinder finder(lexicon, &lists);

    TFoundWords found;
    TWordQuery query;
    query.text = "???";
    finder.Find(query, found);
    EXPECT_EQ(ItemWords(found), (Words{"cab", "dab"}));
    EXPECT_EQ(found.Word(found.Items()[0]).data(), lists.Lines(3).data()); // not a copy

    const std::string padded = "zzz" + std::string(WordPad, ' ');
    const std::string_view word = std::string_view(padded).substr(0, 3);
    EXPECT_THROW(found.Add(word, nullptr, 0), std::logic_error);
    EXPECT_THROW(found.LineAt(3), std::logic_error);
    EXPECT_THROW(found.Add(std::string_view(padded).substr(0, 2), nullptr, 0), std::logic_error);
    EXPECT_THROW(found.Borrow(lists, 2), std::logic_error);
    EXPECT_EQ(lists.Bytes(), before);
    EXPECT_EQ(ItemWords(found), (Words{"cab", "dab"}));

    // After a Clear the list is its own again.
    found.Clear();
    found.Add(word, nullptr, 0);
    EXPECT_EQ(ItemWords(found), (Words{"zzz"}));
    EXPECT_EQ(lists.Bytes(), before);
}

} // namespace
