#include "OutputFile.h"

#include "runtime/Files.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphory::lexc {

namespace {

// Links followed to the final target, as the system does when it opens a path.
constexpr int MaxLinks = 40;

std::string Failure(std::string_view what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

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

OutputFile::~OutputFile() = default;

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
    if (straightThrough_.Valid()) {
        if (const int error = WriteAll(straightThrough_.Get(), bytes))
            return Failure("cannot write " + target_, error);
        if (const int error = straightThrough_.Close())
            return Failure("cannot write " + target_, error);
        return std::nullopt;
    }
    const std::string temporary = replacement_.Temporary();
    const auto failure = replacement_.Commit(bytes, true);
    if (!failure)
        return std::nullopt;
    using TStep = TFileReplacement::TStep;
    switch (failure->step) {
    case TStep::Sync:
        return Failure("cannot sync " + temporary, failure->error);
    case TStep::Rename:
        return Failure("cannot rename " + temporary + " into place", failure->error);
    case TStep::Write:
    case TStep::Close:
        break;
    }
    return Failure("cannot write " + temporary, failure->error);
}

std::optional<std::string> OutputFile::OpenStraightThrough(const std::string& target) {
    // A FIFO blocks here until something reads it, as it would for a shell.
    straightThrough_.Reset(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!straightThrough_.Valid())
        return Failure("cannot open " + target, errno);
    struct stat info {};
    if (::fstat(straightThrough_.Get(), &info) != 0 ||
        !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)))
        return target + " changed while it was opened";
    return std::nullopt;
}

std::optional<std::string> OutputFile::OpenTemporary(const std::optional<Heritage>& heritage) {
    if (const int error = replacement_.Begin(target_)) {
        const std::string beside = followedLink_ ? target_ : "it";
        return Failure("cannot create a temporary file beside " + beside, error);
    }
    const int fd = replacement_.Fd();
    mode_t mode = static_cast<mode_t>(0666 & ~CurrentUmask());
    if (heritage) {
        // Only the owner's group, or the user's own files, can be handed on without
        // privileges; a file that cannot keep its owner is still written. The owner goes
        // first because changing it clears the set-user-ID and set-group-ID bits.
        if (::fchown(fd, heritage->owner, heritage->group) != 0 &&
            ::fchown(fd, static_cast<uid_t>(-1), heritage->group) != 0) {
            // Keeps the user's own ownership.
        }
        mode = heritage->mode & 07777;
    }
    if (::fchmod(fd, mode) != 0)
        return Failure("cannot set the mode of " + replacement_.Temporary(), errno);
    return std::nullopt;
}

} // namespace glyphory::lexc
