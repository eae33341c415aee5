// Loading lexicon files into the tree of letters, and the component's contract.
#include "zqLexicon.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// ab, abc, ad, b and the sentinel.
const std::string ExampleBody = "\xE1\x01"
                                "b"
                                "\xE3\x03"
                                "\xE4\x02"
                                "\xE2\x01"
                                "\xFF\x01";

// One expected node as GetNode reports it. In the example, Next is the first later node whose
// depth is at most this node's, so it skips the node's subtree. For instance, node 2 (b, depth 2)
// passes over c at depth 3 to d, node 4, and node 1 (a) passes over nodes 2 to 4 to reach b, node
// 5.
struct NodeRow {
    char letter;
    int depth;
    bool wordEnd;
    int next;
};

// The example's nodes with their links: node 2 links to its sibling d, not past it.
const std::vector<NodeRow> ExampleNodes = {
    {'a', 1, false, 5}, {'b', 2, true, 4}, {'c', 3, true, 4},
    {'d', 2, true, 5},  {'b', 1, true, 6}, {127, 1, false, 0},
};

// Each test gets its own temporary directory and a fresh lexicon with no owner, which the
// unique_ptr frees when the test ends.
class LexiconTest : public ::testing::Test {
protected:
    // Writes the bytes under the given name and returns the full path. Writing the same name again
    // replaces the file, so a test can reload new contents through one path.
    std::string WriteLexicon(const std::string& bytes, const std::string& name = "test.lex") {
        return dir.Write(name, bytes);
    }

    // The count is checked with ASSERT so the loop never asks for a node past the table. Nodes are
    // numbered from 1, so row i is node i + 1.
    void ExpectNodes(const std::vector<NodeRow>& rows) {
        ASSERT_EQ(lex->NodeCount(), static_cast<int>(rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE("node " + std::to_string(i + 1));
            const TLexNode node = lex->GetNode(static_cast<int>(i + 1));
            EXPECT_EQ(node.Letter, rows[i].letter);
            EXPECT_EQ(node.Depth, rows[i].depth);
            EXPECT_EQ(node.WordEnd, rows[i].wordEnd);
            EXPECT_EQ(node.Next, rows[i].next);
        }
    }

    // The state of a lexicon that holds no nodes: no initial letters, node 0 for every code
    // InitialNode takes, and node 1 already out of bounds.
    void ExpectEmptyTree() {
        EXPECT_EQ(lex->NodeCount(), 0);
        EXPECT_EQ(lex->Initials().View(), "");
        // Codes 1 to 127 are the ones InitialNode takes; 0, 128 and 255 raise instead.
        for (int c = 1; c <= 127; ++c)
            EXPECT_EQ(lex->InitialNode(static_cast<char>(c)), 0) << c;
        EXPECT_THROW(lex->GetNode(1), ELexArrayIndexBounds);
    }

    TempDir dir;
    std::unique_ptr<TzqLexicon> lex = std::make_unique<TzqLexicon>(nullptr);
};

TEST_F(LexiconTest, NewComponentIsEmptyWithDefaults) {
    EXPECT_EQ(lex->LexVersion().View(), "Tallyquirk v1.01 beta");
    EXPECT_EQ(lex->CharSet(), LowerCaseLetters());
    EXPECT_EQ(lex->LexFileName().View(), "");
    EXPECT_EQ(lex->LexTitle().View(), "");
    EXPECT_EQ(lex->LexCopyright().View(), "");
    ExpectEmptyTree();
}

TEST_F(LexiconTest, LoadsTheExampleIntoItsTable) {
    const std::string path =
        WriteLexicon(LexiconBytes(6, ExampleBody, "Example words", "(c) nobody"));
    lex->SetLexFileName(path);
    EXPECT_EQ(lex->LexFileName().View(), path);
    EXPECT_EQ(lex->LexTitle().View(), "Example words");
    EXPECT_EQ(lex->LexCopyright().View(), "(c) nobody");
    ExpectNodes(ExampleNodes);
    // Initials lists each first letter once, in stored order. InitialNode maps a to node 1, b to
    // node 5 and every other code to 0.
    EXPECT_EQ(lex->Initials().View(), "ab");
    for (int c = 1; c <= 127; ++c)
        EXPECT_EQ(lex->InitialNode(static_cast<char>(c)), c == 'a' ? 1 : c == 'b' ? 5 : 0) << c;
}

TEST_F(LexiconTest, HeaderVariantsLoadAlike) {
    struct Row {
        const char* name;
        std::string bytes;
    };
    const std::vector<Row> rows = {
        {"lone CR line ends", "WordCount:00000006\rT\rR\r" + ExampleBody},
        {"long line 1, last 8 count", "A much longer label:       6\r\nT\r\nR\r\n" + ExampleBody},
        {"short line 1 taken whole", "6\r\nT\r\nR\r\n" + ExampleBody},
        {"blank padding and a sign", "WordCount:      +6\r\nT\r\nR\r\n" + ExampleBody},
        {"spare capacity", LexiconBytes(99999999, ExampleBody)},
        {"end mark after the sentinel", LexiconBytes(6, ExampleBody + "\x1A"
                                                                      "garbage")},
        {"300-character line 1: characters 248 to 255 count", std::string(247, 'x') + "00000006" +
                                                                  std::string(45, 'y') +
                                                                  "\r\nT\r\nR\r\n" + ExampleBody},
    };
    // All rows load into one component under the same file name, so each load must replace the
    // whole previous tree for every row to match the same nodes.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lex->SetLexFileName(WriteLexicon(row.bytes));
        ExpectNodes(ExampleNodes);
    }
}

