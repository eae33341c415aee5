// Alphabets: what Make accepts, how texts become tiles and tiles become text again.
#include "zqAlphabet.h"

#include <gtest/gtest.h>

namespace {

// A small alphabet with every kind of spelling: a tile of its own with an accent (ñ), a tile of
// two letters (ch), an accented letter read as its base (é), a letter written as two tiles
// (ß), and a mark the game ignores (').
TzqAlphabet Sample() {
    std::vector<TzqTile> tiles = {{'a', "a", 1}, {'c', "c", 3}, {'d', "ch", 5},
                                  {'e', "e", 1}, {'h', "h", 4}, {'n', "n", 1},
                                  {'o', "ñ", 8}, {'p', "o", 1}, {'s', "s", 1}};
    std::vector<TzqSpelling> spellings = {{"é", "e"}, {"ß", "ss"}, {"'", ""}};
    std::string fault;
    auto alphabet = TzqAlphabet::Make("xx", std::move(tiles), std::move(spellings), fault);
    EXPECT_TRUE(alphabet) << fault;
    return *alphabet;
}

TEST(AlphabetTest, DefaultIsEnglishScrabble) {
    const TzqAlphabet english;
    EXPECT_EQ(english.Language(), "en");
    EXPECT_TRUE(english.IsDefault());
    ASSERT_EQ(english.Tiles().size(), 26U);
    EXPECT_EQ(english.Value('q'), 10);
    EXPECT_EQ(english.Value('e'), 1);
    EXPECT_EQ(english.Value('?'), 0);
    EXPECT_EQ(english.LetterSet().count(), 26U);
    EXPECT_TRUE(english.LetterSet().test('a'));
    std::string codes;
    EXPECT_TRUE(english.Fold("RetAINs", codes));
    EXPECT_EQ(codes, "retains");
    EXPECT_FALSE(Sample().IsDefault());
}

TEST(AlphabetTest, FoldsTextsToTiles) {
    const TzqAlphabet alphabet = Sample();
    struct Row {
        std::string text;
        std::string codes;
    };
    const Row rows[] = {
        {"año", "aop"}, {"AÑO", "aop"}, {"chaca", "daca"}, {"CHach", "dad"},
        {"éé", "ee"},   {"É", "e"},     {"aß", "ass"},     {"a'n", "an"},
        {"c", "c"},     {"", ""},       {"h", "h"},
    };
    for (const Row& row : rows) {
        std::string codes = "x";
        EXPECT_TRUE(alphabet.Fold(row.text, codes)) << row.text;
        EXPECT_EQ(codes, "x" + row.codes) << row.text;
    }
    std::string codes;
    EXPECT_TRUE(alphabet.Fold("a?ñ*", codes, nullptr, "?*"));
    EXPECT_EQ(codes, "a?o*");
}

TEST(AlphabetTest, NamesTheFirstCharacterThatIsNoTile) {
    const TzqAlphabet alphabet = Sample();
    struct Row {
        std::string text;
        std::size_t offset;
        std::string character;
    };
    const Row rows[] = {
        {"ab", 1, "b"},       {"añz", 3, "z"}, {"Ź", 0, "Ź"},
        {"a\xC3", 1, "\xC3"}, {"a?", 1, "?"},  {"a-n", 1, "-"},
    };
    for (const Row& row : rows) {
        std::string codes;
        TzqFoldFault fault;
        EXPECT_FALSE(alphabet.Fold(row.text, codes, &fault)) << row.text;
        EXPECT_EQ(fault.offset, row.offset) << row.text;
        EXPECT_EQ(fault.character, row.character) << row.text;
    }
}

// A query holds what the user typed, whatever it is: what no tile takes stands as a letter no
// word has, so a rack still finds the words of its other letters.
TEST(AlphabetTest, FoldsQueriesPastCharactersNoTileTakes) {
    const TzqAlphabet alphabet = Sample();
    constexpr char No = TzqAlphabet::NoLetter;
    struct Row {
        std::string text;
        std::string codes;
    };
    const Row rows[] = {
        {"CHa?", "da?"},
        {"zaz", std::string{No, 'a', No}},
        {"\xC3"
         "a\xFF",
         std::string{No, 'a', No}},
        {"a*?", std::string{'a', No, '?'}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(alphabet.FoldQuery(row.text, "?", 255), row.codes) << row.text;
    // The fold stops once it has more codes than a search reads.
    EXPECT_EQ(alphabet.FoldQuery(std::string(1000, 'z'), "?", 3), std::string(4, No));
    EXPECT_FALSE(alphabet.IsPlain());
    EXPECT_TRUE(TzqAlphabet().IsPlain());
}

TEST(AlphabetTest, SpellsTilesWithBlanksInUpperCase) {
    const TzqAlphabet alphabet = Sample();
    EXPECT_EQ(alphabet.Spell("daop"), "chaño");
    std::string out;
    const bool blanks[] = {true, false, true, false};
    alphabet.Spell("daop", out, blanks);
    EXPECT_EQ(out, "CHaÑo");
    EXPECT_EQ(alphabet.Spell("a?\x01"), "a?\xEF\xBF\xBD");
    EXPECT_EQ(alphabet.Value('o'), 8);
    EXPECT_EQ(alphabet.Value('b'), 0);
}

TEST(AlphabetTest, MakeRefusesWhatCannotBeAnAlphabet) {
    struct Row {
        const char* name;
        std::string language;
        std::vector<TzqTile> tiles;
        std::vector<TzqSpelling> spellings;
        std::string fault;
    };
    const std::vector<Row> rows = {
        {"no tag", "e s", {{'a', "a", 1}}, {}, "language 'e s' is no language tag"},
        {"no tiles", "xx", {}, {}, "no tiles"},
        {"end-of-file code",
         "xx",
         {{26, "a", 1}},
         {},
         "tile 'a' has the code 26, outside 65 to 126"},
        {"sentinel code",
         "xx",
         {{127, "a", 1}},
         {},
         "tile 'a' has the code 127, outside 65 to 126"},
        {"code twice",
         "xx",
         {{'a', "a", 1}, {'a', "b", 1}},
         {},
         "tile 'b' has the code 97 of another tile"},
        {"upper case", "xx", {{'a', "A", 1}}, {}, "tile 'A' holds an upper-case letter"},
        {"blank", "xx", {{'a', "a b", 1}}, {}, "tile 'a b' holds a blank or a control character"},
        {"not UTF-8", "xx", {{'a', "\xC3", 1}}, {}, "tile '\xC3' is not UTF-8"},
        {"value", "xx", {{'a', "a", 1001}}, {}, "tile 'a' has the value 1001, outside 0 to 1000"},
        {"spelling of no tile",
         "xx",
         {{'a', "a", 1}},
         {{"á", "b"}},
         "spelling 'á' names the code 98, which is no tile"},
        {"text twice", "xx", {{'a', "a", 1}}, {{"a", "a"}}, "'a' stands twice"},
        {"empty spelling", "xx", {{'a', "a", 1}}, {{"", "a"}}, "spelling '' is empty"},
    };
    for (const Row& row : rows) {
        std::string fault;
        EXPECT_FALSE(TzqAlphabet::Make(row.language, row.tiles, row.spellings, fault)) << row.name;
        EXPECT_EQ(fault, row.fault) << row.name;
    }
    // Both ends of the tile codes and values.
    std::string fault;
    EXPECT_TRUE(TzqAlphabet::Make("xx", {{'A', "a", 0}, {'~', "b", 1000}}, {}, fault)) << fault;
    EXPECT_FALSE(TzqAlphabet::Make("xx", {{'@', "a", 0}}, {}, fault));
}

} // namespace
