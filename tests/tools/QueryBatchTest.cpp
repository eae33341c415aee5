// glyphory-find answering many queries in one run: in the order asked, however many threads
// share the work, and each answer out before the run waits for the next query.
#include "RunTool.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::vector<std::string> Words = {"a",   "ab",  "abc", "b",    "ba",    "bad",
                                        "cab", "dab", "ad",  "dace", "faced", "decaf"};

class QueryBatchTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string lexicon =
        dir.Write("words.lex", LexiconBytes(LetterCount(Words), LexiconBody(Words)));
};

TEST_F(QueryBatchTest, AnswersInTheOrderAskedAndStopsAtAQueryThatFails) {
    const std::vector<std::string> queries = {"abcd",  "?a?",  "cafed", "",  "zz", "b?",
                                              "decaf", "d???", "ab",    "?", "fd", "a"};
    // Each query alone gives its answer; a batch gives the same answers, each under its query.
    std::vector<std::string> answers;
    for (const std::string& query : queries)
        answers.push_back(RunTool(GLYPHORY_FIND_PATH, {"--lexicon", lexicon, "--", query}).out);

    constexpr std::size_t Asked = 600;
    constexpr std::size_t Failing = 450;
    std::string input;
    std::string failingInput;
    std::string expected;
    std::string expectedBeforeFailing;
    for (std::size_t i = 0; i < Asked; ++i) {
        const std::size_t pick = (i * 7) % queries.size();
        input += queries[pick] + "\n";
        // A pattern whose first letter begins no word: the search fails.
        failingInput += (i == Failing ? "x?" : queries[pick]) + "\n";
        expected += (i == 0 ? "" : "\n") + queries[pick] + ":\n" + answers[pick];
        if (i + 1 == Failing)
            expectedBeforeFailing = expected;
    }
    const ToolRun all = RunTool(GLYPHORY_FIND_PATH, {"--lexicon", lexicon, "-"}, input);
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out, expected);

    const ToolRun failed = RunTool(GLYPHORY_FIND_PATH, {"--lexicon", lexicon, "-"}, failingInput);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "glyphory-find: 'x?': Lexicon Array : Index Out Of Bounds\n");
    EXPECT_EQ(failed.out, expectedBeforeFailing);
}

// glyphory-find as a co-process: a query written to its input, its answer read back while
// the input stays open.
class CoProcess {
public:
    explicit CoProcess(const std::vector<std::string>& args) {
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        for (int fd : {in[0], in[1], out[0], out[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        std::vector<char*> argv{const_cast<char*>(GLYPHORY_FIND_PATH)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        if (::posix_spawn(&child_, GLYPHORY_FIND_PATH, &actions, nullptr, argv.data(), environ) !=
            0)
            child_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~CoProcess() {
        Close();
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        ::close(output_);
    }
    CoProcess(const CoProcess&) = delete;
    CoProcess& operator=(const CoProcess&) = delete;

    void Write(const std::string& text) {
        ASSERT_EQ(::write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // What comes out until it holds `until`; gives up after ten seconds of silence.
    std::string ReadUntil(const std::string& until) {
        std::string got;
        while (got.find(until) == std::string::npos) {
            pollfd ready{output_, POLLIN, 0};
            if (::poll(&ready, 1, 10'000) <= 0)
                break;
            char bytes[4096];
            const ssize_t n = ::read(output_, bytes, sizeof bytes);
            if (n <= 0)
                break;
            got.append(bytes, static_cast<std::size_t>(n));
        }
        return got;
    }
    void Close() {
        if (input_ >= 0)
            ::close(input_);
        input_ = -1;
    }
    int Wait() {
        int status = 0;
        const bool exited = ::waitpid(child_, &status, 0) == child_ && WIFEXITED(status);
        child_ = -1;
        return exited ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t child_ = -1;
    int input_ = -1;
    int output_ = -1;
};

TEST_F(QueryBatchTest, EachAnswerComesOutBeforeTheRunWaitsForTheNextQuery) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--lexicon", lexicon, "-"},
          std::vector<std::string>{"--lexicon", lexicon, "--json", "--count", "ab", "-"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const bool json = args.size() > 3;
        CoProcess find(args);
        find.Write("ab\n");
        const std::string first = json ? "{\"query\":\"ab\",\"mode\":\"rack\",\"count\":2}\n"
                                         "{\"query\":\"ab\",\"mode\":\"rack\",\"count\":2}\n"
                                       : "ab:\nab\nba\n";
        EXPECT_EQ(find.ReadUntil(first), first);
        find.Write("?a?\n");
        const std::string second = json ? "{\"query\":\"?a?\",\"mode\":\"pattern\",\"count\":3}\n"
                                        : "\n?a?:\nbad\ncab\ndab\n";
        EXPECT_EQ(find.ReadUntil(second), second);
        find.Close();
        EXPECT_EQ(find.Wait(), 0);
    }
}

} // namespace