// Header lines keep at most 255 characters, so the title is cut and the load goes on as usual.
TEST_F(LexiconTest, LongHeaderLinesAreCutTo255) {
    const std::string title(300, 't');
    lex->SetLexFileName(WriteLexicon(LexiconBytes(6, ExampleBody, title, "R")));
    EXPECT_EQ(lex->LexTitle().View(), title.substr(0, 255));
    EXPECT_EQ(lex->LexCopyright().View(), "R");
    ExpectNodes(ExampleNodes);
}

TEST_F(LexiconTest, LfAloneDoesNotEndAHeaderLine) {
    // Line 1 runs on to the first CR: its last 8 characters are then no integer.
    const std::string bytes = "WordCount:00000006\nT\nR\r\n" + ExampleBody;
    try {
        lex->SetLexFileName(WriteLexicon(bytes));
        FAIL() << "loaded";
    } catch (const EConvertError& error) {
        // The message quotes the 8 characters taken, with the LFs inside them.
        EXPECT_EQ(error.Message(), "'0006\nT\nR' is not a valid integer value");
    }
}

// Once the header is past, body bytes are read as they stand, so bytes equal to CR and LF act as
// plain depths.
TEST_F(LexiconTest, DepthBytesOfLineEndCodesAreOrdinaryDepths) {
    // a x13, then a x12 + b (depth byte 13, a CR), then a x9 + b (depth byte 10, an LF).
    const std::string body = "\xE1\x01" + std::string(12, 'a') +
                             "\xE2\x0D"
                             "\xE2\x0A"
                             "\xFF\x01";
    lex->SetLexFileName(WriteLexicon(LexiconBytes(16, body)));
    // Thirteen a nodes, two b nodes and the sentinel make 16.
    ASSERT_EQ(lex->NodeCount(), 16);
    EXPECT_EQ(lex->GetNode(14).Depth, 13);
    EXPECT_EQ(lex->GetNode(15).Depth, 10);
    // Node 13, the a at depth 13, ends a word and links to node 14 at that same depth. Node 10
    // links past the deeper nodes 11 to 14 to node 15 at depth 10.
    EXPECT_TRUE(lex->GetNode(13).WordEnd);
    EXPECT_EQ(lex->GetNode(13).Next, 14);
    EXPECT_EQ(lex->GetNode(10).Next, 15);
    EXPECT_TRUE(lex->GetNode(15).WordEnd);
}

