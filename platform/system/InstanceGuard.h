// One running instance per user: a lock the kernel holds for the process, and the local socket
// beside it through which a second start asks the running instance to come forward.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The folder for the lock and the socket: $XDG_RUNTIME_DIR when it is an absolute path to a
// folder (not a symbolic link) owned by the user with no access for group or others, otherwise
// /tmp/glyphory-<uid>, which TInstanceGuard creates and checks. Creates nothing itself.
std::string InstanceFolder();

// True when folder is a folder, not a symbolic link, owned by the effective user, with
// permissions 0700 (owner may read, write and enter it; group and others nothing).
bool IsUserOnlyFolder(const std::string& folder);

// The file name stem for an instance name: every run of characters other than the ASCII letters,
// digits, '.' and '_' becomes one '-', so that no '/' or blank reaches the file system
// ("Glyphory  - Brimvale Software" gives "Glyphory-Brimvale-Software"). The lock is
// "<stem>.lock", the socket "<stem>.socket".
std::string InstanceFileStem(std::string_view name);

// The single-instance guard for one name in one folder. Construction tries to take it:
//  - folder is created with mode 0700 when missing (one level only) and must then pass
//    IsUserOnlyFolder, checked on the opened folder itself so that a link swapped in cannot
//    redirect it;
//  - "<stem>.lock" in it is opened (made when missing, set to mode 0600; anything but a
//    regular file, a symbolic link among them, is refused) and locked with
//    flock(LOCK_EX | LOCK_NB). The lock belongs to this open file, so the kernel drops it when
//    the process ends however it ends (SIGKILL too); the file stays and blocks nothing.
// Any failure leaves the guard not held. Once held, "<stem>.socket" is made: a stale file of
// that name is removed, then a non-blocking AF_UNIX stream socket is bound there, given mode
// 0600 and put to listen. A socket that cannot be made leaves the guard held, without ListenFd.
// Destruction removes the socket file and releases the lock. Raises nothing. Not copyable.
// Every descriptor is close-on-exec, so programs started later hold nothing of it.
class TInstanceGuard {
public:
    TInstanceGuard(const std::string& folder, std::string_view name);
    ~TInstanceGuard();
    TInstanceGuard(const TInstanceGuard&) = delete;
    TInstanceGuard& operator=(const TInstanceGuard&) = delete;

    bool Held() const noexcept { return lockFd_ >= 0; }
    // The listening socket, owned by the guard; -1 when not held or it could not be made.
    int ListenFd() const noexcept { return listenFd_; }

private:
    void Listen();

    int lockFd_ = -1;
    int listenFd_ = -1;
    std::string socketPath_;
};

// The path of the socket for name in folder.
std::string InstanceSocketPath(const std::string& folder, std::string_view name);

// Asks the instance that holds the guard for name in folder to come forward: connects to its
// socket, sends "activate\n" and closes. Silent on every failure (no such socket, nobody
// listening, its queue full, a folder that fails IsUserOnlyFolder, a listener of another user):
// there is nothing to bring forward then. Never blocks on a busy listener; raises nothing.
void ActivatePrevInstance(const std::string& folder, std::string_view name);

// The longest request a listener reads; a connection that sends more without a line end is
// dropped.
inline constexpr std::size_t MaxInstanceRequest = 64;

// Accepts the next pending connection on listenFd whose peer runs as the effective user
// (SO_PEERCRED); connections of other users are closed unread. The connection is non-blocking
// and close-on-exec. -1 when none is pending (or accepting fails).
int AcceptOwnUser(int listenFd);

enum class TInstanceRequest { Pending, Activate, Refused };

// Reads what has arrived on the non-blocking connection fd into line (which the caller keeps
// between calls, initially empty) and judges it: Activate for exactly "activate" and a line
// end, Refused for any other line, more than MaxInstanceRequest bytes without a line end, the
// end of input before one, or an error; Pending while the line is incomplete. Anything after
// the first line is ignored. The caller closes fd on anything but Pending.
TInstanceRequest ReadInstanceRequest(int fd, std::string& line);
