// Runs the built glyphory-lexc as its own process, in a fresh folder per test.
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string Bytes(std::initializer_list<int> codes) {
    std::string out;
    for (int code : codes)
        out += static_cast<char>(code);
    return out;
}

// A lexicon with the empty title and rights notice the tool writes by default.
std::string Lexicon(int capacity, std::string_view body) {
    return LexiconBytes(capacity, body, "", "");
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// How the tool's process is set up besides its arguments and input.
struct Surroundings {
    std::string stdoutPath; // empty: captured
    rlim_t fileSizeLimit = RLIM_INFINITY;
};

void RedirectOrDie(const std::string& path, int flags, int target) {
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0 || ::dup2(fd, target) < 0)
        ::_exit(127);
    ::close(fd);
}

// In the forked child: never returns.
[[noreturn]] void ExecTool(const std::string& dir, const std::vector<std::string>& args,
                           const Surroundings& around, const std::string& captures) {
    RedirectOrDie(captures + "/stdin", O_RDONLY, STDIN_FILENO);
    const std::string out = around.stdoutPath.empty() ? captures + "/stdout" : around.stdoutPath;
    RedirectOrDie(out, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
    RedirectOrDie(captures + "/stderr", O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    if (around.fileSizeLimit != RLIM_INFINITY) {
        // Past the limit, write then fails with EFBIG instead of raising SIGXFSZ.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{around.fileSizeLimit, around.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (::chdir(dir.c_str()) != 0)
        ::_exit(127);
    std::vector<char*> argv{const_cast<char*>(GLYPHORY_LEXC_PATH)};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

class LexcTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(temp_.Path() + "/io");
        std::filesystem::create_directory(Work());
    }

    // The folder the tool runs in; it holds nothing but what the test puts there.
    std::string Work() const { return temp_.Path() + "/work"; }
    std::string Put(const std::string& name, std::string_view bytes) const {
        return temp_.Write("work/" + name, bytes);
    }
    std::string Read(const std::string& name) const { return TempDir::Read(Work() + "/" + name); }

    Outcome Lexc(const std::vector<std::string>& args, std::string_view input = {},
                 const Surroundings& around = {}) const {
        const std::string captures = temp_.Path() + "/io";
        temp_.Write("io/stdin", input);
        const pid_t child = ::fork();
        if (child == 0)
            ExecTool(Work(), args, around, captures);
        Outcome result;
        int status = 0;
        if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
            result.status = WEXITSTATUS(status);
        result.out = TempDir::Read(captures + "/stdout");
        result.err = TempDir::Read(captures + "/stderr");
        return result;
    }

    std::vector<std::string> FilesInWork() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Work()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    TempDir temp_;
};

// ab, abc, ad, b: shuffled, with a repeat, an empty line, mixed line ends and
// a last line without one.
const std::string ExampleInput = "b\r\nab\r\n\r\nabc\nab\r\nad";
const std::string ExampleLexicon =
    Lexicon(6, Bytes({0xE1, 0x01, 'b', 0xE3, 0x03, 0xE4, 0x02, 0xE2, 0x01, 0xFF, 0x01}));

TEST_F(LexcTest, WritesTheExampleFromEveryInputToEveryOutput) {
    Put("words.txt", ExampleInput);
    const std::vector<std::string> invocations[] = {{}, {"-"}, {"words.txt"}};
    for (const std::vector<std::string>& args : invocations) {
        SCOPED_TRACE(args.empty() ? "no WORDLIST" : args[0]);
        const Outcome run = Lexc(args, ExampleInput);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, ExampleLexicon);
        EXPECT_EQ(run.err, "");
    }

    Put("out.lex", "an older, longer lexicon that must vanish entirely");
    const Outcome run = Lexc({"-o", "out.lex", "words.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Read("out.lex"), ExampleLexicon);
    EXPECT_EQ(FilesInWork(), (std::vector<std::string>{"out.lex", "words.txt"}));

    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat((Work() + "/out.lex").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777U, 0666U & ~mask);
}

TEST_F(LexcTest, EmptyListIsTheEndMarkAlone) {
    for (const std::string input : {"", "\n\r\n\n"}) {
        const Outcome run = Lexc({}, input);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, Lexicon(1, Bytes({0xFF, 0x01})));
    }
}

TEST_F(LexcTest, TitleAndCopyrightFillTheSecondAndThirdLines) {
    const std::string longest(255, 'T');
    const std::string rights = "\xC2\xA9 2024 Word Folk";
    const Outcome run = Lexc({"--title", longest, "--copyright=" + rights}, "b\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, LexiconBytes(2, Bytes({0xE2, 0x01, 0xFF, 0x01}), longest, rights));
}

struct Accepted {
    const char* name;
    std::string input;
    std::string lexicon;
};

TEST_F(LexcTest, WritesWordsAtTheEdgesOfWhatFits) {
    const std::string a24(24, 'a');
    const std::string a26(26, 'a');
    const Accepted rows[] = {
        {"lowest and highest letter", "\x7E\n\x01\n",
         Lexicon(3, Bytes({0x81, 0x01, 0xFE, 0x01, 0xFF, 0x01}))},
        {"255 letters", std::string(255, 'a'),
         Lexicon(256, Bytes({0xE1, 0x01}) + std::string(254, 'a') + Bytes({0xFF, 0x01}))},
        {"24 shared letters", a24 + "c\n" + a24 + "b\n",
         Lexicon(27, Bytes({0xE1, 0x01}) + a24.substr(1) + "b" + Bytes({0xE3, 25, 0xFF, 0x01}))},
        {"26 shared letters", a26 + "c\n" + a26 + "b\n",
         Lexicon(29, Bytes({0xE1, 0x01}) + a26.substr(1) + "b" + Bytes({0xE3, 27, 0xFF, 0x01}))},
    };
    for (const Accepted& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome run = Lexc({}, row.input);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, row.lexicon);
    }
}

struct Refusal {
    const char* name;
    std::string input;
    std::string message;
};

TEST_F(LexcTest, RefusesUnwritableWordsAndLeavesTheOutputAlone) {
    const std::string p25(25, 'p');
    const std::string q25(25, 'q');
    const std::string r25(25, 'r');
    const Refusal rows[] = {
        {"NUL inside a line", std::string("ok\nab\0c\n", 8),
         "words.txt:2: byte 0x00 cannot be written"},
        {"DEL", "a\x7F\n", "words.txt:1: byte 0x7F cannot be written"},
        {"high bit", "ok\nx\x80y\n", "words.txt:2: byte 0x80 cannot be written"},
        {"earliest line wins", "fine\nx\x1Ay\r\nq\x7F\n",
         "words.txt:2: byte 0x1A cannot be written"},
        {"256 letters", "b\n" + std::string(256, 'a') + "\n",
         "words.txt:2: word of 256 letters; at most 255 can be written"},
        // In sorted order the q pair stands between the others; by line it is first.
        {"25 shared letters",
         "zz\n" + q25 + "b\n" + q25 + "a\n" + p25 + "a\n" + p25 + "b\n" + r25 + "a\n" + r25 + "b\n",
         "words.txt:2: shares its first 25 letters with the word on line 3; "
         "the depth byte would be 26, the end-of-file mark"},
    };
    const std::string previous = "previous lexicon\r\n";
    for (const Refusal& row : rows) {
        SCOPED_TRACE(row.name);
        Put("words.txt", row.input);
        Put("out.lex", previous);
        const Outcome run = Lexc({"-o", "out.lex", "words.txt"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "glyphory-lexc: " + row.message + "\n");
        EXPECT_EQ(Read("out.lex"), previous);
        EXPECT_EQ(FilesInWork(), (std::vector<std::string>{"out.lex", "words.txt"}));
    }

    const Outcome fromStdin = Lexc({}, "ok\n\x1A\n");
    EXPECT_EQ(fromStdin.status, 1);
    EXPECT_EQ(fromStdin.out, "");
    EXPECT_EQ(fromStdin.err, "glyphory-lexc: <stdin>:2: byte 0x1A cannot be written\n");
}

TEST_F(LexcTest, ReportsFailedReadsAndWrites) {
    const std::string noEntry = std::strerror(ENOENT);
    const Outcome missing = Lexc({"missing.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "glyphory-lexc: missing.txt: " + noEntry + "\n");

    const Outcome noFolder = Lexc({"-o", "no/such/out.lex"}, "a\n");
    EXPECT_EQ(noFolder.status, 1);
    EXPECT_EQ(noFolder.err,
              "glyphory-lexc: no/such/out.lex: cannot create a temporary file beside it: " +
                  noEntry + "\n");

    // The temporary file is made but cannot grow: out.lex must survive and
    // the half-written file must go. The limit holds for the captured
    // stderr too, so it has to leave room for the message.
    std::string manyWords;
    for (int i = 10000; i < 12000; ++i)
        manyWords += std::to_string(i) + "\n";
    Put("out.lex", "previous");
    const Outcome tooBig = Lexc({"-o", "out.lex"}, manyWords, {"", 1024});
    EXPECT_EQ(tooBig.status, 1);
    EXPECT_TRUE(tooBig.err.starts_with("glyphory-lexc: out.lex: cannot write out.lex."))
        << tooBig.err;
    EXPECT_EQ(Read("out.lex"), "previous");
    EXPECT_EQ(FilesInWork(), std::vector<std::string>{"out.lex"});

    if (std::filesystem::exists("/dev/full")) {
        const Outcome full = Lexc({}, "a\n", {"/dev/full", RLIM_INFINITY});
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err, "glyphory-lexc: <stdout>: cannot write: " +
                                std::string(std::strerror(ENOSPC)) + "\n");
    }
}

struct Misuse {
    std::vector<std::string> args;
    std::string message;
    bool showsUsage;
};

TEST_F(LexcTest, BadUsageExitsWithTwo) {
    const std::string usage =
        "usage: glyphory-lexc [--title TEXT] [--copyright TEXT] [-o OUT] [WORDLIST]\n";
    const Misuse rows[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'", true},
        {{"--titles=x"}, "unknown option '--titles=x'", true},
        {{"-o"}, "option '-o' needs an argument", true},
        {{"a.txt", "--title", "x", "b.txt"}, "more than one WORDLIST given", true},
        {{"--title", "two\nlines"}, "--title contains a line break (CR or LF)", false},
        {{"--copyright=a\rb"}, "--copyright contains a line break (CR or LF)", false},
        {{"--copyright", "x\x1Ay"}, "--copyright contains byte 0x1A, the end-of-file mark", false},
        {{"--title", std::string(256, 'T')},
         "--title is 256 bytes long; at most 255 can be written",
         false},
    };
    for (const Misuse& row : rows) {
        SCOPED_TRACE(row.message);
        const Outcome run = Lexc(row.args, "a\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "glyphory-lexc: " + row.message + "\n" + (row.showsUsage ? usage : ""));
    }
}

TEST_F(LexcTest, HelpAndVersionGoToStandardOutput) {
    const Outcome help = Lexc({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("usage: glyphory-lexc ")) << help.out;
    EXPECT_EQ(help.err, "");

    const Outcome version = Lexc({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "glyphory-lexc " GLYPHORY_VERSION "\n");
}

TEST_F(LexcTest, DoubleDashEndsOptions) {
    Put("--title", ExampleInput);
    const Outcome run = Lexc({"--", "--title"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ExampleLexicon);
}

} // namespace
