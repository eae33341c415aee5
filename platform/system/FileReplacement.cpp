#include "system/FileReplacement.h"

#include "runtime/Files.h"
#include "system/RetryOnInterrupt.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A temporary file is named after its target, the process that made it and a random part:
// "<target>.tmp-<pid>-XXXXXX". Whoever tidies the folder can then tell whether its maker is
// still at work.
constexpr std::string_view TemporaryMark = ".tmp-";
constexpr std::size_t RandomPart = 6;

constexpr std::int64_t AbandonedAfterNs = 3600LL * 1'000'000'000;

// The temporary file the signal handler removes: set and cleared only while those signals are
// blocked, so that the handler never sees a half-made name or a file already renamed.
const char* volatile temporaryToRemove = nullptr;

constexpr int CleanupSignals[] = {SIGHUP, SIGINT, SIGTERM};

extern "C" void RemoveTemporaryAndDie(int signal) {
    if (const char* name = temporaryToRemove)
        ::unlink(name);
    // Ends the process as the signal would have, so the caller sees how it ended.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Installed once, before the first temporary file; a signal ignored from the start (nohup)
// stays ignored, and one the program handles itself stays its own.
void InstallCleanupHandlers() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (int signal : CleanupSignals) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL)
            continue;
        struct sigaction handler {};
        handler.sa_handler = RemoveTemporaryAndDie;
        ::sigemptyset(&handler.sa_mask);
        ::sigaction(signal, &handler, nullptr);
    }
}

// Blocks the cleanup signals for its lifetime.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        ::sigemptyset(&held);
        for (int signal : CleanupSignals)
            ::sigaddset(&held, signal);
        ::sigprocmask(SIG_BLOCK, &held, &saved_);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_{};
};

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new name in a folder reaches the disk with the folder. Some file systems cannot sync a
// folder; the file itself is whole by then, so that costs only the name's durability.
void SyncFolder(const std::string& folder) {
    const FileDescriptor fd(RetryOnInterrupt(
        [&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (fd.Valid())
        ::fsync(fd.Get());
}

} // namespace

TFileReplacement::~TFileReplacement() {
    file_.Reset();
    RemoveTemporary();
}

int TFileReplacement::Begin(const std::string& target) {
    InstallCleanupHandlers();
    file_.Reset();
    RemoveTemporary();
    target_ = target;
    std::string name = target + std::string(TemporaryMark) + std::to_string(::getpid()) + "-" +
                       std::string(RandomPart, 'X');
    const SignalsHeld held;
    file_.Reset(::mkostemp(name.data(), O_CLOEXEC));
    if (!file_.Valid())
        return errno;
    temporary_ = std::move(name);
    temporaryToRemove = temporary_.c_str();
    return 0;
}

std::optional<TFileReplacement::TFailure>
TFileReplacement::Commit(std::string_view bytes, bool durable, TFileState* state) {
    if (const int error = WriteAll(file_.Get(), bytes))
        return TFailure{TStep::Write, error};
    // A durable file's bytes are on the disk once fsync succeeds, and any delayed write error
    // has been told: close has nothing left to report, and may come after the rename.
    if (durable && ::fsync(file_.Get()) != 0)
        return TFailure{TStep::Sync, errno};
    {
        const SignalsHeld held;
        if (::rename(temporary_.c_str(), target_.c_str()) != 0)
            return TFailure{TStep::Rename, errno};
        temporaryToRemove = nullptr;
        temporary_.clear();
    }
    // The rename changes the file's change time, so its state is taken after it, on the open
    // file, which is the one put in place even if the name is taken over meanwhile.
    const auto written = state != nullptr ? FileStateOf(file_.Get()) : std::nullopt;
    const int closeError = file_.Close();
    if (closeError != 0 || (state != nullptr && !written))
        return TFailure{TStep::Close, closeError != 0 ? closeError : EIO};
    if (state != nullptr)
        *state = *written;
    if (durable)
        SyncFolder(FolderOf(target_));
    return std::nullopt;
}

void TFileReplacement::RemoveTemporary() noexcept {
    if (temporary_.empty())
        return;
    const SignalsHeld held;
    ::unlink(temporary_.c_str());
    temporaryToRemove = nullptr;
    temporary_.clear();
}

std::optional<TFileState> ReplaceFile(const std::string& path, std::string_view bytes,
                                      bool durable) {
    TFileReplacement replacement;
    TFileState state;
    if (replacement.Begin(path) != 0 || replacement.Commit(bytes, durable, &state))
        return std::nullopt;
    return state;
}

std::optional<pid_t> TemporaryFileMaker(std::string_view name) {
    const std::size_t mark = name.rfind(TemporaryMark);
    if (mark == std::string_view::npos ||
        name.size() < mark + TemporaryMark.size() + RandomPart + 2)
        return std::nullopt;
    const std::string_view pidAndRandom = name.substr(mark + TemporaryMark.size());
    const std::string_view pidText = pidAndRandom.substr(0, pidAndRandom.size() - RandomPart - 1);
    if (pidAndRandom[pidText.size()] != '-' || pidText.empty())
        return std::nullopt;
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
    if (error != std::errc() || end != pidText.data() + pidText.size() || pid <= 0)
        return std::nullopt;
    return pid;
}

bool IsAbandonedTemporaryFile(const std::string& path, std::string_view name, const TClock& clock) {
    const auto maker = TemporaryFileMaker(name);
    if (!maker)
        return false;
    // A process of another user's answers EPERM: it runs.
    if (::kill(*maker, 0) != 0 && errno == ESRCH)
        return true;
    const auto state = FileStateOf(path);
    return state && state->modifiedNs + AbandonedAfterNs < clock.NowNs();
}
