// glyphory-find run as its own process: its listings, its options and its refusals.
#include "RunTool.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class FindTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A small list whose tree order differs from the listing order by length.
        lexicon = dir.Write("words.lex", LexiconBytes(LetterCount(Words), LexiconBody(Words)));
    }

    ToolRun Find(std::vector<std::string> args) {
        args.insert(args.begin(), {"--lexicon", lexicon});
        return RunTool(GLYPHORY_FIND_PATH, args);
    }

    const std::vector<std::string> Words = {"a", "ab", "abc", "b", "ba", "bad", "cab", "dab", "ad"};
    TempDir dir;
    std::string lexicon;
};

TEST_F(FindTest, ListsRacksAndPatterns) {
    struct Row {
        std::vector<std::string> args;
        std::string out;
    };
    const std::vector<Row> rows = {
        {{"abcd"}, "ab\nad\nba\nabc\nbad\ncab\ndab\n"},
        {{"--min-length", "3", "abcd"}, "abc\nbad\ncab\ndab\n"},
        {{"--min-length=0", "ab"}, "a\nb\nab\nba\n"},
        {{"--lengths", "abd"}, " 2\tab\n 2\tad\n 2\tba\n 3\tbad\n 3\tdab\n"},
        {{"--tree-order", "abcd"}, "a\nab\nabc\nad\nb\nba\nbad\ncab\ndab\n"},
        {{"--tree-order", "--min-length", "9", "ba"}, "a\nab\nb\nba\n"},
        {{"??b"}, "cab\ndab\n"},
        {{"--lengths", "?a?"}, "bad\ncab\ndab\n"},
        {{"?"}, "a\nb\n"},
        {{""}, ""},
        {{"--", "-ab"}, "ab\nba\n"},
        {{"xyz"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.args));
        const ToolRun run = Find(row.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(FindTest, ATextLongerThan255IsCut) {
    const ToolRun run = Find({std::string(254, 'z') + "ab"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, ""); // the b is cut away, and "a" is shorter than 2
    EXPECT_EQ(Find({"--min-length", "1", std::string(254, 'z') + "ab"}).out, "a\n");
}

TEST_F(FindTest, SearchErrorsPrintTheirMessage) {
    for (const char* text : {"e?", "A?", "1?"}) {
        const ToolRun run = Find({text});
        EXPECT_EQ(run.status, 1) << text;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "Lexicon Array : Index Out Of Bounds\n");
    }
}

TEST_F(FindTest, LexiconsThatCannotBeUsedSaySo) {
    const std::string bad = dir.Write("bad.lex", LexiconBytes(2, LexiconBody(Words)));
    const std::string noNumber = dir.Write("text.lex", "hello\r\n");
    struct Row {
        std::string path;
        std::string err;
    };
    const std::vector<Row> rows = {
        {dir.Path() + "/missing.lex",
         "glyphory-find: lexicon '" + dir.Path() + "/missing.lex' not found\n"},
        {dir.Path(), "glyphory-find: lexicon '" + dir.Path() + "' not found\n"},
        {bad, "glyphory-find: cannot load lexicon '" + bad + "': Range check error\n"},
        {noNumber, "glyphory-find: cannot load lexicon '" + noNumber +
                       "': 'hello' is not a valid integer value\n"},
    };
    for (const Row& row : rows) {
        const ToolRun run = RunTool(GLYPHORY_FIND_PATH, {"--lexicon", row.path, "ab"});
        EXPECT_EQ(run.status, 1) << row.path;
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(FindTest, BadUsageExitsWithTwo) {
    const std::vector<std::vector<std::string>> rows = {
        {},                           // no TEXT
        {"ab", "cd"},                 // two TEXTs
        {"--min-length", "x", "ab"},  // not a number
        {"--min-length", "-1", "ab"}, // negative
        {"--min-length"},             // missing value
        {"--colour", "ab"},           // unknown option
        {"-ab"},                      // an option-like TEXT needs --
    };
    for (const auto& args : rows) {
        const ToolRun run = Find(args);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(run.err.find("Usage: glyphory-find"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(FindTest, HelpAndVersion) {
    const ToolRun help = RunTool(GLYPHORY_FIND_PATH, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: glyphory-find", 0), 0u);
    const ToolRun version = RunTool(GLYPHORY_FIND_PATH, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "glyphory-find " GLYPHORY_VERSION "\n");
}

} // namespace
