#include "FileIo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphory::lexc {

namespace {

constexpr std::size_t ReadChunk = 1 << 16;

std::string Failure(std::string_view what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

mode_t CurrentUmask() {
    // The only portable way to learn the umask is to set it; the tool is
    // single-threaded, so putting it straight back is safe.
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Owns the temporary file: removes it unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) : name_(target + ".XXXXXX") {
        std::vector<char> buffer(name_.begin(), name_.end());
        buffer.push_back('\0');
        fd_ = mkstemp(buffer.data());
        name_.assign(buffer.data());
        createError_ = fd_ >= 0 ? 0 : errno;
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (createError_ == 0 && !kept_) {
            ::unlink(name_.c_str());
        }
    }

    // 0 or the errno value of the failed creation.
    int CreateError() const { return createError_; }
    int Fd() const { return fd_; }
    const std::string& Name() const { return name_; }

    // Returns 0 or an errno value; close reports delayed write errors on
    // some file systems, so it must be checked before the rename.
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

    void Keep() { kept_ = true; }

private:
    std::string name_;
    int fd_ = -1;
    int createError_ = 0;
    bool kept_ = false;
};

} // namespace

int ReadAll(int fd, std::string& out) {
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        out.reserve(out.size() + static_cast<std::size_t>(info.st_size));
    }
    std::size_t used = out.size();
    for (;;) {
        out.resize(used + ReadChunk);
        const ssize_t got = read(fd, out.data() + used, ReadChunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            out.resize(used);
            return got == 0 ? 0 : errno;
        }
        used += static_cast<std::size_t>(got);
    }
}

int ReadFile(const std::string& path, std::string& out) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int error = ReadAll(fd, out);
    close(fd);
    return error;
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0) {
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
}

std::optional<std::string> ReplaceFile(const std::string& path, std::string_view bytes) {
    TemporaryFile temp(path);
    if (const int error = temp.CreateError()) {
        return Failure("cannot create a temporary file beside it", error);
    }
    const auto mode = static_cast<mode_t>(0666 & ~CurrentUmask());
    if (fchmod(temp.Fd(), mode) != 0) {
        return Failure("cannot set the mode of " + temp.Name(), errno);
    }
    if (const int error = WriteAll(temp.Fd(), bytes)) {
        return Failure("cannot write " + temp.Name(), error);
    }
    if (fsync(temp.Fd()) != 0) {
        return Failure("cannot sync " + temp.Name(), errno);
    }
    if (const int error = temp.Close()) {
        return Failure("cannot write " + temp.Name(), error);
    }
    if (rename(temp.Name().c_str(), path.c_str()) != 0) {
        return Failure("cannot rename " + temp.Name() + " into place", errno);
    }
    temp.Keep();
    return std::nullopt;
}

} // namespace glyphory::lexc
