#include "OutputFile.h"

#include "runtime/Files.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphory::lexc {

namespace {

// The temporary file the signal handler removes: set and cleared only while those signals are
// blocked, so that the handler never sees a half-made name or a file already renamed.
const char* volatile temporaryToRemove = nullptr;

constexpr int CleanupSignals[] = {SIGHUP, SIGINT, SIGTERM};

// Links followed to the final target, as the system does when it opens a path.
constexpr int MaxLinks = 40;

std::string Failure(std::string_view what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

extern "C" void RemoveTemporaryAndDie(int signal) {
    if (const char* name = temporaryToRemove)
        ::unlink(name);
    // Ends the process as the signal would have, so the caller sees how it ended.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Installed once, before the first temporary file; a signal ignored from the start (nohup)
// stays ignored.
void InstallCleanupHandlers() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (int signal : CleanupSignals) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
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

mode_t CurrentUmask() {
    // The only portable way to learn the umask is to set it; the tool is
    // single-threaded, so putting it straight back is safe.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return path.substr(0, slash + 1);
}

// The path that symbolic links at path lead to, or the errno value that stops the way. The
// final target need not exist: writing creates it, as a shell's '>' would.
int FollowLinks(std::string& path) {
    for (int followed = 0; followed <= MaxLinks; ++followed) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(info.st_mode))
            return 0;
        std::vector<char> target(static_cast<std::size_t>(info.st_size) + 2);
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return errno;
        if (static_cast<std::size_t>(length) >= target.size())
            return ENAMETOOLONG; // the link changed while it was read
        const std::string next(target.data(), static_cast<std::size_t>(length));
        path = next.starts_with('/') ? next : FolderOf(path) + next;
    }
    return ELOOP;
}

} // namespace

OutputFile::~OutputFile() {
    if (fd_ >= 0)
        ::close(fd_);
    RemoveTemporary();
}

std::optional<std::string> OutputFile::Open(const std::string& path) {
    target_ = path;
    if (const int error = FollowLinks(target_))
        return Failure("cannot follow the link", error);
    followedLink_ = target_ != path;
    struct stat info {};
    if (::stat(target_.c_str(), &info) != 0) {
        if (errno != ENOENT)
            return Failure("cannot look at " + target_, errno);
        return OpenTemporary(std::nullopt);
    }
    if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))
        return OpenStraightThrough(target_);
    if (!S_ISREG(info.st_mode))
        return target_ + " is neither a regular file, a character device nor a FIFO";
    return OpenTemporary(Heritage{info.st_mode, info.st_uid, info.st_gid});
}

std::optional<std::string> OutputFile::Commit(std::string_view bytes) {
    const std::string& written = temporary_.empty() ? target_ : temporary_;
    if (const int error = WriteAll(fd_, bytes))
        return Failure("cannot write " + written, error);
    if (!temporary_.empty() && ::fsync(fd_) != 0)
        return Failure("cannot sync " + written, errno);
    // close reports delayed write errors on some file systems, so it must be checked before
    // the rename.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        return Failure("cannot write " + written, errno);
    if (temporary_.empty())
        return std::nullopt;
    const SignalsHeld held;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        return Failure("cannot rename " + temporary_ + " into place", errno);
    temporaryToRemove = nullptr;
    temporary_.clear();
    return std::nullopt;
}

std::optional<std::string> OutputFile::OpenStraightThrough(const std::string& target) {
    // A FIFO blocks here until something reads it, as it would for a shell.
    fd_ = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0)
        return Failure("cannot open " + target, errno);
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)))
        return target + " changed while it was opened";
    return std::nullopt;
}

std::optional<std::string> OutputFile::OpenTemporary(const std::optional<Heritage>& heritage) {
    InstallCleanupHandlers();
    std::string name = target_ + ".XXXXXX";
    {
        const SignalsHeld held;
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0) {
            const std::string beside = followedLink_ ? target_ : "it";
            return Failure("cannot create a temporary file beside " + beside, errno);
        }
        temporary_ = std::move(name);
        temporaryToRemove = temporary_.c_str();
    }
    mode_t mode = static_cast<mode_t>(0666 & ~CurrentUmask());
    if (heritage) {
        // Only the owner's group, or the user's own files, can be handed on without
        // privileges; a file that cannot keep its owner is still written. The owner goes
        // first because changing it clears the set-user-ID and set-group-ID bits.
        if (::fchown(fd_, heritage->owner, heritage->group) != 0 &&
            ::fchown(fd_, static_cast<uid_t>(-1), heritage->group) != 0) {
            // Keeps the user's own ownership.
        }
        mode = heritage->mode & 07777;
    }
    if (::fchmod(fd_, mode) != 0)
        return Failure("cannot set the mode of " + temporary_, errno);
    return std::nullopt;
}

void OutputFile::RemoveTemporary() {
    if (temporary_.empty())
        return;
    const SignalsHeld held;
    ::unlink(temporary_.c_str());
    temporaryToRemove = nullptr;
    temporary_.clear();
}

} // namespace glyphory::lexc
