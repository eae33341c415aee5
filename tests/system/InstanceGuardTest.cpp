// The single-instance guard: one holder at a time across processes, released by the kernel
// however the holder ends, only in a folder of the user's own; and the socket beside it that
// carries a second start's request.
#include "system/InstanceGuard.h"

#include "system/PrivateFolders.h"
#include "system/InstanceRequest.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::string_view Name = "Glyphory  - Brimvale Software";
constexpr uid_t Nobody = 65534;

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// The guard held by another process, as a second start finds the first one: locks belong to
// processes here, so a holder in this process would prove less.
class Holder {
public:
    Holder(const std::string& folder, std::string_view name) {
        int ready[2];
        int stop[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(stop, O_CLOEXEC) != 0)
            std::abort();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            {
                const TInstanceGuard guard(folder, name);
                const char held = guard.Held() ? 1 : 0;
                (void)!::write(ready[1], &held, 1);
                char ignored;
                (void)!::read(stop[0], &ignored, 1); // until the test closes its end
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        char held = 0;
        held_ = ::read(ready[0], &held, 1) == 1 && held == 1;
        ::close(ready[0]);
        stop_ = stop[1];
    }
    ~Holder() {
        if (pid_ > 0)
            Kill();
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool Held() const { return held_; }
    // Lets the holder end as a program does, its guard destroyed on the way out.
    void End() {
        ::close(stop_);
        Reap();
    }
    // Ends the holder with no chance to clean up, as a crash would.
    void Kill() {
        ::kill(pid_, SIGKILL);
        ::close(stop_);
        Reap();
    }

private:
    void Reap() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int stop_ = -1;
    bool held_ = false;
};

// A client connection to path; -1 when it cannot be made.
int Connect(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// The token of the activation request on the next connection the listener accepts from its
// own user, read to its end; nullopt when none is pending, "refused" for any other request.
std::optional<std::string> NextRequest(int listenFd) {
    const int fd = AcceptOwnUser(listenFd);
    if (fd < 0)
        return std::nullopt;
    std::string line;
    std::string token;
    TInstanceRequest request;
    while ((request = ReadInstanceRequest(fd, line, token)) == TInstanceRequest::Pending) {
    }
    ::close(fd);
    return request == TInstanceRequest::Activate ? token : "refused";
}

enum class HolderEnd { Normally, Killed };

class InstanceGuardEnd : public testing::TestWithParam<HolderEnd> {};

TEST_P(InstanceGuardEnd, IsHeldByOneProcessAtATimeAndFreedWhenTheHolderEnds) {
    const TempDir dir;
    Holder holder(dir.Path(), Name);
    ASSERT_TRUE(holder.Held());
    EXPECT_EQ(TInstanceGuard(dir.Path(), Name).State(), TInstanceGuard::TState::HeldElsewhere);
    // A guard of another name is another guard.
    EXPECT_TRUE(TInstanceGuard(dir.Path(), "Another program").Held());

    if (GetParam() == HolderEnd::Normally)
        holder.End();
    else
        holder.Kill();
    const TInstanceGuard second(dir.Path(), Name);
    EXPECT_TRUE(second.Held());
    EXPECT_GE(second.ListenFd(), 0);
}

INSTANTIATE_TEST_SUITE_P(Both, InstanceGuardEnd,
                         testing::Values(HolderEnd::Normally, HolderEnd::Killed));

TEST(InstanceGuard, IsHeldOnceWithinOneProcessToo) {
    const TempDir dir;
    const TInstanceGuard first(dir.Path(), Name);
    ASSERT_TRUE(first.Held());
    EXPECT_FALSE(TInstanceGuard(dir.Path(), Name).Held());
}

TEST(InstanceGuard, MakesAMissingFolderForTheUserAloneWhateverTheUmask) {
    const TempDir dir;
    const std::string folder = dir.Path() + "/run/"; // the trailing slash changes nothing
    const mode_t umask = ::umask(0277);
    const TInstanceGuard guard(folder, Name);
    ::umask(umask);
    EXPECT_TRUE(guard.Held());
    EXPECT_EQ(ModeOf(dir.Path() + "/run"), S_IFDIR | 0700);
    EXPECT_EQ(ModeOf(dir.Path() + "/run/Glyphory-Brimvale-Software.lock"), S_IFREG | 0600);
}

// How a folder may fail to be the user's own, or its lock file a file.
enum class Unsafe {
    OpenToGroup,
    OpenToOthers,
    ALink,
    AFile,
    OwnedByNobody,
    LockIsALink,
    LockIsAFifo
};

class InstanceGuardUnsafe : public testing::TestWithParam<Unsafe> {};

TEST_P(InstanceGuardUnsafe, IsNotTakenOutsideAFolderOfTheUsersOwn) {
    const TempDir dir;
    const std::string target = dir.Path() + "/target";
    const std::string folder = dir.Path() + "/run";
    ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
    switch (GetParam()) {
    case Unsafe::OpenToGroup:
    case Unsafe::OpenToOthers:
    case Unsafe::OwnedByNobody:
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        if (GetParam() != Unsafe::OwnedByNobody) {
            const mode_t mode = GetParam() == Unsafe::OpenToGroup ? 0750 : 0701;
            ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
        }
        if (GetParam() == Unsafe::OwnedByNobody) {
            if (::geteuid() != 0)
                GTEST_SKIP() << "giving a folder away takes root";
            ASSERT_EQ(::chown(folder.c_str(), Nobody, Nobody), 0);
        }
        break;
    case Unsafe::ALink:
        ASSERT_EQ(::symlink(target.c_str(), folder.c_str()), 0);
        break;
    case Unsafe::AFile:
        dir.Write("run", "not a folder");
        break;
    case Unsafe::LockIsALink:
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::symlink((target + "/planted").c_str(),
                            (folder + "/Glyphory-Brimvale-Software.lock").c_str()),
                  0);
        break;
    case Unsafe::LockIsAFifo:
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::mkfifo((folder + "/Glyphory-Brimvale-Software.lock").c_str(), 0600), 0);
        break;
    }
    // Opening a FIFO waits for a writer that never comes: the alarm ends a start that hangs.
    ::alarm(10);
    const TInstanceGuard guard(folder, Name);
    ::alarm(0);
    // Nothing here says that another instance runs.
    EXPECT_EQ(guard.State(), TInstanceGuard::TState::Unavailable);
    EXPECT_LT(guard.ListenFd(), 0);
    if (GetParam() != Unsafe::LockIsALink && GetParam() != Unsafe::LockIsAFifo) {
        EXPECT_FALSE(IsUserOnlyFolder(folder));
    }
    // Nothing was made where a link pointed.
    EXPECT_TRUE(std::filesystem::is_empty(target));
}

INSTANTIATE_TEST_SUITE_P(All, InstanceGuardUnsafe,
                         testing::Values(Unsafe::OpenToGroup, Unsafe::OpenToOthers, Unsafe::ALink,
                                         Unsafe::AFile, Unsafe::OwnedByNobody, Unsafe::LockIsALink,
                                         Unsafe::LockIsAFifo));

TEST(InstanceFileStem, KeepsNothingTheFileSystemWouldReadIntoIt) {
    const struct {
        std::string_view name;
        std::string stem;
    } cases[] = {
        {Name, "Glyphory-Brimvale-Software"},
        {"../up/and away", "..-up-and-away"},
        {"a\tb\nc_d.e", "a-b-c_d.e"},
        {"Ünïcode", "-n-code"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstanceFileStem(c.name), c.stem) << c.name;
}

TEST(InstanceGuard, ListensOnASocketForTheUserAloneAndRemovesItAtTheEnd) {
    const TempDir dir;
    const std::string socket = InstanceSocketPath(dir.Path(), Name);
    EXPECT_EQ(socket, dir.Path() + "/Glyphory-Brimvale-Software.socket");
    dir.Write("Glyphory-Brimvale-Software.socket", "left over");
    {
        const TInstanceGuard guard(dir.Path(), Name);
        ASSERT_TRUE(guard.Held());
        ASSERT_GE(guard.ListenFd(), 0);
        EXPECT_EQ(ModeOf(socket), S_IFSOCK | 0600);
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(socket)));
}

TEST(ActivatePrevInstance, DeliversTheRequestToTheHolder) {
    const TempDir dir;
    const TInstanceGuard guard(dir.Path(), Name);
    ASSERT_GE(guard.ListenFd(), 0);
    ActivatePrevInstance(dir.Path(), Name);
    ActivatePrevInstance(dir.Path(), Name, "sway-token_TIME42");
    ActivatePrevInstance(dir.Path(), Name, "not a token");
    EXPECT_EQ(NextRequest(guard.ListenFd()), "");
    EXPECT_EQ(NextRequest(guard.ListenFd()), "sway-token_TIME42");
    EXPECT_EQ(NextRequest(guard.ListenFd()), "");
    EXPECT_EQ(NextRequest(guard.ListenFd()), std::nullopt);
}

TEST(ActivatePrevInstance, EndsQuietlyWhenNobodyListens) {
    const TempDir dir;
    // A holder that was killed left its socket file behind, and nobody listens on it.
    Holder holder(dir.Path(), Name);
    ASSERT_TRUE(holder.Held());
    holder.Kill();
    ASSERT_TRUE(std::filesystem::is_socket(InstanceSocketPath(dir.Path(), Name)));
    ActivatePrevInstance(dir.Path(), Name);
    dir.Write("Glyphory-Brimvale-Software.socket", "a file");
    ActivatePrevInstance(dir.Path(), Name);
    ActivatePrevInstance(dir.Path(), "nobody by that name");
    ActivatePrevInstance(dir.Path() + "/missing", Name);
    ActivatePrevInstance(std::string(200, 'x'), Name); // longer than any socket address
}

TEST(ActivatePrevInstance, SendsNothingIntoAFolderOpenToOthers) {
    const TempDir dir;
    const TInstanceGuard guard(dir.Path(), Name);
    ASSERT_GE(guard.ListenFd(), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    ActivatePrevInstance(dir.Path(), Name);
    EXPECT_EQ(NextRequest(guard.ListenFd()), std::nullopt);
}

TEST(AcceptOwnUser, DropsPeersOfOtherUsers) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a peer of another user takes root to make";
    const TempDir dir;
    const TInstanceGuard guard(dir.Path(), Name);
    ASSERT_GE(guard.ListenFd(), 0);
    // Opened up so that the other user's request gets as far as the peer check.
    const std::string socket = InstanceSocketPath(dir.Path(), Name);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(socket.c_str(), 0666), 0);

    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(3);
        const int fd = Connect(socket);
        if (fd < 0)
            ::_exit(2);
        (void)!::write(fd, "activate\n", 9);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the other user could not connect";

    const int own = Connect(socket);
    ASSERT_GE(own, 0);
    ASSERT_EQ(::write(own, "mine\n", 5), 5);
    // The other user's connection came first and is passed over: the request read is ours.
    const int accepted = AcceptOwnUser(guard.ListenFd());
    ASSERT_GE(accepted, 0);
    std::string line;
    std::string token;
    EXPECT_EQ(ReadInstanceRequest(accepted, line, token), TInstanceRequest::Refused);
    EXPECT_EQ(line, "mine");
    ::close(accepted);
    ::close(own);
    EXPECT_EQ(AcceptOwnUser(guard.ListenFd()), -1);
}

} // namespace
