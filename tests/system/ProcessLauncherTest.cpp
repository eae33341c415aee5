// Starting a program detached with one argument: the argument arrives untouched by any shell,
// the program runs on its own, and failures to start are told apart from starts.
#include "system/ProcessLauncher.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Writes, once complete, its argument count, what its standard input is, its session and then
// each argument followed by a null byte to the file "argv" beside itself.
constexpr const char* ProbeScript = R"(#!/bin/sh
out="$(dirname "$0")/argv"
{
    printf '%s\n' "$#"
    readlink /proc/self/fd/0
    cut -d ' ' -f 6 /proc/$$/stat
    for a in "$@"; do printf '%s\0' "$a"; done
} > "$out.part"
mv "$out.part" "$out"
)";

struct ProbeRun {
    std::string argc;
    std::string stdinTarget;
    std::string session;
    std::vector<std::string> args;
};

class Probe {
public:
    Probe() {
        script_ = dir_.Write("glyphory-probe", ProbeScript);
        std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
    }

    const std::string& Script() const { return script_; }
    std::string Folder() const { return dir_.Path(); }

    // What the script wrote, once it has: the launcher does not wait for it, so neither can
    // the caller know when; a missing file after a long while is a failure all the same.
    std::optional<ProbeRun> Result() const {
        const std::string path = dir_.Path() + "/argv";
        for (int i = 0; i < 3000 && !std::filesystem::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!std::filesystem::exists(path))
            return std::nullopt;
        const std::string text = TempDir::Read(path);
        std::filesystem::remove(path);
        ProbeRun run;
        std::size_t at = 0;
        for (std::string* line : {&run.argc, &run.stdinTarget, &run.session}) {
            const std::size_t end = text.find('\n', at);
            *line = text.substr(at, end - at);
            at = end + 1;
        }
        for (std::size_t end; (end = text.find('\0', at)) != std::string::npos; at = end + 1)
            run.args.push_back(text.substr(at, end - at));
        return run;
    }

private:
    TempDir dir_;
    std::string script_;
};

TEST(StartProgram, PassesTheArgumentUntouchedByAnyShell) {
    const Probe probe;
    const std::string arguments[] = {
        "https://example.com/search?q=a+b&lang=en#top",
        "with  spaces\tand tab",
        R"("double" 'single' \back)",
        "a; touch injected; b",
        "$(touch injected)",
        "`touch injected`",
        "$HOME *",
        "line\nbreak",
        "-option",
        "",
    };
    for (const std::string& argument : arguments) {
        ASSERT_TRUE(StartProgram(probe.Script(), argument)) << argument;
        const std::optional<ProbeRun> run = probe.Result();
        ASSERT_TRUE(run) << argument;
        EXPECT_EQ(run->argc, "1") << argument;
        EXPECT_EQ(run->args, std::vector<std::string>{argument});
    }
    EXPECT_FALSE(std::filesystem::exists(probe.Folder() + "/injected"));
    EXPECT_FALSE(std::filesystem::exists("injected"));
}

TEST(StartProgram, PassesAWholeArgumentVector) {
    const Probe probe;
    const std::vector<std::string> arguments = {probe.Script(), "run", "two words", "", "$(x)"};
    ASSERT_TRUE(StartProgram(arguments));
    const std::optional<ProbeRun> run = probe.Result();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->argc, "4");
    EXPECT_EQ(run->args, std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    EXPECT_FALSE(StartProgram(std::vector<std::string>{}));
}

// Makes a file the standard input for one test, so that an inherited one shows.
class ScopedStdin {
public:
    explicit ScopedStdin(const std::string& path)
        : saved_(::dup(STDIN_FILENO)), file_(::open(path.c_str(), O_RDONLY)) {
        ::dup2(file_, STDIN_FILENO);
    }
    ~ScopedStdin() {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
        ::close(file_);
    }
    ScopedStdin(const ScopedStdin&) = delete;
    ScopedStdin& operator=(const ScopedStdin&) = delete;

private:
    int saved_;
    int file_;
};

TEST(StartProgram, TheProgramRunsOnItsOwn) {
    const Probe probe;
    const ScopedStdin input(probe.Script());
    ASSERT_TRUE(StartProgram(probe.Script(), "x"));
    // Not a child of ours, and the go-between has been reaped: nothing is left to wait for.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    const std::optional<ProbeRun> run = probe.Result();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->stdinTarget, "/dev/null");
    EXPECT_NE(run->session, std::to_string(::getsid(0)));
}

// Sets PATH for one test and puts the old value back.
class ScopedPath {
public:
    explicit ScopedPath(const std::string& value) {
        if (const char* old = std::getenv("PATH"))
            old_ = old;
        ::setenv("PATH", value.c_str(), 1);
    }
    ~ScopedPath() {
        if (old_)
            ::setenv("PATH", old_->c_str(), 1);
        else
            ::unsetenv("PATH");
    }

private:
    std::optional<std::string> old_;
};

TEST(StartProgram, FindsABareNameInPath) {
    const Probe probe;
    // The script needs the usual tools from PATH too.
    const ScopedPath path("/nonexistent:" + probe.Folder() + ":/usr/bin:/bin");
    ASSERT_TRUE(StartProgram("glyphory-probe", "by name"));
    const std::optional<ProbeRun> run = probe.Result();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->args, std::vector<std::string>{"by name"});
}

TEST(StartProgram, FailsQuietlyWhenNothingCanStart) {
    TempDir dir;
    const std::string notExecutable = dir.Write("plain", "#!/bin/sh\n");
    const std::string noFormat = dir.Write("noformat", "neither ELF nor script\n");
    const std::string noInterpreter = dir.Write("nointerpreter", "#!/nonexistent/sh\n");
    for (const std::string& file : {noFormat, noInterpreter})
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    const std::string programs[] = {
        "",       "/nonexistent/program", "glyphory-no-such-program", dir.Path(), notExecutable,
        noFormat, noInterpreter,
    };
    for (const std::string& program : programs)
        EXPECT_FALSE(StartProgram(program, "https://example.com/")) << program;
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(FindProgram, TakesTheFirstExecutableFileInPath) {
    TempDir dir;
    const std::string a = dir.Path() + "/a";
    const std::string b = dir.Path() + "/b";
    std::filesystem::create_directories(a + "/tool"); // a folder of that name does not count
    std::filesystem::create_directories(b);
    dir.Write("b/plain", "");
    dir.Write("b/tool", "");
    std::filesystem::permissions(b + "/tool", std::filesystem::perms::owner_all);
    const std::string search = "relative::/nonexistent:" + a + ":" + b + "/";
    const std::pair<std::string, std::string> cases[] = {
        {"tool", b + "/tool"},      {"plain", ""},      {"missing", ""}, {"", ""},
        {b + "/tool", b + "/tool"}, {b + "/plain", ""}, {"b/tool", ""}, // holds a '/': relative to
                                                                        // the working folder, not
                                                                        // to PATH
    };
    for (const auto& [program, found] : cases)
        EXPECT_EQ(FindProgram(program, search), found) << program;
}

} // namespace
