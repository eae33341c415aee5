// An open file descriptor with one owner, which closes it.
#pragma once

#include <utility>

// Owns fd from construction until it is closed, released or the owner goes; moving hands the
// descriptor on. -1 stands for none.
class FileDescriptor {
public:
    FileDescriptor() noexcept = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const noexcept { return fd_; }
    bool Valid() const noexcept { return fd_ >= 0; }

    // Gives the descriptor up to the caller, who closes it.
    int Release() noexcept { return std::exchange(fd_, -1); }

    // Closes the descriptor held, if any, and takes fd in its place; a failing close is not
    // reported (see Close).
    void Reset(int fd = -1) noexcept;

    // Closes the descriptor and gives 0 or close's errno value: some file systems report a
    // delayed write error only here, so whoever wrote through the descriptor asks. The
    // descriptor is gone either way (Linux frees it even when close fails, EINTR included), so
    // the call is never repeated.
    int Close() noexcept;

private:
    int fd_ = -1;
};
