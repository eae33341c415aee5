#include "system/ProcessLauncher.h"

#include "system/FileDescriptor.h"
#include "system/RetryOnInterrupt.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string DefaultSearchPath() {
    std::string path(::confstr(_CS_PATH, nullptr, 0), '\0');
    if (path.empty())
        return "/usr/bin:/bin";
    ::confstr(_CS_PATH, path.data(), path.size());
    path.pop_back(); // the terminating null
    return path;
}

// What a child tells the caller through the report pipe: why it failed. Silence up to the end
// of the pipe means the program runs.
void Report(int reportFd, int error) {
    RetryOnInterrupt([&] { return ::write(reportFd, &error, sizeof error); });
}

// The started program's own process. It comes from fork in a caller that may run threads,
// so only async-signal-safe calls are made here.
[[noreturn]] void RunProgram(const char* path, char* const argv[], int reportFd) {
    // Signals the caller ignores or blocks would stay ignored or blocked across exec.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &byDefault, nullptr);
#ifdef CLOSE_RANGE_CLOEXEC
    // The caller's files are none of the program's business, whether or not it marked them.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
#endif
    const int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull < 0 || ::dup2(devNull, STDIN_FILENO) < 0) {
        Report(reportFd, errno);
        ::_exit(127);
    }
    if (devNull != STDIN_FILENO)
        ::close(devNull);
    ::execve(path, argv, environ);
    Report(reportFd, errno);
    ::_exit(127);
}

// The go-between: it leaves the caller's session, starts the program and ends at once, so that
// the program is handed to init (or the nearest subreaper) and the caller has no child left.
[[noreturn]] void StartDetached(const char* path, char* const argv[], int reportFd) {
    ::setsid();
    const pid_t program = ::fork();
    if (program < 0) {
        Report(reportFd, errno);
        ::_exit(1);
    }
    if (program == 0)
        RunProgram(path, argv, reportFd);
    ::_exit(0);
}

// Waits for the go-between; true when it ended well, or when the caller lets the system reap
// its children and there is nothing to wait for.
bool GoBetweenSucceeded(pid_t goBetween) {
    int status = 0;
    if (RetryOnInterrupt([&] { return ::waitpid(goBetween, &status, 0); }) < 0)
        return errno == ECHILD;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// True when the report pipe closed without a word: the program's exec went through.
bool NothingReported(int reportFd) {
    int error = 0;
    return RetryOnInterrupt([&] { return ::read(reportFd, &error, sizeof error); }) == 0;
}

} // namespace

std::string FindProgram(const std::string& program, const std::string& searchPath) {
    if (program.empty())
        return {};
    if (program.find('/') != std::string::npos)
        return IsExecutableFile(program) ? program : std::string();
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string::npos)
            end = searchPath.size();
        const std::string folder = searchPath.substr(start, end - start);
        start = end + 1;
        if (folder.empty() || folder.front() != '/')
            continue;
        std::string candidate = folder + (folder.back() == '/' ? "" : "/") + program;
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return {};
}

bool StartProgram(const std::string& program, const std::string& argument) {
    try {
        return StartProgram(std::vector<std::string>{program, argument});
    } catch (const std::exception&) {
        return false;
    }
}

bool StartProgram(const std::vector<std::string>& arguments) {
    try {
        if (arguments.empty())
            return false;
        const char* searchPath = std::getenv("PATH");
        const std::string path =
            FindProgram(arguments[0], searchPath != nullptr ? searchPath : DefaultSearchPath());
        if (path.empty())
            return false;
        // Everything the children need is made before fork: after it they may not allocate.
        std::vector<std::string> strings = arguments;
        std::vector<char*> argv;
        for (std::string& argument : strings)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return false;
        FileDescriptor reportRead(ends[0]);
        FileDescriptor reportWrite(ends[1]);
        const pid_t goBetween = ::fork();
        if (goBetween == 0) {
            reportRead.Reset();
            StartDetached(path.c_str(), argv.data(), reportWrite.Get());
        }
        reportWrite.Reset();
        return goBetween > 0 && GoBetweenSucceeded(goBetween) && NothingReported(reportRead.Get());
    } catch (const std::exception&) {
        return false;
    }
}