// The sentinel alone still forms one node, code 127 at depth 1, yet it counts as no initial
// letter.
TEST_F(LexiconTest, SentinelOnlyIsALexiconWithoutWords) {
    lex->SetLexFileName(WriteLexicon(LexiconBytes(1, "\xFF\x01")));
    ExpectNodes({{127, 1, false, 0}});
    EXPECT_EQ(lex->Initials().View(), "");
    for (int c = 1; c <= 127; ++c)
        EXPECT_EQ(lex->InitialNode(static_cast<char>(c)), 0) << c;
}

TEST_F(LexiconTest, EndMarkInsideTheBodyEndsIt) {
    // ab, then the end mark before abc: b is last, so it gets Next 0 and no word end.
    lex->SetLexFileName(WriteLexicon(LexiconBytes(6, std::string("\xE1\x01"
                                                                 "b"
                                                                 "\x1A"
                                                                 "\xE3\x03"))));
    ExpectNodes({{'a', 1, false, 2}, {'b', 2, false, 0}});
}

// Without the sentinel, the last node c gets Next 0. Both a and b, whose later nodes are all
// deeper, link to it as node 3.
TEST_F(LexiconTest, BodyWithoutSentinelLoadsWithItsLastNodeOpen) {
    lex->SetLexFileName(WriteLexicon(LexiconBytes(6, std::string("\xE1\x01"
                                                                 "b"
                                                                 "\xE3\x03"))));
    ExpectNodes({{'a', 1, false, 3}, {'b', 2, true, 3}, {'c', 3, false, 0}});
}

// The file ends where a depth byte should follow. Reading at the end yields the end mark's code,
// 26, which becomes c's depth.
TEST_F(LexiconTest, FileEndingAfterAMarkedLetterTakesTheEndMarkAsDepth) {
    lex->SetLexFileName(WriteLexicon(LexiconBytes(6, std::string("\xE1\x01"
                                                                 "b"
                                                                 "\xE3"))));
    ExpectNodes({{'a', 1, false, 3}, {'b', 2, true, 3}, {'c', 26, false, 0}});
}

// A capacity of 10 leaves spare slots beyond the six nodes, yet GetNode accepts only 1 to
// NodeCount.
TEST_F(LexiconTest, BoundsOfGetNodeAndInitialNode) {
    lex->SetLexFileName(WriteLexicon(LexiconBytes(10, ExampleBody)));
    EXPECT_THROW(lex->GetNode(0), ELexArrayIndexBounds);
    EXPECT_THROW(lex->GetNode(-1), ELexArrayIndexBounds);
    EXPECT_NO_THROW(lex->GetNode(6));
    try {
        lex->GetNode(7); // a spare slot of the array, yet no node
        FAIL();
    } catch (const ELexArrayException& error) {
        EXPECT_EQ(error.Message(), "Lexicon Array : Index Out Of Bounds");
    }
    // For codes outside 1 to 127, InitialNode raises ERangeError rather than returning 0.
    for (int code : {0, 128, 255}) {
        try {
            lex->InitialNode(static_cast<char>(code));
            FAIL() << code;
        } catch (const ERangeError& error) {
            EXPECT_EQ(error.Message(), "Range check error");
        }
    }
    // 127 is in range, though the sentinel's letter never becomes an initial.
    EXPECT_EQ(lex->InitialNode(127), 0);
}

// SetCharSet takes any subset of codes 1 to 127, the empty set included.
TEST_F(LexiconTest, SetCharSetAcceptsOnlyCodes1To127) {
    TCharSet all;
    for (int c = 1; c <= 127; ++c)
        all.set(static_cast<std::size_t>(c));
    lex->SetCharSet(all);
    EXPECT_EQ(lex->CharSet(), all);
    lex->SetCharSet(TCharSet());
    EXPECT_TRUE(lex->CharSet().none());

    lex->SetCharSet(LowerCaseLetters());
    // A set holding 0 or any code from 128 up is refused with ELexException, and the set in force
    // before stays unchanged.
    for (std::size_t bad : {0u, 128u, 255u}) {
        TCharSet set = LowerCaseLetters();
        set.set(bad);
        try {
            lex->SetCharSet(set);
            FAIL() << bad;
        } catch (const ELexException& error) {
            EXPECT_EQ(error.Message(), "Lexicon Error : Char Set - Illegal Range");
        }
        EXPECT_EQ(lex->CharSet(), LowerCaseLetters());
    }
}

// A file that does not exist, a directory and an empty name each clear the name and both texts.
// They leave the nodes and initials of the last good load in place.
TEST_F(LexiconTest, MissingNameClearsTheTextsAndKeepsTheTree) {
    lex->SetLexFileName(WriteLexicon(LexiconBytes(6, ExampleBody)));
    for (const std::string& missing : {dir.Path() + "/nothing.lex", dir.Path(), std::string()}) {
        SCOPED_TRACE(missing);
        lex->SetLexFileName(missing);
        EXPECT_EQ(lex->LexFileName().View(), "");
        EXPECT_EQ(lex->LexTitle().View(), "");
        EXPECT_EQ(lex->LexCopyright().View(), "");
        ExpectNodes(ExampleNodes);
        EXPECT_EQ(lex->Initials().View(), "ab");
        EXPECT_EQ(lex->InitialNode('b'), 5);
    }
}

// Loading the same name again rereads the file, and the new contents replace the old ones in full.
TEST_F(LexiconTest, EachLoadReplacesTheWholeLexicon) {
    const std::string path = WriteLexicon(LexiconBytes(6, ExampleBody, "First"));
    lex->SetLexFileName(path);
    dir.Write("test.lex", LexiconBytes(3,
                                       "\xE3\x01"
                                       "d"
                                       "\xFF\x01",
                                       "Second"));
    lex->SetLexFileName(path); // the same name loads again
    EXPECT_EQ(lex->LexTitle().View(), "Second");
    ExpectNodes({{'c', 1, false, 3}, {'d', 2, true, 3}, {127, 1, false, 0}});
    // The earlier initials a and b drop back to node 0.
    EXPECT_EQ(lex->Initials().View(), "c");
    EXPECT_EQ(lex->InitialNode('a'), 0);
    EXPECT_EQ(lex->InitialNode('b'), 0);
    EXPECT_EQ(lex->InitialNode('c'), 1);
}

// Files that fail the load, each with its message. Those refused in line 1 keep the earlier
// lexicon; the rest leave an empty one.
struct BadFile {
    // Label passed to SCOPED_TRACE.
    const char* why;
    std::string bytes;
    // Expected Message() of the raised exception.
    std::string message;
    bool keepsEarlierTree;
};

TEST_F(LexiconTest, BadFilesFailWithTheirMessages) {
    const std::vector<BadFile> rows = {
        {"empty file", "", "'' is not a valid integer value", true},
        {"empty line 1", "\r\nT\r\nR\r\n" + ExampleBody, "'' is not a valid integer value", true},
        {"trailing blank after the capacity", "WordCount:0000006 \r\nT\r\nR\r\n" + ExampleBody,
         "'0000006 ' is not a valid integer value", true},
        {"letters in the capacity", "WordCount:0000x006\r\nT\r\nR\r\n" + ExampleBody,
         "'0000x006' is not a valid integer value", true},
        {"empty body", LexiconBytes(6, ""), "Range check error", false},
        {"header only, no line 3", "WordCount:00000006\r\nT\r\n", "Range check error", false},
        {"capacity below the letters", LexiconBytes(5, ExampleBody), "Range check error", false},
        {"capacity 0", LexiconBytes(0, ExampleBody), "Range check error", false},
        {"negative capacity", "WordCount:-0000006\r\nT\r\nR\r\n" + ExampleBody, "Range check error",
         false},
        {"marked letter 0 at depth 1", LexiconBytes(6, std::string("\x80\x01\xFF\x01", 4)),
         "Range check error", false},
        {"a word of 256 letters",
         LexiconBytes(300, "\xE1\x01" + std::string(255, 'a') + "\xFF\x01"), "Range check error",
         false},
    };
    for (const BadFile& row : rows) {
        SCOPED_TRACE(row.why);
        // The good file is reloaded in each round, so every bad row starts from the same earlier
        // lexicon and title.
        lex->SetLexFileName(
            WriteLexicon(LexiconBytes(6, ExampleBody, "Earlier", "Rights"), "good.lex"));
        const std::string path = WriteLexicon(row.bytes, "bad.lex");
        try {
            lex->SetLexFileName(path);
            // ADD_FAILURE rather than FAIL, so the checks after the try still run when a bad file
            // loads.
            ADD_FAILURE() << "loaded";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), row.message);
        }
        // The name stays set after a failed load, unlike a missing file, which clears it.
        EXPECT_EQ(lex->LexFileName().View(), path);
        if (row.keepsEarlierTree) {
            ExpectNodes(ExampleNodes);
            EXPECT_EQ(lex->LexTitle().View(), "Earlier");
        } else {
            ExpectEmptyTree();
        }
    }
}

TEST_F(LexiconTest, AFailedBodyKeepsTheTextsItRead) {
    lex->SetLexFileName(WriteLexicon(LexiconBytes(6, ExampleBody, "Earlier", "Old")));
    EXPECT_THROW(lex->SetLexFileName(WriteLexicon(LexiconBytes(2, ExampleBody, "New", "Fresh"))),
                 ERangeError);
    EXPECT_EQ(lex->LexTitle().View(), "New");
    EXPECT_EQ(lex->LexCopyright().View(), "Fresh");
    // A negative capacity is refused before the texts are read.
    EXPECT_THROW(lex->SetLexFileName(WriteLexicon("-1\r\nNewer\r\nR\r\n" + ExampleBody)),
                 ERangeError);
    EXPECT_EQ(lex->LexTitle().View(), "New");
}

TEST_F(LexiconTest, AHugeClaimedCapacityCostsOnlyTheBody) {
    // 99,999,999 nodes would take 800 MB; the body holds six letters, so six slots serve.
    lex->SetLexFileName(WriteLexicon(LexiconBytes(99999999, ExampleBody)));
    ExpectNodes(ExampleNodes);
    EXPECT_THROW(lex->GetNode(7), ELexArrayIndexBounds);
}

// With all permissions removed, opening fails with access denied, code 5. Root bypasses file
// permissions, hence the skip.
TEST_F(LexiconTest, UnreadableFileRaisesTheInputOutputError) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const std::string path = WriteLexicon(LexiconBytes(6, ExampleBody));
    std::filesystem::permissions(path, std::filesystem::perms::none);
    try {
        lex->SetLexFileName(path);
        FAIL();
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), 5);
        EXPECT_EQ(error.Message(), "File access denied");
    }
}

// The file opens, but its first read fails and is reported as code 30. As with the line-1
// refusals, the name is kept and so is the earlier tree.
TEST_F(LexiconTest, AFailedReadRaisesTheInputOutputErrorAndKeepsTheLexicon) {
    // A regular file by its mode whose first read fails: nothing mapped at address 0.
    const std::string path = "/proc/self/mem";
    lex->SetLexFileName(WriteLexicon(LexiconBytes(6, ExampleBody)));
    try {
        lex->SetLexFileName(path);
        FAIL();
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), 30);
        EXPECT_EQ(error.Message(), "I/O error 30");
    }
    EXPECT_EQ(lex->LexFileName().View(), path);
    ExpectNodes(ExampleNodes);
}

// The lexicon publishes TComponent's Name and Tag, then its own four texts. Setting LexFileName by
// name loads the file just as SetLexFileName does.
TEST_F(LexiconTest, PublishesItsTextsByName) {
    std::vector<std::string> names = lex->PropertyNames();
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Tag", "LexFileName", "LexTitle",
                                               "LexCopyright", "LexVersion"}));
    lex->SetPropertyValue("LexTitle", std::string("Typed"));
    EXPECT_EQ(lex->LexTitle().View(), "Typed");
    EXPECT_EQ(std::get<std::string>(lex->GetPropertyValue("LexVersion")), "Tallyquirk v1.01 beta");
    lex->SetPropertyValue("LexFileName", WriteLexicon(LexiconBytes(6, ExampleBody)));
    EXPECT_EQ(lex->NodeCount(), 6);
}

} // namespace
